// The reward's dates: read as the Spanish (Spain) culture reads them (the reader's full table
// is tests/platform/device/culture_date_test.cpp), written in one shape, and whole days.
#include "menu/fecha.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/device/device.hpp"
#include "tests/support/pinned_zone.hpp"

namespace wd {
namespace {

// Local time is Madrid's and the phone's clock reads 05/01/2027 12:00 (for a time alone).
class FechaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::Device d;
    d.dataFolder = std::filesystem::temp_directory_path();
    // 05/01/2027 11:00:00 UTC
    d.clock = std::make_shared<device::FixedClock>(std::chrono::system_clock::from_time_t(1799146800));
    device::configure(d);
  }
  void TearDown() override { device::reset(); }
  test::PinnedZone madrid;
};

std::string read(const std::string& text) {
  const auto f = leeFecha(text);
  return f ? escribeFecha(*f) : "no date";
}

TEST_F(FechaTest, ReadsTheShapesATimeServiceMaySendDayBeforeMonth) {
  ASSERT_EQ(escribeFecha(Fecha::fromLocal(device::localTime(device::now()))), "05/01/2027 12:00:00");
  const auto f = leeFecha("03/11/2026 07:05:09");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->day, 3);
  EXPECT_EQ(f->month, 11);
  EXPECT_EQ(f->year, 2026);
  EXPECT_EQ(f->hour, 7);
  EXPECT_EQ(f->minute, 5);
  EXPECT_EQ(f->second, 9);
  struct Case {
    const char* text;
    const char* reads;
  };
  const Case cases[] = {
      {"01/12/2026 18:00:00", "01/12/2026 18:00:00"},
      {" 29/02/2024 23:59:59\r\n", "29/02/2024 23:59:59"},     // a server's newline
      {"2026-12-01T18:00:00", "01/12/2026 18:00:00"},          // ISO 8601 without a zone
      {"2026-12-01T18:00:00Z", "01/12/2026 19:00:00"},         // UTC, read as Madrid's winter time
      {"2026-07-01T18:00:00Z", "01/07/2026 20:00:00"},         // and summer time
      {"2026-12-01 18:00:00Z", "01/12/2026 19:00:00"},         // without the T
      {"2026-12-01T18:00:00.5-05:00", "02/12/2026 00:00:00"},  // an offset and a fraction
      {"01/12/2026 18:00:00 +01:00", "01/12/2026 18:00:00"},
      {"1/2/2026 6:05:09", "01/02/2026 06:05:09"},          // no leading zeros
      {"01/12/2026 18:00", "01/12/2026 18:00:00"},          // no seconds
      {"01/12/2026", "01/12/2026 00:00:00"},                // a date alone
      {"18:30", "05/01/2027 18:30:00"},                     // a time alone: today
      {"01/12/26 18:00:00", "01/12/2026 18:00:00"},         // two-digit years: 00-29 ...
      {"01/12/30 18:00:00", "01/12/1930 18:00:00"},         // ... and 30-99
      {"01-12-2026 18:00:00", "01/12/2026 18:00:00"},       // dashes
      {"01/12/2026 6:00:00 p. m.", "01/12/2026 18:00:00"},  // the 12-hour clock
      {"01/12/2026 12:00:00 AM", "01/12/2026 00:00:00"},
      {"martes, 1 de diciembre de 2026 18:00:00", "01/12/2026 18:00:00"},
      {"Tue, 01 Dec 2026 18:00:00 GMT", "01/12/2026 19:00:00"},
      {"\xEF\xBB\xBF"
       "01/12/2026 18:00:00",
       "01/12/2026 18:00:00"},  // a byte-order mark
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.reads) << c.text;
}

TEST_F(FechaTest, RefusesWhatTheCultureRefuses) {
  for (const char* bad : {"",
                          " ",
                          "hello",
                          "<html>nope</html>",
                          "12/31/2026 18:00:00",
                          "31/04/2026 10:00:00",
                          "29/02/2025 10:00:00",
                          "30/02/2024 10:00:00",
                          "00/01/2026 10:00:00",
                          "01/13/2026 10:00:00",
                          "01/01/0000 10:00:00",
                          "01/01/2026 24:00:00",
                          "24:00",
                          "01/01/2026 10:60:00",
                          "01/01/2026 10:00:60",
                          "03/11/2026 07:05:09 x",
                          "03/11/2026T07:05:09",
                          "1 ene 2026",
                          "lunes, 1 de diciembre de 2026",
                          "2026-12-01T18:00:00+15:00",
                          "31/12/9999 23:59:59Z",
                          "01/01/2026 10:00:0\xd9",
                          "01/12/2026\xff",
                          "\xEF\xBB\xBF\xEF\xBB\xBF"
                          "01/12/2026",
                          "01/12/2026 \xEF\xBB\xBF"}) {
    EXPECT_EQ(read(bad), "no date") << '"' << bad << '"';
  }
}

TEST_F(FechaTest, WritesOneShapeAndCountsWholeDaysTowardZero) {
  for (const char* text : {"01/01/0001 00:00:00", "29/02/2024 12:30:45", "31/12/9999 23:59:59"})
    EXPECT_EQ(escribeFecha(*leeFecha(text)), text);
  EXPECT_EQ(escribeFecha(*leeFecha("2026-12-01T18:00:00.75Z")), "01/12/2026 19:00:00") << "the fraction is not written";
  struct Case {
    const char* desde;
    const char* hasta;
    std::int64_t days;
  };
  const Case cases[] = {
      {"01/12/2026 18:00:00", "02/12/2026 17:59:59", 0},
      {"01/12/2026 18:00:00", "02/12/2026 18:00:00", 1},
      {"28/02/2024 10:00:00", "01/03/2024 10:00:00", 2},  // through a leap day
      {"31/12/2026 23:59:59", "01/01/2027 00:00:00", 0},
      {"02/12/2026 18:00:00", "01/12/2026 18:00:01", 0},  // less than a day back: zero, not -1
      {"02/12/2026 18:00:00", "01/12/2026 18:00:00", -1},
      {"01/01/2000 00:00:00", "01/01/2026 00:00:00", 9497},
      // A fraction of a second counts: a day less a tick is no day.
      {"01/12/2026 18:00:00.5", "2026-12-02T17:00:00.4999999Z", 0},
      {"01/12/2026 18:00:00.5", "2026-12-02T17:00:00.5Z", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(diasEntre(*leeFecha(c.desde), *leeFecha(c.hasta)), c.days) << c.desde << " -> " << c.hasta;
}

TEST_F(FechaTest, SecondsRoundTripThroughTheCalendar) {
  const Fecha f = *leeFecha("01/03/2024 00:00:00");
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(f.seconds() - 1)), "29/02/2024 23:59:59");
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(f.seconds() - 86400)), "29/02/2024 00:00:00");
  EXPECT_EQ(escribeFecha(Fecha::fromSeconds(0)), "01/01/0001 00:00:00");
}

}  // namespace
}  // namespace wd
