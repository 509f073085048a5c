#pragma once
// Dates of the daily reward. Read as the time service may send them and as a save may hold
// them: with the Spanish (Spain) culture's lenient reading (platform/device/culture_date.hpp),
// day before month. Written always in the one shape "dd/MM/yyyy HH:mm:ss" (24-hour clock).
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace wd {

struct Fecha {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int fraccion = 0;  // 100-ns ticks within the second (a service may send a fraction)

  // Seconds since 01/01/0001 00:00:00 of the proleptic Gregorian calendar (no time zone:
  // two dates differ by their calendar distance, as the reward counts it).
  [[nodiscard]] std::int64_t seconds() const noexcept;
  [[nodiscard]] std::int64_t ticks() const noexcept { return seconds() * 10'000'000 + fraccion; }
  [[nodiscard]] static Fecha fromSeconds(std::int64_t s) noexcept;
  [[nodiscard]] static Fecha fromLocal(const std::tm& t) noexcept;
};

// Any text the culture's reader takes: "24/12/2026 18:00:00", "2026-12-24T17:00:00Z",
// "24-12-26 6:00 p. m.", "24/12/2026"... A text with an offset or "Z" reads as the phone's
// local time of that instant; a missing date part is taken from the phone's date today. A
// UTF-8 byte-order mark at the start (the encoding's mark, not the text's) is dropped first.
[[nodiscard]] std::optional<Fecha> leeFecha(std::string_view text);
// "24/12/2026 18:00:00": the game writes no other shape (a fraction of a second is dropped).
[[nodiscard]] std::string escribeFecha(const Fecha& f);

// Whole days from `desde` to `hasta`, truncated toward zero (negative when `hasta` is earlier).
[[nodiscard]] std::int64_t diasEntre(const Fecha& desde, const Fecha& hasta) noexcept;

}  // namespace wd
