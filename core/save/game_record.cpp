/*
 * Ties the save record to its byte form through two tables: one names the stored members, the
 * other bounds the numeric ones. Encoding and decoding pass the same class name and field table to
 * the record codec, so what is written and what is accepted follow one list. Clamping is a
 * separate step: decode is not given the ranges, so a caller that wants bounded numbers calls
 * clampToRanges on the decoded record.
 */
#include "core/save/game_record.hpp"

#include <array>
#include <new>

#include "core/save/record_codec.hpp"

namespace wd::save {
namespace {

using Field = MemberField<GameRecord>;

// Entries follow the declaration order in GameRecord, which is the file order. A member added to
// the struct must be added here too, at the same place, and the count of 23 raised with it.
constexpr std::array<Field, 23> kFields{{
    {"bossActual", &GameRecord::bossActual},
    {"languageDetected", &GameRecord::languageDetected},
    {"puntuacionMaxima", &GameRecord::puntuacionMaxima},
    {"waveReached", &GameRecord::waveReached},
    {"waveCheckPoint", &GameRecord::waveCheckPoint},
    {"muteMusic", &GameRecord::muteMusic},
    {"muteSfx", &GameRecord::muteSfx},
    {"firstTimeShop", &GameRecord::firstTimeShop},
    {"anyItem", &GameRecord::anyItem},
    {"coinsState", &GameRecord::coinsState},
    {"livesState", &GameRecord::livesState},
    {"birdState", &GameRecord::birdState},
    {"gatlingState", &GameRecord::gatlingState},
    {"shieldState", &GameRecord::shieldState},
    {"tntState", &GameRecord::tntState},
    {"tormentaState", &GameRecord::tormentaState},
    {"dozorState", &GameRecord::dozorState},
    {"bossMenu", &GameRecord::bossMenu},
    {"bossMenuValue", &GameRecord::bossMenuValue},
    {"firstReward", &GameRecord::firstReward},
    {"fechaUltimoReward", &GameRecord::fechaUltimoReward},
    {"primeraPartida", &GameRecord::primeraPartida},
    {"countDownRate", &GameRecord::countDownRate},
}};

using Range = MemberRange<GameRecord>;

// Each entry gives the lowest and then the highest allowed value; livesState, for one, runs from 2
// to 4 and starts at 2. Flags and the date string have no entry.
constexpr auto kRanges = std::to_array<Range>({
    {"bossActual", &GameRecord::bossActual, 1, 4},
    {"languageDetected", &GameRecord::languageDetected, 0, 1},
    {"puntuacionMaxima", &GameRecord::puntuacionMaxima, 0, kMaxCount},
    {"waveReached", &GameRecord::waveReached, 1, kMaxWave},
    {"waveCheckPoint", &GameRecord::waveCheckPoint, 1, kMaxWave},
    {"coinsState", &GameRecord::coinsState, 0, kMaxCount},
    {"livesState", &GameRecord::livesState, 2, 4},
    {"birdState", &GameRecord::birdState, 0, 5},
    {"gatlingState", &GameRecord::gatlingState, 0, 5},
    {"shieldState", &GameRecord::shieldState, 0, 5},
    {"tntState", &GameRecord::tntState, 0, 5},
    {"tormentaState", &GameRecord::tormentaState, 0, 5},
    {"dozorState", &GameRecord::dozorState, 0, 5},
    {"bossMenuValue", &GameRecord::bossMenuValue, 1, 4},
    // Runs down from 5; "later" adds 2, rating now or never takes 1000 off (below 0: answered).
    // No tighter range of its own: the bound only keeps those steps from overflowing.
    {"countDownRate", &GameRecord::countDownRate, -kMaxWave, kMaxWave},
});

}  // namespace

std::string GameRecord::clampToRanges() { return clampMembers(*this, kRanges); }

std::vector<std::uint8_t> GameRecord::encode() const { return encodeRecord(*this, kClassName, kFields); }

Result<GameRecord> GameRecord::decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    return decodeRecord(bytes, kClassName, kFields);
  } catch (const std::bad_alloc&) {
    // decode is noexcept, so an exception leaving it would end the program; running out of memory
    // becomes a failed Result instead.
    return Result<GameRecord>::failure("out of memory while decoding");
  }
}

}  // namespace wd::save
