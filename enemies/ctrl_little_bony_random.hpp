#pragma once
// The random point's skeleton. The slot creates its whole copy; the copy's child walks it in
// from the second point, and this component sits on the grandchild. When its trigger touches
// the player it stops and attacks until it dies. Two hits kill it, flashing red at each; the
// dynamite kills it at once; the end of a wave or of a boss fight removes it silently.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlLittleBonyRandom : public Component {
 public:
  WD_CLASS(CtrlLittleBonyRandom)

  Ref<Animator> zombieAnimator;        // own animator: "aAtacar"
  Ref<Animator> zombieParentAnimator;  // the walk, found from littleForAnim upwards
  Prefab efectoSangre;
  Prefab recibeGolpe;
  Ref<GameObject> littleForAnim;
  SoundRef disparoZ;
  SoundRef zombieSfx;
  bool muerto = false;
  int vidaZombie = 2;
  Vec2 efectoPos{};  // offset of the next hit effect

  static void reflect(Reflect<CtrlLittleBonyRandom>& r);

  void awake() override;
  void start() override;
  void onTriggerEnter(GameObject& other) override;

  void disparoZombie();
  void muertePuerta();
  void muerteV3();
  void muerteSkull();
  void dinamitaExplotada();
  void recibeDisparo();
  void colorWhite();
  void endingWave();
  void bossEnd();
  void bossKilled();
  void explotaDinamita();

 private:
  void drawOffset();
  void removeQuietly();
  void destroyCopy();
};

}  // namespace wd
