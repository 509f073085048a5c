#pragma once
// The flaming ghost skull: flies at the player from the random point (isRandom) or from Div
// Eded Evoz's hands. A tap bursts it for the player's credit; the window shots burst it without
// credit; reaching the player it bursts and costs a life, unless the boss is already dead and
// the fight over. A boss-fight skull bursts when the wave ends; a random one flies on.
#include "platform/engine/object.hpp"

namespace wd {

class CtrlGhostSkull : public Component {
 public:
  WD_CLASS(CtrlGhostSkull)

  SoundRef skullSFX;
  bool rondaTerminada = false;  // the wave or the boss fight has ended
  Prefab skullEfect;
  bool finalBoss = false;  // the boss has been killed
  bool isRandom = false;   // from the random point (frees it when it goes)

  static void reflect(Reflect<CtrlGhostSkull>& r);

  void start() override;

  void explotaSkullSola();
  void explotaSkull();
  void muerteV1();
  void muerteV3();
  void disparoZombie();
  void endingWave();
  void bossEnd();
  void bossKilled();
};

}  // namespace wd
