#include "core/save/quest_record.hpp"

#include <array>
#include <new>

#include "core/save/record_codec.hpp"

namespace wd::save {
namespace {

using Field = MemberField<QuestRecord>;

constexpr std::array<Field, 26> kFields{{
    {"currentQuestPoint1", &QuestRecord::currentQuestPoint1},
    {"currentQuestPoint2", &QuestRecord::currentQuestPoint2},
    {"quest1Completed", &QuestRecord::quest1Completed},
    {"quest2Completed", &QuestRecord::quest2Completed},
    {"pistolerosEliminados", &QuestRecord::pistolerosEliminados},
    {"zombiesDisfrazados", &QuestRecord::zombiesDisfrazados},
    {"corredoresMuertos", &QuestRecord::corredoresMuertos},
    {"bombasDestruidas", &QuestRecord::bombasDestruidas},
    {"escopeterosMuertos", &QuestRecord::escopeterosMuertos},
    {"terceraVidaUnlock", &QuestRecord::terceraVidaUnlock},
    {"obesosMuertos", &QuestRecord::obesosMuertos},
    {"anunciosVistos", &QuestRecord::anunciosVistos},
    {"casaMuertos", &QuestRecord::casaMuertos},
    {"fueraCasaMuertos", &QuestRecord::fueraCasaMuertos},
    {"potenciadoresUsados", &QuestRecord::potenciadoresUsados},
    {"enemigosEliminados", &QuestRecord::enemigosEliminados},
    {"calaverasEliminadas", &QuestRecord::calaverasEliminadas},
    {"ataquesEvitados", &QuestRecord::ataquesEvitados},
    {"ametralladorasUsadas", &QuestRecord::ametralladorasUsadas},
    {"astronautasEliminados", &QuestRecord::astronautasEliminados},
    {"rehenesEliminados", &QuestRecord::rehenesEliminados},
    {"partidasJugadas", &QuestRecord::partidasJugadas},
    {"dinamitasExplotadas", &QuestRecord::dinamitasExplotadas},
    {"tormentasUsadas", &QuestRecord::tormentasUsadas},
    {"esqueletosEliminados", &QuestRecord::esqueletosEliminados},
    {"dozorAyudas", &QuestRecord::dozorAyudas},
}};

}  // namespace

std::vector<std::uint8_t> QuestRecord::encode() const { return encodeRecord(*this, kClassName, kFields); }

Result<QuestRecord> QuestRecord::decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    return decodeRecord(bytes, kClassName, kFields);
  } catch (const std::bad_alloc&) {
    return Result<QuestRecord>::failure("out of memory while decoding");
  }
}

}  // namespace wd::save
