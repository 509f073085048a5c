#pragma once
// The bird that brings the item box: every so often during a wave (the interval set by its
// upgrade level) it flies in with the box for 8 s. Its countdown pauses while a wave ends,
// stops for good when the player dies and never runs on a boss wave or when nothing is bought.
#include "platform/engine/object.hpp"

namespace wd {

class CtrlBird : public Component {
 public:
  WD_CLASS(CtrlBird)

  Ref<GameObject> itemBird;  // the bird with the box in its claws
  SoundRef birdSFX;          // its call as it flies in
  float timeToSpawn = 0;
  int birdState = 0;
  bool oleadaTerminada = false;
  bool jugando = false;
  bool unlocked = false;
  bool anyItem = false;

  static constexpr double kStay = 8.0;  // seconds on screen, whether or not the box is taken

  static void reflect(Reflect<CtrlBird>& r);

  void start() override;
  void update() override;

  void actualizaBird();
  void startWave();
  void endingWave();
  void personajeMuerto();
  void apareceBird();
  void desactivaBird();

  // The interval of an upgrade level 1..5; 0 for any other level.
  [[nodiscard]] static float intervalFor(int level) noexcept;
  // The chapters' boss waves (core/state/boss_waves.hpp), where the bird never comes.
  [[nodiscard]] static bool isBossWave(int wave) noexcept;
};

}  // namespace wd
