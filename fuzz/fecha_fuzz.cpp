// The stored reward date and the time service's answer, read by the menu's reward check: any
// text is either refused or a date that writes back to the same date, and the day count between
// any two dates neither overflows nor depends on their order beyond its sign.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "menu/fecha.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // The whole input as one text, and as two texts split at the first newline (stored, answered).
  const std::size_t cut = all.find('\n');
  const std::string_view first = cut == std::string_view::npos ? all : all.substr(0, cut);
  const std::string_view second = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
  for (const std::string_view text : {all, first, second}) {
    const auto fecha = wd::leeFecha(text);
    if (!fecha) continue;
    const std::string written = wd::escribeFecha(*fecha);
    const auto again = wd::leeFecha(written);
    if (!again) wd::fuzz::broken("fecha_fuzz", "a date read does not read back once written");
    if (wd::escribeFecha(*again) != written) wd::fuzz::broken("fecha_fuzz", "a date changes when written back");
    if (wd::diasEntre(*fecha, *again) != 0) wd::fuzz::broken("fecha_fuzz", "a date is days away from itself");
  }
  const auto a = wd::leeFecha(first);
  const auto b = wd::leeFecha(second);
  if (a && b && wd::diasEntre(*a, *b) != -wd::diasEntre(*b, *a))
    wd::fuzz::broken("fecha_fuzz", "the day count is not the same both ways");
  return 0;
}
