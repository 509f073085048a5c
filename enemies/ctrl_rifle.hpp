#pragma once
// The rifle zombie: a pooled window or door enemy wearing a helmet. The first hit knocks the
// helmet off (spark and debris, the player fires, it stays out); the second kills it. Its clip
// tells it where it stands: onPosition(1..4) for window V1, V2, V3 and the door.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje;

class CtrlRifle : public Component {
 public:
  WD_CLASS(CtrlRifle)

  Ref<GameObject> OffZombies;     // parking marker
  Ref<GameObject> posOFFZombies;  // its transform, fetched at creation
  Ref<Animator> zombieAnimator;
  Prefab efectoSangre;   // blood at death
  Prefab efectoRoto;     // helmet debris
  Prefab recibeGolpe;    // spark on the helmet
  Vec2 efectoPos{};      // blood offset, from the point code
  int tipeOfZombie = 0;  // point code 0..7
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  SoundRef recargaSfx;
  bool muerto = false;
  int vidaZombie = 2;
  Ref<GameObject> casco;  // the helmet
  bool onV1 = false, onV2 = false, onV3 = false, onPuerta = false;

  static void reflect(Reflect<CtrlRifle>& r);

  void awake() override;
  void start() override;

  void onPosition(int n);
  void outPosition();
  void muerteV1();
  void muerteV2();
  void muerteV3();
  void muertePuerta();
  void recibeDisparo();
  void zombieMuerto();
  void dejaLibre();
  void disparoZombie();
  void recargaRifle();
  void vueltaAPool();

  [[nodiscard]] bool hittable() const noexcept { return onV1 || onV2 || onV3 || onPuerta; }

 private:
  void clearFlags() { onV1 = onV2 = onV3 = onPuerta = false; }
};

}  // namespace wd
