#include "battle/wave_table.hpp"

namespace wd::battle {
namespace {

// Sets one bit per slot: V1, V2 and Door have the indices 0, 1 and 3, which gives 1 + 2 + 8 = 11.
// The order of the list and repeated slots make no difference.
constexpr SlotMask m(std::initializer_list<Slot> slots) {
  SlotMask r = 0;
  // The shift widens to unsigned int, hence the cast back to 16 bits. The eleven slots use bits 0
  // to 10; a slot index above 15 would be cut off.
  for (Slot s : slots) r = static_cast<SlotMask>(r | (1u << s));
  return r;
}

constexpr WaveRow row(SlotMask active) {
  return WaveRow{active, {}, RowKind::plain, BossObject::none, false, Sky::unchanged};
}
constexpr WaveRow unlocks(SlotMask active, const Name& note) {
  return WaveRow{active, &note, RowKind::plain, BossObject::none, false, Sky::unchanged};
}
// The slots of each wave. The house waves alternate the slots so every point gets its turn; the
// fat zombie arrives after the first boss, the astronauts in the third chapter. The boss waves
// (and the waves after them) are marked below, from the chapters' table.
constexpr std::array<WaveRow, kLastTableWave> kSlotTable{{
    /* 1 */ row(m({V1, V2, V3, Door, Random})),
    /* 2 */ unlocks(m({V1, V2, Door, Bush, Random}), notify::girlActiva),
    /* 3 */ row(m({V1, V2, V3, Bush, Mohawk, Random})),
    /* 4 */ row(m({V2, Door, Bush, Cactus, Random})),
    /* 5 */ unlocks(m({V2, V3, Bush, Cactus, Mohawk, Random}), notify::zombieGirlActivo),
    /* 6 */ row(m({V3, Bush, Cactus, Skull, Mohawk, Random})),
    /* 7 */ unlocks(m({V1, V2, Door, Skull, Random}), notify::zombieRifleActivo),
    /* 8 */ row(m({V1, V2, V3, Door, Bush, Mohawk, Random})),
    /* 9 */ row(m({V1, V2, Door, Cactus, Skull, Random})),
    /* 10 */ row(m({Door, Mohawk})),
    /* 11 */ row(m({V1, V2, Door, Cactus, Fat, Random})),
    /* 12 */ row(m({V2, Bush, Cactus, Skull, Mohawk, Random})),
    /* 13 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 14 */ row(m({V1, V2, V3, Door, Bush, Cactus, Fat, Random})),
    /* 15 */ row(m({Door, Mohawk})),
    /* 16 */ row(m({V1, V2, V3, Door, Bush, Cactus, Fat, Random})),
    /* 17 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 18 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 19 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Random})),
    /* 20 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 21 */ row(m({V2, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 22 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 23 */ row(m({V1, V2, Door, Bush, Skull, Mohawk, Random})),
    /* 24 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 25 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 26 */ row(m({Door, Mohawk})),
    /* 27 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 28 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 29 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 30 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 31 */ row(m({Door, Skull})),
    /* 32 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 33 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 34 */ row(m({V2, Door, Bush, Skull, Fat, Space})),
    /* 35 */ row(m({V2, Door, Bush, Skull, Mohawk, Space})),
    /* 36 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 37 */ row(m({V2, Door, Bush, Skull, Fat, Space})),
    /* 38 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 39 */ row(m({V2, Door, Bush, Cactus, Skull, Space})),
    /* 40 */ row(m({V1, V2, V3, Door, Bush, Space})),
    /* 41 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 42 */ row(m({V2})),
    /* 43 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 44 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 45 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 46 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 47 */ row(m({V2})),
    /* 48 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 49 */ row(m({V1, V2, Door, Bush, Skull, Fat, Space, Random})),
    /* 50 */ row(m({V2, Door, Bush, Skull, Mohawk, Fat, Random})),
    /* 51 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 52 */ row(m({V2, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 53 */ row(m({V2, V3, Door, Skull, Fat, Space, Random})),
    /* 54 */ row(m({V1, V2, V3, Door, Bush, Skull, Random})),
    /* 55 */ row(m({V3, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 56 */ row(m({V1, V2, V3, Door, Bush, Cactus, Space, Random})),
    /* 57 */ row(m({V1, V2})),
    /* 58 */ row(m({V1, V2, Door, Bush, Cactus, Skull, Random})),
    /* 59 */ row(m({V1, V2, Door, Bush, Skull, Fat, Space, Random})),
    /* 60 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 61 */ row(m({V2, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 62 */ row(m({V2, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 63 */ row(m({V1, Door})),
    /* 64 */ row(kAllSlots),
}};

// How each boss is staged (by boss number - 1): its object; whether the wave after its second
// one hides the object (Vavada Vad and Div Eded Evoz are gone by then, destroyed when killed);
// whether the sky darkens on its waves.
struct Staging {
  BossObject object;
  bool hideAfterSecond;
  bool darkSky;
};
constexpr std::array<Staging, chapters::kBossWaves.size()> kStaging{{
    {BossObject::bomberJoe, false, false},
    {BossObject::uglyJack, false, false},
    {BossObject::billBrain, true, false},
    {BossObject::badBony, true, true},
}};

// The slots of every wave, with the boss waves of the chapters' table (core/state/boss_waves.hpp)
// laid over them: the boss shows on both its waves (the second is the continue checkpoint),
// and the wave after each brings the score panel back.
constexpr std::array<WaveRow, kLastTableWave> withBosses() {
  std::array<WaveRow, kLastTableWave> t = kSlotTable;
  auto at = [&t](int wave) -> WaveRow& { return t[static_cast<size_t>(wave - 1)]; };
  for (const chapters::BossWaves& b : chapters::kBossWaves) {
    const Staging& st = kStaging[static_cast<size_t>(b.boss - 1)];
    for (int wave : {b.firstWave, b.secondWave}) {
      WaveRow& r = at(wave);
      r.kind = RowKind::boss;
      r.boss = st.object;
      r.checkpoint = wave == b.secondWave;
      r.sky = st.darkSky ? Sky::tinted : Sky::unchanged;
      WaveRow& next = at(wave + 1);
      next.kind = RowKind::after;
      next.boss = wave == b.firstWave || st.hideAfterSecond ? st.object : BossObject::none;
      next.sky = st.darkSky ? Sky::white : Sky::unchanged;
    }
  }
  return t;
}
constexpr std::array<WaveRow, kLastTableWave> kTable = withBosses();

constexpr WaveRow kBeyondTable = row(kAllSlots);

}  // namespace

// Wave 0, negative numbers and 65 upwards share the row with all slots open. The reference points
// to constant data that lasts for the whole program, so a caller may keep it.
const WaveRow& waveRow(int wave) noexcept {
  if (wave < 1 || wave > kLastTableWave) return kBeyondTable;
  // Wave 1 is index 0 and wave 64 is index 63. A row's place alone decides its wave: leaving one
  // out would move the later ones down and fill the end with a default row.
  return kTable[static_cast<size_t>(wave - 1)];
}

}  // namespace wd::battle
