#pragma once
// The saved part of the game state, stored in "datos.dat". Members in file order; the
// defaults are the first-run values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/save/result.hpp"

namespace wd::save {

struct GameRecord {
  static constexpr const char* kClassName = "EstadoJuego+DatosAGuardar";

  std::int32_t bossActual = 1;
  std::int32_t languageDetected = 0;
  std::int32_t puntuacionMaxima = 0;
  std::int32_t waveReached = 1;
  std::int32_t waveCheckPoint = 1;
  bool muteMusic = false;
  bool muteSfx = false;
  bool firstTimeShop = true;
  bool anyItem = false;
  std::int32_t coinsState = 0;
  std::int32_t livesState = 2;
  std::int32_t birdState = 0;
  std::int32_t gatlingState = 0;
  std::int32_t shieldState = 0;
  std::int32_t tntState = 0;
  std::int32_t tormentaState = 0;
  std::int32_t dozorState = 0;
  bool bossMenu = false;
  std::int32_t bossMenuValue = 1;
  bool firstReward = true;
  std::string fechaUltimoReward;  // written as an empty string, never as null
  bool primeraPartida = true;
  std::int32_t countDownRate = 5;

  [[nodiscard]] std::vector<std::uint8_t> encode() const;
  // Refuses anything but exactly this record: other classes, member lists, types or stray bytes.
  [[nodiscard]] static Result<GameRecord> decode(std::span<const std::uint8_t> bytes) noexcept;

  // Brings every number into the range the game gives it (boss 1 to 4, upgrade levels 0 to 5,
  // lives 2 to 4, no negative balance...); returns what changed, "" when nothing did.
  std::string clampToRanges();

  bool operator==(const GameRecord&) const = default;
};

}  // namespace wd::save
