#pragma once
// The fat zombie by the door: takes five hits from the door's kill notification, flashing red
// at each, and dies at once when the dynamite goes off. It stays where it died; its slot moves
// it again at the next release.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje;

class CtrlFat : public Component {
 public:
  WD_CLASS(CtrlFat)

  Ref<GameObject> OffZombies;  // kept for the scene data; the fat zombie is never parked
  Ref<GameObject> posOFFZombies;
  Ref<Animator> zombieAnimator;
  Prefab efectoSangre;
  Prefab recibeGolpe;
  int tipeOfZombie = 2;  // the point code the player character fires at
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  bool muerto = false;
  int vidaZombie = 5;
  Vec2 efectoPos{};      // offset of the next hit effect
  bool onScene = false;  // hittable

  static void reflect(Reflect<CtrlFat>& r);

  void awake() override;
  void start() override;

  void onPosition();
  void outPosition();
  void muertePuerta();
  void dinamitaExplotada();
  void recibeDisparo();
  void colorRed();
  void colorWhite();
  void zombieMuerto();
  void dejaLibre();
  void disparoZombie();
  void explotaDinamita();
  void vueltaAPool();

 private:
  void drawOffset();
};

}  // namespace wd
