#pragma once
// The energy ball Rodiv-Ired and Rov-Ezer throw. Its own clip grows it in the boss's hand
// (`suenaCreciendo`) and lets it go (`activaSeguimiento`): from then on it turns to the player
// and flies at it, and a moment later its button (the first child) can be tapped to burst it
// for the player's credit. Reaching the player it bursts and hits twice. The end of the wave
// or of the fight bursts it where it is.
#include "platform/engine/object.hpp"
#include "platform/engine/physics.hpp"

namespace wd {

class HomingBall : public Component {
 public:
  WD_CLASS(HomingBall)

  Ref<GameObject> target;  // the "Player"-tagged object, found at start
  Ref<GameObject> btn;     // first child: the tap button, shown 0.15 s after the release
  float rotateSpeed = 200;
  SoundRef ballSFX;
  SoundRef ballGrowSFX;
  bool rondaTerminada = false;  // the wave or the fight has ended
  Prefab ballEfect;
  bool finalBoss = false;  // the boss has been killed
  Ref<Rigidbody2D> rb;
  bool seguimiento = false;  // homing on
  bool isBony = false;       // Rov-Ezer's: louder

  static constexpr float kSpeed = 5;  // units a second

  static void reflect(Reflect<HomingBall>& r);

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(GameObject& other) override;

  void activaSeguimiento();
  void activaBoton();
  void explotaSola();
  void disparoZombie();
  void suenaCreciendo();
  void bossEnd();
  void bossKilled();
  void endingWave();

 private:
  [[nodiscard]] float volume() const noexcept { return isBony ? 0.5f : 0.1f; }
};

}  // namespace wd
