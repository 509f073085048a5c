/*
 * Turns the quest record into its serialized form and back using two tables, one naming the
 * members in file order and one giving each number its allowed range. Encoding and decoding walk
 * the same member table, so both agree on the layout. Decoding checks names, order and types but
 * not ranges, so a loader calls clampToRanges on the result, as loadRecord does. A new member
 * needs a row in the first table to be saved, and a new number also needs one in the second to be
 * clamped.
 */
#include "core/save/quest_record.hpp"

#include <array>
#include <new>

#include "core/save/record_codec.hpp"

namespace wd::save {
namespace {

using Field = MemberField<QuestRecord>;

// The row order is the file layout: decodeRecord compares row i with member i of the file, so
// moving, renaming or adding a row makes existing files fail to decode. The member pointer's type
// picks Int32 or Boolean. The size must equal the number of rows, since a larger one still
// compiles but leaves a row with an empty name and a null member pointer.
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

using Range = MemberRange<QuestRecord>;

// Quest numbers run 1 to 41; confirming the last ones moves the slots to 42 and 43, which show
// "no more tasks" and never complete.
constexpr auto kRanges = std::to_array<Range>({
    {"currentQuestPoint1", &QuestRecord::currentQuestPoint1, 1, kLastQuest + 2},
    {"currentQuestPoint2", &QuestRecord::currentQuestPoint2, 1, kLastQuest + 2},
    {"pistolerosEliminados", &QuestRecord::pistolerosEliminados, 0, kMaxCount},
    {"zombiesDisfrazados", &QuestRecord::zombiesDisfrazados, 0, kMaxCount},
    {"corredoresMuertos", &QuestRecord::corredoresMuertos, 0, kMaxCount},
    {"bombasDestruidas", &QuestRecord::bombasDestruidas, 0, kMaxCount},
    {"escopeterosMuertos", &QuestRecord::escopeterosMuertos, 0, kMaxCount},
    {"obesosMuertos", &QuestRecord::obesosMuertos, 0, kMaxCount},
    {"anunciosVistos", &QuestRecord::anunciosVistos, 0, kMaxCount},
    {"casaMuertos", &QuestRecord::casaMuertos, 0, kMaxCount},
    {"fueraCasaMuertos", &QuestRecord::fueraCasaMuertos, 0, kMaxCount},
    {"potenciadoresUsados", &QuestRecord::potenciadoresUsados, 0, kMaxCount},
    {"enemigosEliminados", &QuestRecord::enemigosEliminados, 0, kMaxCount},
    {"calaverasEliminadas", &QuestRecord::calaverasEliminadas, 0, kMaxCount},
    {"ataquesEvitados", &QuestRecord::ataquesEvitados, 0, kMaxCount},
    {"ametralladorasUsadas", &QuestRecord::ametralladorasUsadas, 0, kMaxCount},
    {"astronautasEliminados", &QuestRecord::astronautasEliminados, 0, kMaxCount},
    {"rehenesEliminados", &QuestRecord::rehenesEliminados, 0, kMaxCount},
    {"partidasJugadas", &QuestRecord::partidasJugadas, 0, kMaxCount},
    {"dinamitasExplotadas", &QuestRecord::dinamitasExplotadas, 0, kMaxCount},
    {"tormentasUsadas", &QuestRecord::tormentasUsadas, 0, kMaxCount},
    {"esqueletosEliminados", &QuestRecord::esqueletosEliminados, 0, kMaxCount},
    {"dozorAyudas", &QuestRecord::dozorAyudas, 0, kMaxCount},
});

}  // namespace

// The flags have no range and stay as they are. With currentQuestPoint1 at 50 and the rest in
// range, it becomes 43 and the text is "currentQuestPoint1 50 -> 43".
std::string QuestRecord::clampToRanges() { return clampMembers(*this, kRanges); }

// Writes the values as they stand, without clamping. Running out of memory throws here, and
// saveRecord catches it.
std::vector<std::uint8_t> QuestRecord::encode() const { return encodeRecord(*this, kClassName, kFields); }

Result<QuestRecord> QuestRecord::decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    return decodeRecord(bytes, kClassName, kFields);
  } catch (const std::bad_alloc&) {
    // decodeRecord allocates for names and error texts, and an exception leaving this noexcept
    // function would end the program.
    return Result<QuestRecord>::failure("out of memory while decoding");
  }
}

}  // namespace wd::save
