// The Spanish (Spain) date reader against the .NET runtime's own readings of the same texts
// (es_es_dates.txt, made by tools/culture_dates/es_es_dates.cs under Mono), then what the
// table cannot hold: broken UTF-8, very long texts, and the runtime's wrap of an offset on the
// first day of the calendar.
#include "platform/device/culture_date.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/pinned_zone.hpp"

namespace wd::device {
namespace {

std::string utf8(char32_t c) {
  std::string o;
  if (c < 0x80) {
    o += static_cast<char>(c);
  } else if (c < 0x800) {
    o += static_cast<char>(0xC0 | (c >> 6));
    o += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    o += static_cast<char>(0xE0 | (c >> 12));
    o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    o += static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

// The table's escapes: "\\" a backslash, "\uXXXX" a UTF-16 unit (the generator writes no
// surrogates), anything else as it is.
std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 5 < s.size() && s[i + 1] == 'u') {
      out += utf8(static_cast<char32_t>(std::stoul(s.substr(i + 2, 4), nullptr, 16)));
      i += 5;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string show(const std::optional<CultureParse>& r) {
  if (!r) return "error";
  const CivilTime c = civilOf(r->ticks);
  char b[80];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%07d %s", c.year, c.month, c.day, c.hour, c.minute,
                c.second, c.fraction, r->local ? "Local" : "Unspecified");
  return b;
}

struct Row {
  std::string escaped;
  std::string text;
  std::string expected;
};

struct Table {
  CivilDate today;
  std::string zone;
  std::vector<Row> rows;
};

Table readTable() {
  Table t;
  std::ifstream in(WD_ES_ES_DATES);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("today ", 0) == 0) {
      t.today = {std::stoi(line.substr(6, 4)), std::stoi(line.substr(11, 2)), std::stoi(line.substr(14, 2))};
      continue;
    }
    if (line.rfind("tz ", 0) == 0) {
      t.zone = line.substr(3);
      continue;
    }
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    t.rows.push_back({line.substr(0, tab), unescape(line.substr(0, tab)), line.substr(tab + 1)});
  }
  return t;
}

TEST(CultureDate, ReadsEveryTextOfTheTableAsTheRuntimeDoes) {
  const Table table = readTable();
  ASSERT_GT(table.rows.size(), 1000u) << WD_ES_ES_DATES;
  ASSERT_EQ(table.zone, "Europe/Madrid") << "the table was made in another zone than the one pinned here";
  const test::PinnedZone madrid;
  int accepted = 0;
  for (const Row& row : table.rows) {
    const auto r = parseDateTimeEsEs(row.text, table.today);
    EXPECT_EQ(show(r), row.expected) << '"' << row.escaped.substr(0, 200) << '"';
    accepted += r.has_value();
  }
  // The table is worth reading only if it holds both outcomes in number.
  EXPECT_GT(accepted, 200);
  EXPECT_GT(static_cast<int>(table.rows.size()) - accepted, 200);
}

TEST(CultureDate, BrokenUtf8ReadsAsNoDate) {
  const test::PinnedZone madrid;
  const CivilDate today{2027, 1, 5};
  for (const char* bad : {"01/12/2026 18:00:00\xff",
                          "\xff"
                          "01/12/2026",
                          "01/12/2026 \xc3",
                          "01/12/\xe2\x82"
                          "2026",
                          "01/12/2026 18:00:00\xed\xa0\x80",
                          "\xc0\xaf"
                          "01/12/2026"}) {
    EXPECT_FALSE(parseDateTimeEsEs(bad, today)) << bad;
  }
  // Well-formed non-ASCII is read: a no-break space between the parts, an accented day name.
  EXPECT_EQ(show(parseDateTimeEsEs("mi\xc3\xa9rcoles, 2 de diciembre de 2026\xc2\xa0"
                                   "18:00",
                                   today)),
            "2026-12-02 18:00:00.0000000 Unspecified");
}

TEST(CultureDate, ALongTextIsReadInOnePassWithoutFailing) {
  const CivilDate today{2027, 1, 5};
  const std::string padded = std::string(1 << 20, ' ') + "01/12/2026 18:00:00" + std::string(1 << 20, '\t');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(show(parseDateTimeEsEs(padded, today)), "2026-12-01 18:00:00.0000000 Unspecified");
  EXPECT_FALSE(parseDateTimeEsEs(std::string(1 << 20, '1'), today));
  EXPECT_FALSE(parseDateTimeEsEs("01/12/2026 " + std::string(1 << 20, 'x'), today));
  std::string slashes;
  for (int i = 0; i < 200000; ++i) slashes += "1/";
  EXPECT_FALSE(parseDateTimeEsEs(slashes, today));
  // Linear: a few megabytes in well under the time a quadratic pass would take (minutes).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A zone a fixed hour east of UTC, for the calendar's first day.
struct OneHourEast final : LocalZone {
  [[nodiscard]] std::int64_t offsetAtUtc(std::int64_t) const override { return 3600 * kTicksPerSecond; }
  [[nodiscard]] std::int64_t offsetAtLocal(std::int64_t) const override { return 3600 * kTicksPerSecond; }
};

TEST(CultureDate, AnOffsetOnTheCalendarsFirstDayWrapsWithinThatDayAsTheRuntimeDoes) {
  const OneHourEast zone;
  const CivilDate today{2027, 1, 5};
  EXPECT_EQ(show(parseDateTimeEsEs("0001-01-01T00:00:00Z", today, zone)), "0001-01-01 01:00:00.0000000 Local");
  EXPECT_EQ(show(parseDateTimeEsEs("0001-01-01T00:00:00+01:00", today, zone)), "0001-01-01 00:00:00.0000000 Local");
  // 00:00 at +02:00 is 23:00 the day before in UTC: the runtime wraps it to 23:00 of the same day.
  EXPECT_EQ(show(parseDateTimeEsEs("01/01/0001 00:00:00+02:00", today, zone)), "0001-01-01 23:00:00.0000000 Local");
  EXPECT_EQ(show(parseDateTimeEsEs("2026-12-01T18:00:00Z", today, zone)), "2026-12-01 19:00:00.0000000 Local");
  EXPECT_EQ(show(parseDateTimeEsEs("31/12/9999 23:30:00Z", today, zone)), "error") << "past the calendar's end";
}

TEST(CultureDate, TicksAndCalendarFieldsConvertBothWays) {
  for (const CivilTime& c : {CivilTime{1, 1, 1, 0, 0, 0, 0}, CivilTime{2024, 2, 29, 23, 59, 59, 9999999},
                             CivilTime{1970, 1, 1, 0, 0, 0, 0}, CivilTime{9999, 12, 31, 23, 59, 59, 9999999}}) {
    const CivilTime back = civilOf(ticksOf(c));
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second, back.fraction),
              std::tie(c.year, c.month, c.day, c.hour, c.minute, c.second, c.fraction));
  }
  EXPECT_EQ(ticksOf({1970, 1, 1, 0, 0, 0, 0}), 621355968000000000);  // the runtime's Unix epoch
  EXPECT_EQ(ticksOf({9999, 12, 31, 23, 59, 59, 9999999}), kMaxTicks);
}

}  // namespace
}  // namespace wd::device
