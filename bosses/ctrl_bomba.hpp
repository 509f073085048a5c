#pragma once
// Vavada Vad's bomb: a copy flies along its own clip from his hand to the player. A tap on it
// blows it up for the player's credit; reaching the player it blows up and costs a life,
// unless the fight is already over (the boss killed and the round ended). The end of the wave
// sets it off where it is.
#include "platform/engine/object.hpp"

namespace wd {

class CtrlBomba : public Component {
 public:
  WD_CLASS(CtrlBomba)

  SoundRef bombSFX;
  Prefab efectoBomba;
  bool rondaTerminada = false;  // "bossEnd" was received
  bool finalBoss = false;       // "bossKilled" was received

  // The sorting layer the bomb moves to once it flies in front of the house.
  static constexpr int kZombiesLayer = 20;

  static void reflect(Reflect<CtrlBomba>& r);

  void start() override;

  void changeLayer();
  void explotaBomba();
  void explotaBombaSola();
  void disparoZombie();
  void endingWave();
  void bossEnd();
  void bossKilled();
};

}  // namespace wd
