/*
 * Builds the wave table at compile time and looks its rows up by wave number. Small builders turn
 * lists of slots into bit masks and fill in the other fields by the kind of row, so a table line
 * states just what sets its wave apart. The lookup hands out references to these constant rows,
 * with one shared row for waves outside the table.
 */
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

// The values in these builders follow the order of WaveRow's fields, so a field added in the
// middle of the struct needs a value at the same place in all four.
constexpr WaveRow row(SlotMask active) { return WaveRow{active, {}, RowKind::plain, BossObject::none, false, Sky::unchanged}; }
// The row keeps only a view of the note, so the text must live as long as the table; the string
// literals passed below do.
constexpr WaveRow unlocks(SlotMask active, std::string_view note) {
  return WaveRow{active, note, RowKind::plain, BossObject::none, false, Sky::unchanged};
}
// The table sets checkpoint on waves 15, 31, 47 and 63, the ones isContinueWave lists; a change to
// either has to be made in both.
constexpr WaveRow boss(SlotMask active, BossObject b, bool checkpoint = false, Sky sky = Sky::unchanged) {
  return WaveRow{active, {}, RowKind::boss, b, checkpoint, sky};
}
// Here the boss field names the object to hide, not one to show. Waves 16 and 32 pass none, while
// 48 and 64 name their boss again. The tinted rows 57 and 63 are each followed by a white one,
// because unchanged would ask for no new sky.
constexpr WaveRow after(SlotMask active, BossObject hides, Sky sky = Sky::unchanged) {
  return WaveRow{active, {}, RowKind::after, hides, false, sky};
}

using B = BossObject;

// The house waves alternate the slots so every point gets its turn; the fat zombie arrives
// after the first boss, the astronauts in the third chapter.
constexpr std::array<WaveRow, kLastTableWave> kTable{{
    /* 1 */ row(m({V1, V2, V3, Door, Random})),
    /* 2 */ unlocks(m({V1, V2, Door, Bush, Random}), "girlActiva"),
    /* 3 */ row(m({V1, V2, V3, Bush, Mohawk, Random})),
    /* 4 */ row(m({V2, Door, Bush, Cactus, Random})),
    /* 5 */ unlocks(m({V2, V3, Bush, Cactus, Mohawk, Random}), "zombieGirlActivo"),
    /* 6 */ row(m({V3, Bush, Cactus, Skull, Mohawk, Random})),
    /* 7 */ unlocks(m({V1, V2, Door, Skull, Random}), "zombieRifleActivo"),
    /* 8 */ row(m({V1, V2, V3, Door, Bush, Mohawk, Random})),
    /* 9 */ row(m({V1, V2, Door, Cactus, Skull, Random})),
    /* 10 */ boss(m({Door, Mohawk}), B::bomberJoe),
    /* 11 */ after(m({V1, V2, Door, Cactus, Fat, Random}), B::bomberJoe),
    /* 12 */ row(m({V2, Bush, Cactus, Skull, Mohawk, Random})),
    /* 13 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 14 */ row(m({V1, V2, V3, Door, Bush, Cactus, Fat, Random})),
    /* 15 */ boss(m({Door, Mohawk}), B::bomberJoe, true),
    /* 16 */ after(m({V1, V2, V3, Door, Bush, Cactus, Fat, Random}), B::none),
    /* 17 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 18 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 19 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Random})),
    /* 20 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 21 */ row(m({V2, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 22 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 23 */ row(m({V1, V2, Door, Bush, Skull, Mohawk, Random})),
    /* 24 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 25 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 26 */ boss(m({Door, Mohawk}), B::uglyJack),
    /* 27 */ after(m({V2, Door, Bush, Skull, Fat, Random}), B::uglyJack),
    /* 28 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 29 */ row(m({V2, Door, Bush, Skull, Fat, Random})),
    /* 30 */ row(m({V2, Door, Bush, Skull, Mohawk, Random})),
    /* 31 */ boss(m({Door, Skull}), B::uglyJack, true),
    /* 32 */ after(m({V2, Door, Bush, Skull, Space}), B::none),
    /* 33 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 34 */ row(m({V2, Door, Bush, Skull, Fat, Space})),
    /* 35 */ row(m({V2, Door, Bush, Skull, Mohawk, Space})),
    /* 36 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 37 */ row(m({V2, Door, Bush, Skull, Fat, Space})),
    /* 38 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 39 */ row(m({V2, Door, Bush, Cactus, Skull, Space})),
    /* 40 */ row(m({V1, V2, V3, Door, Bush, Space})),
    /* 41 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 42 */ boss(m({V2}), B::billBrain),
    /* 43 */ after(m({V2, Door, Bush, Skull, Space}), B::billBrain),
    /* 44 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 45 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 46 */ row(m({V2, Door, Bush, Skull, Space})),
    /* 47 */ boss(m({V2}), B::billBrain, true),
    /* 48 */ after(m({V2, Door, Bush, Skull, Mohawk, Random}), B::billBrain),
    /* 49 */ row(m({V1, V2, Door, Bush, Skull, Fat, Space, Random})),
    /* 50 */ row(m({V2, Door, Bush, Skull, Mohawk, Fat, Random})),
    /* 51 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 52 */ row(m({V2, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 53 */ row(m({V2, V3, Door, Skull, Fat, Space, Random})),
    /* 54 */ row(m({V1, V2, V3, Door, Bush, Skull, Random})),
    /* 55 */ row(m({V3, Door, Bush, Cactus, Skull, Mohawk, Random})),
    /* 56 */ row(m({V1, V2, V3, Door, Bush, Cactus, Space, Random})),
    /* 57 */ boss(m({V1, V2}), B::badBony, false, Sky::tinted),
    /* 58 */ after(m({V1, V2, Door, Bush, Cactus, Skull, Random}), B::badBony, Sky::white),
    /* 59 */ row(m({V1, V2, Door, Bush, Skull, Fat, Space, Random})),
    /* 60 */ row(m({V2, V3, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 61 */ row(m({V2, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 62 */ row(m({V2, Door, Bush, Skull, Mohawk, Space, Random})),
    /* 63 */ boss(m({V1, Door}), B::badBony, true, Sky::tinted),
    /* 64 */ after(kAllSlots, B::badBony, Sky::white),
}};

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
