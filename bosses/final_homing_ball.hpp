#pragma once
// Rodiv-Ired's final ball: shown by his final attack, it grows (`suenaCreciendo`), then flies
// slowly at the player (`activaSeguimiento`). Every tap on its button makes the player shoot
// it; the tap that finds the countdown at 0 turns it back on Rodiv-Ired, whose trigger
// (tagged "Bill") it then homes on and breaks. Reaching the player unturned it hits six times.
#include "platform/engine/object.hpp"
#include "platform/engine/physics.hpp"

namespace wd {

class CtrlPersonaje;

class FinalHomingBall : public Component {
 public:
  WD_CLASS(FinalHomingBall)

  Ref<GameObject> target;  // the player, then Rodiv-Ired's trigger
  Ref<GameObject> btn;     // first child: the tap button, shown 0.3 s after the release
  float rotateSpeed = 200;
  SoundRef ballSFX;
  SoundRef ballGrowSFX;
  Prefab ballEfect;
  Ref<Rigidbody2D> rb;
  bool seguimiento = false;
  float lifeToChange = 20;  // taps left before the one that turns it
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  bool changed = false;  // turned back on Rodiv-Ired

  static constexpr float kSpeed = 2;  // units a second

  static void reflect(Reflect<FinalHomingBall>& r);

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(GameObject& other) override;

  void activaSeguimiento();
  void activaBoton();
  void recibeDisparo();
  void disparoZombie();
  void explotaSola();
  void suenaCreciendo();

 private:
  void hitBill();
  void burst();
  void rearm();

  Vec2 home_{};          // where it was shown (local to its parent)
  float fullLife_ = 20;  // the countdown it was shown with
};

}  // namespace wd
