#pragma once
// A simple boss for the boss waves until the real fights are in: it stands at its point,
// takes the hits of one kill notification (`hitBy`), and once beaten (half its hits on the
// chapter's first boss wave, all of them on the second) ends the slots with "endingWave" and,
// `endDelay` seconds later, the round with "bossEnd" or the fight with "bossKilled".
#include <string>

#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

struct Notification;

class StandInBoss : public Component {
 public:
  WD_CLASS(StandInBoss)

  std::string hitBy = "muertePuerta";
  int hitsToKill = 12;
  float endDelay = 2.5f;
  Ref<UiImage> healthFill;  // the health bar's fill, emptied as it is hit
  Prefab hitEffect;
  int hits = 0;
  bool fighting = false;

  static void reflect(Reflect<StandInBoss>& r);

  void onEnable() override;
  void bossBattle();
  void personajeMuerto();
  void hit(const Notification& n);
  void finDeRonda();

 private:
  [[nodiscard]] bool secondWave() const;
};

}  // namespace wd
