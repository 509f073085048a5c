#pragma once
// The random point: bombs, ghost skulls and skeletons. Unlike the pooled slots it creates a new
// copy for each release, picks the entry from the boss the player faces next, waits long
// delays, and reports its stop as soon as the wave ends.
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class CtrlRandomPool : public Component {
 public:
  WD_CLASS(CtrlRandomPool)

  Ref<GameObject> randomON;
  Ref<GameObject> randomONLB;  // second point, where the skeleton walks in from
  Ref<GameObject> randomONpos;
  Ref<GameObject> randomLBONpos;
  std::vector<Prefab> randomObjects;
  int rangoPiscina = 1;
  Prefab objetoRandom;
  float tiempoMinGenRandom = 10.0f;
  float tiempoMaxGenRandom = 18.0f;
  float tiempoGenRandom = 0;
  bool waveEnded = false;

  static void reflect(Reflect<CtrlRandomPool>& r);

  void awake() override;
  void start() override;

  void randomfree();  // starts a release routine
  void startWave();
  void endingWave();

  // Entry of the list for the boss the player has to beat next (1 to 4).
  [[nodiscard]] static int entryFor(int bossActual) noexcept;

 private:
  Routine release();
  void readBoss();

  bool warned_ = false;  // a missing entry is logged once
};

}  // namespace wd
