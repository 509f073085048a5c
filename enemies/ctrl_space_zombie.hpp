#pragma once
// The astronaut zombie in the sky: only the sky's kill notification reaches it. It takes three
// hits, flashing red at each; the first breaks its glass dome. It fires a glowing ball at the
// player and parks itself whenever its clip says it is out of reach.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje;

class CtrlSpaceZombie : public Component {
 public:
  WD_CLASS(CtrlSpaceZombie)

  Ref<GameObject> OffZombies;  // parking marker
  Ref<GameObject> posOFFZombies;
  Ref<Animator> zombieAnimator;
  Prefab efectoSangre;
  Prefab recibeGolpe;
  Prefab efectoBola;     // the shot ball
  Prefab efectoRoto;     // broken glass
  int tipeOfZombie = 8;  // the point code the player character fires at (upwards)
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  Ref<GameObject> bola;     // where the shot starts
  Ref<GameObject> cristal;  // the glass dome
  Ref<GameObject> spaceBody;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  bool muerto = false;
  int vidaZombie = 3;
  Vec2 efectoPos{};  // offset of the next hit effect
  bool onScene = false;

  static void reflect(Reflect<CtrlSpaceZombie>& r);

  void awake() override;
  void start() override;

  void onPosition();
  void outPosition();
  void muerteCielo();
  void recibeDisparo();
  void colorRed();
  void colorWhite();
  void zombieMuerto();
  void dejaLibre();
  void disparoZombie();
  void suenaDisparo();
  void vueltaAPool();

 private:
  void drawOffset();
};

}  // namespace wd
