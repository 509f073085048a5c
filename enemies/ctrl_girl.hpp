#pragma once
// The hostage: a girl who comes out at a window or the door and must not be shot. A tap on her
// while she stands there (scene wiring calls girlMuerta) costs a life and ten points; spared,
// she leaves by herself (her clip calls dejaLibre). She keeps no dead flag and no hit count.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje;

class CtrlGirl : public Component {
 public:
  WD_CLASS(CtrlGirl)

  Ref<GameObject> OffZombies;  // parking marker
  Ref<GameObject> posOFFZombies;
  Ref<Animator> zombieAnimator;
  Prefab efectoSangre;
  Vec2 efectoPos{};      // blood offset, from the point code
  int tipeOfZombie = 0;  // point code 0..7
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  SoundRef girlDeath;
  SoundRef girlSfx;

  static void reflect(Reflect<CtrlGirl>& r);

  void awake() override;
  void start() override;

  void girlOut();
  void girlMuerta();
  void dejaLibre();
};

}  // namespace wd
