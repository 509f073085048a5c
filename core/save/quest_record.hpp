#pragma once
// The saved quest state, stored in "quest.dat": the two active quests, their completion
// flags and the counters the quests count with. Members in file order; the defaults are
// the first-run values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/save/result.hpp"

namespace wd::save {

// The number of the last quest.
inline constexpr std::int32_t kLastQuest = 41;

struct QuestRecord {
  static constexpr const char* kClassName = "EstadoQuest+DatosAGuardar";

  std::int32_t currentQuestPoint1 = 1;
  std::int32_t currentQuestPoint2 = 2;
  bool quest1Completed = false;
  bool quest2Completed = false;
  std::int32_t pistolerosEliminados = 0;
  std::int32_t zombiesDisfrazados = 0;
  std::int32_t corredoresMuertos = 0;
  std::int32_t bombasDestruidas = 0;
  std::int32_t escopeterosMuertos = 0;
  bool terceraVidaUnlock = false;
  std::int32_t obesosMuertos = 0;
  std::int32_t anunciosVistos = 0;
  std::int32_t casaMuertos = 0;
  std::int32_t fueraCasaMuertos = 0;
  std::int32_t potenciadoresUsados = 0;
  std::int32_t enemigosEliminados = 0;
  std::int32_t calaverasEliminadas = 0;
  std::int32_t ataquesEvitados = 0;
  std::int32_t ametralladorasUsadas = 0;
  std::int32_t astronautasEliminados = 0;
  std::int32_t rehenesEliminados = 0;
  std::int32_t partidasJugadas = 0;
  std::int32_t dinamitasExplotadas = 0;
  std::int32_t tormentasUsadas = 0;
  std::int32_t esqueletosEliminados = 0;
  std::int32_t dozorAyudas = 0;

  [[nodiscard]] std::vector<std::uint8_t> encode() const;
  // Refuses anything but exactly this record: other classes, member lists, types or stray bytes.
  [[nodiscard]] static Result<QuestRecord> decode(std::span<const std::uint8_t> bytes) noexcept;

  // Brings the quest numbers into 1 to 43 (past 41: no more tasks) and every counter into
  // 0 to kMaxCount; returns what changed, "" when nothing did.
  std::string clampToRanges();

  bool operator==(const QuestRecord&) const = default;
};

}  // namespace wd::save
