#pragma once
// Dates of the daily reward as the game stores and the time service sends them:
// "dd/MM/yyyy HH:mm:ss", day before month, 24-hour clock (the Spanish way of writing them).
// Our own strict reader and writer: no locale of the machine is involved.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace wd {

struct Fecha {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  // Seconds since 01/01/0001 00:00:00 of the proleptic Gregorian calendar (no time zone:
  // two dates differ by their calendar distance, as the reward counts it).
  [[nodiscard]] std::int64_t seconds() const noexcept;
  [[nodiscard]] static Fecha fromSeconds(std::int64_t s) noexcept;
  [[nodiscard]] static Fecha fromLocal(const std::tm& t) noexcept;
};

// "24/12/2026 18:00:00". Leading and trailing blanks (a server's newline) are allowed; anything
// else must match exactly: two-digit day and month, four-digit year, a real calendar day,
// hours 00-23, minutes and seconds 00-59.
[[nodiscard]] std::optional<Fecha> leeFecha(std::string_view text) noexcept;
[[nodiscard]] std::string escribeFecha(const Fecha& f);

// Whole days from `desde` to `hasta`, truncated toward zero (negative when `hasta` is earlier).
[[nodiscard]] std::int64_t diasEntre(const Fecha& desde, const Fecha& hasta) noexcept;

}  // namespace wd
