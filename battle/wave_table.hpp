#pragma once
// Which spawn slots each wave opens, what it unlocks and whether it is a boss wave.
// Waves 1 to 64 come from the table; every later wave runs all eleven slots. Which waves are
// boss waves comes from the chapters' table (core/state/boss_waves.hpp).
#include <array>
#include <cstdint>
#include <string_view>

#include "core/bus/notifications.hpp"
#include "core/state/boss_waves.hpp"

namespace wd::battle {

// Slot indices, in the order GameCtrl holds their objects (p1 ... p8, fat, space, random).
enum Slot : int { V1, V2, V3, Door, Bush, Cactus, Skull, Mohawk, Fat, Space, Random, kSlotCount };

using SlotMask = uint16_t;
inline constexpr SlotMask kAllSlots = (1u << kSlotCount) - 1;

enum class BossObject : int8_t { none = -1, bomberJoe = 0, uglyJack = 1, billBrain = 2, badBony = 3 };

enum class RowKind : uint8_t {
  plain,
  boss,   // the boss object shows, the boss music plays, the score panel fades
  after,  // first wave after a boss fight: the boss object (if any) hides, the panel comes back
};

enum class Sky : uint8_t { unchanged, tinted, white };

struct WaveRow {
  SlotMask active = kAllSlots;
  const Name* unlock = nullptr;  // notification posted before the slots are set, or none
  RowKind kind = RowKind::plain;
  BossObject boss = BossObject::none;  // shown on boss rows, hidden on after rows
  bool checkpoint = false;             // second wave of a boss: the continue starts here
  Sky sky = Sky::unchanged;
};

inline constexpr int kLastTableWave = 64;

// The row for `wave`; any wave outside 1..64 gets all slots and nothing else.
[[nodiscard]] const WaveRow& waveRow(int wave) noexcept;

[[nodiscard]] constexpr bool isActive(const WaveRow& r, Slot s) noexcept { return (r.active >> s) & 1u; }

// On these waves only the boss fight ends the slots, never the enemy count.
[[nodiscard]] constexpr bool countNeverEndsWave(int wave) noexcept { return chapters::countNeverEndsWave(wave); }

// Second wave of each boss: a lost game here may be continued.
[[nodiscard]] constexpr bool isContinueWave(int wave) noexcept { return chapters::isContinueWave(wave); }

}  // namespace wd::battle
