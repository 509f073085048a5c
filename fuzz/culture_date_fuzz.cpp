// libFuzzer target for the Spanish (Spain) date reader: any bytes, read under Madrid's zone. A
// reading lies inside the calendar, and the game's own written shape of it reads back as the
// same clock reading (to the second, with no zone).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/device/culture_date.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool zoned = [] {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    return true;
  }();
  (void)zoned;
  using namespace wd::device;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto r = parseDateTimeEsEs(text, {2027, 1, 5});
  if (!r) return 0;
  if (r->ticks < 0 || r->ticks > kMaxTicks) std::abort();
  const CivilTime c = civilOf(r->ticks);
  char written[40];
  std::snprintf(written, sizeof written, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute,
                c.second);
  const auto back = parseDateTimeEsEs(written, {2027, 1, 5});
  if (!back || back->local || back->ticks != r->ticks - c.fraction) std::abort();
  return 0;
}
