// The reward's dates: the strict "dd/MM/yyyy HH:mm:ss" reader, the writer, and whole days.
#include "menu/fecha.hpp"

#include <gtest/gtest.h>

namespace wd {
namespace {

TEST(Fecha, ReadsTheShapeTheServiceSendsDayBeforeMonth) {
  const auto f = leeFecha("03/11/2026 07:05:09");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->day, 3);
  EXPECT_EQ(f->month, 11);
  EXPECT_EQ(f->year, 2026);
  EXPECT_EQ(f->hour, 7);
  EXPECT_EQ(f->minute, 5);
  EXPECT_EQ(f->second, 9);
  // Whitespace around the date is trimmed before the strict match: one leading space and a closing
  // CR LF both pass. 29 February is accepted here because 2024 is a leap year.
  EXPECT_TRUE(leeFecha(" 29/02/2024 23:59:59\r\n")) << "a server's trailing newline";
}

TEST(Fecha, RefusesAnythingElse) {
  // Each string breaks one rule: field width, separator, missing seconds, trailing text, then
  // calendar and clock ranges. 1900 divides by 100 but not by 400, so it has no 29 February. The
  // last two put a sign and a non-ASCII byte where a digit belongs.
  for (const char* bad : {"", "hello", "3/11/2026 07:05:09", "03/11/26 07:05:09", "03-11-2026 07:05:09",
                          "03/11/2026 7:05:09", "03/11/2026T07:05:09", "03/11/2026 07:05", "03/11/2026 07:05:09 x",
                          "31/04/2026 10:00:00", "29/02/2025 10:00:00", "29/02/1900 10:00:00", "00/01/2026 10:00:00",
                          "01/13/2026 10:00:00", "01/00/2026 10:00:00", "01/01/0000 10:00:00", "01/01/2026 24:00:00",
                          "01/01/2026 10:60:00", "01/01/2026 10:00:60", "+1/01/2026 10:00:00", "01/01/2026 10:00:0\xd9"}) {
    EXPECT_FALSE(leeFecha(bad)) << '"' << bad << '"';
  }
}

TEST(Fecha, WritesWhatItReadsAndCountsWholeDaysTowardZero) {
  for (const char* text : {"01/01/0001 00:00:00", "29/02/2024 12:30:45", "31/12/9999 23:59:59"})
    EXPECT_EQ(escribeFecha(*leeFecha(text)), text);
  struct Case {
    const char* desde;
    const char* hasta;
    std::int64_t days;
  };
  // Only full 24-hour spans count, whatever midnights lie between, and the remainder is dropped
  // toward zero in both directions. The last row is 26 * 365 = 9490 plus the 7 leap days of 2000
  // to 2024, giving 9497.
  const Case cases[] = {
      {"01/12/2026 18:00:00", "02/12/2026 17:59:59", 0},
      {"01/12/2026 18:00:00", "02/12/2026 18:00:00", 1},
      {"28/02/2024 10:00:00", "01/03/2024 10:00:00", 2},   // through a leap day
      {"31/12/2026 23:59:59", "01/01/2027 00:00:00", 0},
      {"02/12/2026 18:00:00", "01/12/2026 18:00:01", 0},   // less than a day back: zero, not -1
      {"02/12/2026 18:00:00", "01/12/2026 18:00:00", -1},
      {"01/01/2000 00:00:00", "01/01/2026 00:00:00", 9497},
  };
  for (const Case& c : cases)
    EXPECT_EQ(diasEntre(*leeFecha(c.desde), *leeFecha(c.hasta)), c.days) << c.desde << " -> " << c.hasta;
}

TEST(Fecha, SecondsRoundTripThroughTheCalendar) {
  const Fecha f = *leeFecha("01/03/2024 00:00:00");
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(f.seconds() - 1)), "29/02/2024 23:59:59");
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(f.seconds() - 86400)), "29/02/2024 00:00:00");
  // Second 0 is the first moment of year 1, the earliest year the reader takes.
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(0)), "01/01/0001 00:00:00");
}

}  // namespace
}  // namespace wd
