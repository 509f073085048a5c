#include "core/save/game_record.hpp"

#include <array>
#include <new>

#include "core/save/record_codec.hpp"

namespace wd::save {
namespace {

using Field = MemberField<GameRecord>;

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

}  // namespace

std::vector<std::uint8_t> GameRecord::encode() const { return encodeRecord(*this, kClassName, kFields); }

Result<GameRecord> GameRecord::decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    return decodeRecord(bytes, kClassName, kFields);
  } catch (const std::bad_alloc&) {
    return Result<GameRecord>::failure("out of memory while decoding");
  }
}

}  // namespace wd::save
