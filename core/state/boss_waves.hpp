#pragma once
// The boss waves of the four chapters, in one table that every part of the battle reads: the
// wave table shows each boss on its two waves and hides it after them, the enemy count leaves
// the popping bosses' waves to the fight, a lost second wave may be continued, the bird never
// comes on a boss wave, and each boss runs away on its first wave.
#include <array>

namespace wd::chapters {

struct BossWaves {
  int boss;            // bossActual: 1 Vavada Vad, 2 Div Eded Evoz, 3 Rodiv-Ired, 4 Rov-Ezer
  int firstWave;       // it runs away when half beaten
  int secondWave;      // it fights to the death; a lost game here may be continued
  bool fightEndsWave;  // only the fight ends the slots (the enemy count never does)
};

inline constexpr std::array<BossWaves, 4> kBossWaves{{
    {1, 10, 15, true},
    {2, 26, 31, true},
    {3, 42, 47, false},
    {4, 57, 63, false},
}};

// The row of boss `boss` (1 to 4); any other number gets the first.
[[nodiscard]] constexpr const BossWaves& bossWaves(int boss) noexcept {
  return boss >= 1 && boss <= static_cast<int>(kBossWaves.size()) ? kBossWaves[static_cast<size_t>(boss - 1)]
                                                                  : kBossWaves[0];
}

// The boss fought on `wave` (1 to 4), or 0 on any other wave.
[[nodiscard]] constexpr int bossOfWave(int wave) noexcept {
  for (const BossWaves& b : kBossWaves)
    if (wave == b.firstWave || wave == b.secondWave) return b.boss;
  return 0;
}

[[nodiscard]] constexpr bool isBossWave(int wave) noexcept { return bossOfWave(wave) != 0; }

// On these waves only the boss fight ends the slots, never the enemy count.
[[nodiscard]] constexpr bool countNeverEndsWave(int wave) noexcept {
  const int b = bossOfWave(wave);
  return b != 0 && bossWaves(b).fightEndsWave;
}

// Second wave of each boss: a lost game here may be continued.
[[nodiscard]] constexpr bool isContinueWave(int wave) noexcept {
  const int b = bossOfWave(wave);
  return b != 0 && bossWaves(b).secondWave == wave;
}

}  // namespace wd::chapters
