/*
 * Converts dates between calendar fields, seconds, ticks and text, leaving the calendar arithmetic
 * and the lenient parsing to the device helpers.
 */
#include "menu/fecha.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/device/culture_date.hpp"
#include "platform/device/device.hpp"

namespace wd {
namespace {

constexpr std::int64_t kDay = 86400;

}  // namespace

// The fraction is passed as 0 because `ticks()` adds `fraccion` itself.
std::int64_t Fecha::seconds() const noexcept {
  return device::ticksOf({year, month, day, hour, minute, second, 0}) / device::kTicksPerSecond;
}

// Clamped before the multiplication, so an extreme input cannot overflow; a negative one gives the
// first instant of the calendar.
Fecha Fecha::fromSeconds(std::int64_t s) noexcept {
  const device::CivilTime c = device::civilOf(
      std::clamp<std::int64_t>(s, 0, device::kMaxTicks / device::kTicksPerSecond) * device::kTicksPerSecond);
  return Fecha{c.year, c.month, c.day, c.hour, c.minute, c.second, 0};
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

std::optional<Fecha> leeFecha(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::tm now = device::localTime(device::now());
  const auto read = device::parseDateTimeEsEs(text, {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday});
  if (!read) return std::nullopt;
  const device::CivilTime c = device::civilOf(read->ticks);
  return Fecha{c.year, c.month, c.day, c.hour, c.minute, c.second, c.fraction};
}

std::string escribeFecha(const Fecha& f) {
  char out[32];
  std::snprintf(out, sizeof out, "%02d/%02d/%04d %02d:%02d:%02d", f.day, f.month, f.year, f.hour, f.minute, f.second);
  return out;
}

// Counts full 24-hour spans, not changes of date: from 23:59:59 to 00:00:00 the next day is 0
// days. Fractions count too, so one tick short of a day is still 0.
std::int64_t diasEntre(const Fecha& desde, const Fecha& hasta) noexcept {
  return (hasta.ticks() - desde.ticks()) / (kDay * 10'000'000);
}

}  // namespace wd
