#pragma once
// The random point's bomb: a fresh copy flies at the player. A tap on it blows it up for the
// player's credit; a lower-band shot sets it off without credit; reaching the player it blows
// up and costs a life. Every explosion frees the random point.
#include "platform/engine/object.hpp"

namespace wd {

class CtrlBombaRandom : public Component {
 public:
  WD_CLASS(CtrlBombaRandom)

  SoundRef bombSFX;
  Prefab efectoBomba;

  // The sorting layer the bomb moves to once it flies in front of the house.
  static constexpr int kZombiesLayer = 20;

  static void reflect(Reflect<CtrlBombaRandom>& r);

  void start() override;

  void muerteV3();
  void muerteSkull();
  void explotaBombaSola();
  void explotaBomba();
  void disparoZombie();
  void changeLayer();
};

}  // namespace wd
