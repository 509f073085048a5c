#pragma once
// An ordinary (or disguised) zombie: pooled, parked off screen, brought to its slot's point.
// Its animation makes it hittable (onPosition), covered (outPosition) and fire (disparoZombie);
// a kill notification for its point while it is hittable kills it: the player shoots, the kill
// is counted, the zombie goes back to its parking place and frees its slot.
#include "core/bus/notifications.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje;

class CtrlZombie : public Component {
 public:
  WD_CLASS(CtrlZombie)

  Ref<GameObject> OffZombies;     // parking marker
  Ref<GameObject> posOFFZombies;  // its transform, fetched at creation
  Ref<Animator> zombieAnimator;
  Prefab efectoSangre;
  Vec2 efectoPos{};      // blood effect offset, from the point code
  int tipeOfZombie = 0;  // point code 0..7
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  bool muerto = false;
  bool onV1 = false, onV2 = false, onV3 = false, onPuerta = false, onBush = false, onSkull = false, onCactus = false;
  bool tormentaOn = false;

  static void reflect(Reflect<CtrlZombie>& r);

  void awake() override;
  void start() override;

  void muerteV1();
  void muerteV2();
  void muerteV3();
  void muertePuerta();
  void muerteBush();
  void muerteCactus();
  void muerteSkull();
  void activaTormenta();
  void desactivaTormenta();
  void onPosition();
  void outPosition();
  void disparoZombie();
  void explotaDinamita();
  void zombieMuerto();
  void dejaLibre();
  void vueltaAPool();
  void regulaEfecto();

  // The zombie can be hit somewhere.
  [[nodiscard]] bool hittable() const noexcept {
    return onV1 || onV2 || onV3 || onPuerta || onBush || onSkull || onCactus;
  }

 private:
  void clearFlags();
  void post(Name name) { wd::post(*this, name); }
};

}  // namespace wd
