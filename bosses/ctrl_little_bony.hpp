#pragma once
// Rov-Ezer's skeleton minion. The boss creates its whole copy; the copy's child walks it in
// and this component sits on the grandchild. Once its walk brings it into the door zone
// (`onPosition`) the door shots hit it: two kill it, flashing red at each. Touching the player
// it stops and attacks until it dies. The end of the wave or of the fight removes it silently.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlLittleBony : public Component {
 public:
  WD_CLASS(CtrlLittleBony)

  Ref<Animator> zombieAnimator;        // own animator: "aAtacar"
  Ref<Animator> zombieParentAnimator;  // the walk, found from littleForAnim upwards
  Prefab efectoSangre;
  Prefab recibeGolpe;
  Ref<GameObject> littleForAnim;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  bool muerto = false;
  int vidaZombie = 2;
  Vec2 efectoPos{};      // offset of the next hit spark
  bool onScene = false;  // inside the door zone

  static void reflect(Reflect<CtrlLittleBony>& r);

  void awake() override;
  void start() override;
  void onTriggerEnter(GameObject& other) override;

  void onPosition();
  void disparoZombie();
  void muertePuerta();
  void recibeDisparo();
  void colorRed();
  void colorWhite();
  void bossEnd();
  void bossKilled();
  void endingWave();

 private:
  void drawOffset();
  void removeQuietly();
  void destroyCopy();
};

}  // namespace wd
