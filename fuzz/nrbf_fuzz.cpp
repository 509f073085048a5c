// Feeds arbitrary bytes to the save file reader and both record decoders. Besides "no crash,
// no over-read, no leak" (the sanitizers), it checks what must hold for any input:
// a refusal always says why, and a record that decodes is written back to bytes that decode
// to the same record. The same bytes also fill both records member by member, as any state in
// memory could be: once written, each must read back equal (a text the reader would refuse is
// written as empty, and reads back so).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/save/game_record.hpp"
#include "core/save/nrbf.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_codec.hpp"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "nrbf_fuzz: %s\n", what);
  std::abort();
}

template <class Record>
void checkRecord(std::span<const std::uint8_t> bytes) {
  const auto decoded = Record::decode(bytes);
  if (!decoded) {
    if (decoded.error().empty()) broken("a refused record gives no reason");
    return;
  }
  const auto again = Record::decode(decoded->encode());
  if (!again) broken("a decoded record does not decode after writing it back");
  if (!(again.value() == decoded.value())) broken("a decoded record changes when written back");
}

// Hands out the input's bytes as member values, zeros once it runs out.
class Filler {
 public:
  explicit Filler(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int32_t number() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | next();
    return static_cast<std::int32_t>(value);
  }
  bool flag() { return (next() & 1) != 0; }
  std::string text() {
    // A length byte and its bytes. 255 followed by "BIG" asks instead for a text at the reader's
    // limit or one byte past it: a megabyte each run would slow the fuzzing to a crawl, so only
    // the inputs that spell it out take that path.
    const std::uint8_t length = next();
    if (length == 255 && next() == 'B' && next() == 'I' && next() == 'G')
      return std::string(wd::save::kMaxSavedTextBytes + (next() & 1), static_cast<char>(next() & 0x7F));
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(next());
    return out;
  }

 private:
  std::uint8_t next() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

template <class Record>
void checkWrittenReadsBack(const Record& record, const Record& expected) {
  const auto back = Record::decode(record.encode());
  if (!back) {
    std::fprintf(stderr, "nrbf_fuzz: %s\n", back.error().c_str());
    broken("a record in memory, once written, does not read back");
  }
  if (!(back.value() == expected)) broken("a record in memory, once written, reads back different");
}

void checkAnyStateReadsBack(std::span<const std::uint8_t> bytes) {
  Filler fill(bytes);
  wd::save::GameRecord game;
  for (std::int32_t* n :
       {&game.bossActual, &game.languageDetected, &game.puntuacionMaxima, &game.waveReached, &game.waveCheckPoint,
        &game.coinsState, &game.livesState, &game.birdState, &game.gatlingState, &game.shieldState, &game.tntState,
        &game.tormentaState, &game.dozorState, &game.bossMenuValue, &game.countDownRate})
    *n = fill.number();
  for (bool* b : {&game.muteMusic, &game.muteSfx, &game.firstTimeShop, &game.anyItem, &game.bossMenu, &game.firstReward,
                  &game.primeraPartida})
    *b = fill.flag();
  game.fechaUltimoReward = fill.text();
  wd::save::GameRecord expected = game;
  if (!wd::save::isSavableText(expected.fechaUltimoReward)) expected.fechaUltimoReward.clear();
  checkWrittenReadsBack(game, expected);

  wd::save::QuestRecord quest;
  for (std::int32_t* n : {&quest.currentQuestPoint1,
                          &quest.currentQuestPoint2,
                          &quest.pistolerosEliminados,
                          &quest.zombiesDisfrazados,
                          &quest.corredoresMuertos,
                          &quest.bombasDestruidas,
                          &quest.escopeterosMuertos,
                          &quest.obesosMuertos,
                          &quest.anunciosVistos,
                          &quest.casaMuertos,
                          &quest.fueraCasaMuertos,
                          &quest.potenciadoresUsados,
                          &quest.enemigosEliminados,
                          &quest.calaverasEliminadas,
                          &quest.ataquesEvitados,
                          &quest.ametralladorasUsadas,
                          &quest.astronautasEliminados,
                          &quest.rehenesEliminados,
                          &quest.partidasJugadas,
                          &quest.dinamitasExplotadas,
                          &quest.tormentasUsadas,
                          &quest.esqueletosEliminados,
                          &quest.dozorAyudas})
    *n = fill.number();
  for (bool* b : {&quest.quest1Completed, &quest.quest2Completed, &quest.terceraVidaUnlock}) *b = fill.flag();
  checkWrittenReadsBack(quest, quest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto parsed = wd::save::nrbf::read(bytes);
  if (!parsed) {
    if (parsed.error().empty()) broken("a refused stream gives no reason");
  } else {
    if (parsed->trailingBytes > size) broken("more trailing bytes than input");
    // Every member costs at least two bytes of the input.
    if (parsed->members.size() > size / 2) broken("more members than the input can hold");
  }
  checkRecord<wd::save::GameRecord>(bytes);
  checkRecord<wd::save::QuestRecord>(bytes);
  checkAnyStateReadsBack(bytes);
  return 0;
}
