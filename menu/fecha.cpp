/*
 * Turns calendar dates into a running count of seconds and back, and reads and writes them as
 * fixed-width text. Parsing checks the ranges first, because the day arithmetic checks none and
 * turns an impossible date into a number all the same. Day differences go through that count, so
 * month lengths and leap years need no special case there.
 */
#include "menu/fecha.hpp"

#include <cstdio>

namespace wd {
namespace {

constexpr std::int64_t kDay = 86400;

[[nodiscard]] bool isLeap(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

[[nodiscard]] int daysInMonth(int y, int m) noexcept {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 01/01/0001 (day 0) to the date; Howard Hinnant's days_from_civil, shifted.
[[nodiscard]] std::int64_t dayNumber(int y, int m, int d) noexcept {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  y -= m <= 2;
  const std::int64_t era = y / 400;  // y >= 0 here
  const auto yoe = static_cast<std::int64_t>(y - era * 400);
  // March is month 0 here. For 24/12/2026 the month index is 9, giving 275 + 23 = 298; with era 5
  // and yoe 26 the result is 739973.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0000-03-01 is day 0 of the algorithm; 0001-01-01 is 306
}

[[nodiscard]] bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Exactly `n` ASCII digits at `pos`.
[[nodiscard]] bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) noexcept {
  out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::int64_t Fecha::seconds() const noexcept {
  return dayNumber(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
}

Fecha Fecha::fromSeconds(std::int64_t s) noexcept {
  std::int64_t days = s / kDay;
  std::int64_t rest = s % kDay;
  // Division truncates toward zero, so a moment before day 0 must borrow a day: -1 second becomes
  // day -1 at 23:59:59.
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  // civil_from_days, from the algorithm's epoch 0000-03-01.
  const std::int64_t z = days + 306;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing, so the last day of a 400-year era (146096) gives year
  // 399, not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  Fecha f;
  f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  f.year = static_cast<int>(yoe + era * 400 + (f.month <= 2));
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest / 60 % 60);
  f.second = static_cast<int>(rest % 60);
  return f;
}

Fecha Fecha::fromLocal(const std::tm& t) noexcept {
  Fecha f;
  f.year = t.tm_year + 1900;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.hour = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec > 59 ? 59 : t.tm_sec;  // a leap second reads as :59
  return f;
}

std::optional<Fecha> leeFecha(std::string_view text) noexcept {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // dd/MM/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  Fecha f;
  if (!digits(text, 0, 2, f.day) || !digits(text, 3, 2, f.month) || !digits(text, 6, 4, f.year) ||
      !digits(text, 11, 2, f.hour) || !digits(text, 14, 2, f.minute) || !digits(text, 17, 2, f.second)) {
    return std::nullopt;
  }
  // The month test must come before daysInMonth, which indexes its table with the month unchecked.
  // 29/02/2024 passes and 29/02/2025 fails. The time needs no lower bounds, as digits() accepts no
  // sign.
  if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) ||
      f.hour > 23 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  return f;
}

std::string escribeFecha(const Fecha& f) {
  char out[32];
  std::snprintf(out, sizeof out, "%02d/%02d/%04d %02d:%02d:%02d", f.day, f.month, f.year, f.hour, f.minute, f.second);
  return out;
}

// Counts full 24-hour spans, not midnights: 23:00 to 01:00 the next day gives 0.
std::int64_t diasEntre(const Fecha& desde, const Fecha& hasta) noexcept {
  return (hasta.seconds() - desde.seconds()) / kDay;
}

}  // namespace wd
