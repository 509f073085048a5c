// The boss waves live in one table (core/state/boss_waves.hpp) that every reader follows: the
// chapters are the game's (10 and 15, 26 and 31, 42 and 47, 57 and 63), and the wave table, the
// enemy count, the continue, the bird and each boss's running away all agree with it, wave by
// wave. A copy kept anywhere that drifts (the bird's boss waves with 62 for 63, say) fails here.
#include <gtest/gtest.h>

#include "battle/wave_table.hpp"
#include "bosses/ctl_bad_bony.hpp"
#include "bosses/ctrl_bill.hpp"
#include "bosses/ctrl_bomber.hpp"
#include "bosses/ctrl_ugly_jack.hpp"
#include "core/state/boss_waves.hpp"
#include "player/ctrl_bird.hpp"

namespace wd {
namespace {

using battle::BossObject;
using battle::RowKind;

struct Chapter {
  int boss, first, second;
  BossObject object;
  int firstWaveOfItsRules;
  bool popsUp;
};
const Chapter kChapters[] = {
    {1, 10, 15, BossObject::bomberJoe, CtrlBomber::kRules.firstWave, true},
    {2, 26, 31, BossObject::uglyJack, CtrlUglyJack::kRules.firstWave, true},
    {3, 42, 47, BossObject::billBrain, CtrlBill::kRules.firstWave, false},
    {4, 57, 63, BossObject::badBony, CtlBadBony::kRules.firstWave, false},
};

TEST(BossWaves, TheChaptersTableIsTheGames) {
  ASSERT_EQ(chapters::kBossWaves.size(), 4u);
  for (const Chapter& c : kChapters) {
    SCOPED_TRACE(c.boss);
    const chapters::BossWaves& b = chapters::bossWaves(c.boss);
    EXPECT_EQ(b.boss, c.boss);
    EXPECT_EQ(b.firstWave, c.first);
    EXPECT_EQ(b.secondWave, c.second);
    EXPECT_EQ(b.fightEndsWave, c.popsUp) << "only the popping bosses' fights end their waves";
    EXPECT_EQ(c.firstWaveOfItsRules, c.first) << "the boss runs away on its first wave";
  }
}

// Every reader, wave by wave, against the table and against each other.
TEST(BossWaves, EveryReaderAgreesWaveByWave) {
  int bossRows = 0;
  for (int wave = 1; wave <= 70; ++wave) {
    SCOPED_TRACE(wave);
    const Chapter* fought = nullptr;
    for (const Chapter& c : kChapters)
      if (wave == c.first || wave == c.second) fought = &c;
    const battle::WaveRow& row = battle::waveRow(wave);
    EXPECT_EQ(row.kind == RowKind::boss, fought != nullptr) << "the wave table";
    EXPECT_EQ(CtrlBird::isBossWave(wave), fought != nullptr) << "the bird";
    EXPECT_EQ(battle::countNeverEndsWave(wave), fought && fought->popsUp) << "the enemy count";
    EXPECT_EQ(battle::isContinueWave(wave), fought && wave == fought->second) << "the continue";
    if (!fought) continue;
    ++bossRows;
    EXPECT_EQ(row.boss, fought->object);
    EXPECT_EQ(row.checkpoint, wave == fought->second);
    // The wave after brings the score panel back; it hides the boss after its first wave, and
    // after the second only the two that are not destroyed by their death scene.
    const battle::WaveRow& next = battle::waveRow(wave + 1);
    EXPECT_EQ(next.kind, RowKind::after);
    const bool hides = wave == fought->first || fought->boss >= 3;
    EXPECT_EQ(next.boss, hides ? fought->object : BossObject::none);
  }
  EXPECT_EQ(bossRows, 8);
  EXPECT_EQ(battle::waveRow(57).sky, battle::Sky::tinted);
  EXPECT_EQ(battle::waveRow(63).sky, battle::Sky::tinted);
  EXPECT_EQ(battle::waveRow(58).sky, battle::Sky::white);
  EXPECT_EQ(battle::waveRow(64).sky, battle::Sky::white);
}

}  // namespace
}  // namespace wd
