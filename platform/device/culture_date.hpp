#pragma once
// Reading a date and time the way the Spanish (Spain) culture's lenient parser of the .NET
// runtime reads it (DateTime.Parse with the "es-ES" culture and no styles): day before month,
// two-digit years in 1930-2029, month and day names in Spanish or English, "a. m."/"p. m." and
// "AM"/"PM", ISO 8601 with "T", a UTC offset or "Z" (then the time is converted to the local
// time zone), blanks and commas anywhere between the parts. What that parser refuses, this
// refuses. tests/platform/device/es_es_dates.txt is the runtime's own answer for a broad table
// of texts (made by tools/culture_dates), and the test holds this reader to it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace wd::device {

// 100-nanosecond ticks since 01/01/0001 00:00:00 of the proleptic Gregorian calendar, as the
// runtime counts them. Valid dates lie in [0, kMaxTicks].
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 31/12/9999 23:59:59.9999999

struct CivilDate {
  int year = 1, month = 1, day = 1;
};

struct CivilTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int fraction = 0;  // ticks within the second, 0-9999999
};

[[nodiscard]] bool isValidCivilDay(int year, int month, int day) noexcept;
[[nodiscard]] std::int64_t ticksOf(const CivilTime& t) noexcept;  // the fields must be valid
[[nodiscard]] CivilTime civilOf(std::int64_t ticks) noexcept;     // ticks in [0, kMaxTicks]

// The local time zone (the process's TZ, as localtime_r sees it): the offset from UTC, in
// ticks, at an instant given in UTC ticks or in local ticks.
struct LocalZone {
  [[nodiscard]] virtual std::int64_t offsetAtUtc(std::int64_t utcTicks) const = 0;
  [[nodiscard]] virtual std::int64_t offsetAtLocal(std::int64_t localTicks) const = 0;
  virtual ~LocalZone() = default;
};
[[nodiscard]] const LocalZone& systemZone() noexcept;

struct CultureParse {
  std::int64_t ticks = 0;  // local ticks when `local`, else the text's own clock reading
  bool local = false;      // the text named an offset or UTC ("Z", "GMT"): converted to local time
};

// `text` is UTF-8 (a broken sequence reads as U+FFFD, which no date contains). `today` is the
// local date that fills a missing year, month or day (a time alone is today's).
[[nodiscard]] std::optional<CultureParse> parseDateTimeEsEs(std::string_view text, CivilDate today,
                                                            const LocalZone& zone = systemZone());

}  // namespace wd::device
