// Feeds arbitrary bytes to the save file reader and both record decoders. Besides "no crash,
// no over-read, no leak" (the sanitizers), it checks what must hold for any input:
// a refusal always says why, and a record that decodes is written back to bytes that decode
// to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/save/game_record.hpp"
#include "core/save/nrbf.hpp"
#include "core/save/quest_record.hpp"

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
  return 0;
}
