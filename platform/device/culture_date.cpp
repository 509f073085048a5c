// The Spanish (Spain) culture's lenient date reader. It works as the runtime's does: a lexer
// turns the text into tokens (numbers with the separator after them, month and day names, time
// marks, offsets), a state machine over those tokens reaches "terminal" states that fill in the
// date or the time, and a last step fills the missing parts from today, checks the calendar
// and converts a text with an offset to local time. The state table and the order rules (day
// before month, the 1930-2029 window of two-digit years) are the culture's; its words and the
// cursor that finds them are in culture_date_text.
#include "platform/device/culture_date.hpp"

#include <array>
#include <cmath>
#include <ctime>

#include "platform/device/culture_date_text.hpp"

namespace wd::device {
namespace {

using namespace date_text;

// ---- calendar -------------------------------------------------------------------------------

[[nodiscard]] bool isLeap(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

[[nodiscard]] int daysInMonth(int y, int m) noexcept {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 01/01/0001 to the date (Howard Hinnant's days_from_civil, shifted to that epoch).
[[nodiscard]] std::int64_t dayNumber(int y, int m, int d) noexcept {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<std::int64_t>(y - era * 400);
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;
}

// 0 Sunday ... 6 Saturday; 01/01/0001 was a Monday.
[[nodiscard]] int dayOfWeek(std::int64_t ticks) noexcept { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }

constexpr int kTwoDigitYearMax = 2029;

// The calendar's reading of a year under 100: 00-29 -> 2000-2029, 30-99 -> 1930-1999.
[[nodiscard]] bool adjustYear(int year, int& out) noexcept {
  if (year < 0) return false;
  if (year < 100) year += (kTwoDigitYearMax / 100 - (year > kTwoDigitYearMax % 100 ? 1 : 0)) * 100;
  out = year;
  return true;
}

// ---- the state machine ----------------------------------------------------------------------

// Token kinds of the state machine: a number with what follows it, a month name with what
// follows it, and so on.
enum Dtt : int {
  End,
  NumEnd,
  NumAmpm,
  NumSpace,
  NumDatesep,
  NumTimesep,
  MonthEnd,
  MonthSpace,
  MonthDatesep,
  NumDatesuff,
  NumTimesuff,
  DayOfWeek,
  YearSpace,
  YearDateSep,
  YearEnd,
  TimeZone,
  Era,
  NumUTCTimeMark,
  Unk,
  NumLocalTimeMark,
};

enum Ds : int {
  BEGIN,
  N,
  NN,
  D_Nd,
  D_NN,
  D_NNd,
  D_M,
  D_MN,
  D_NM,
  D_MNd,
  D_NDS,
  D_Y,
  D_YN,
  D_YNd,
  D_YM,
  D_YMd,
  D_S,
  T_S,
  T_Nt,
  T_NNt,
  ERROR,
  DX_NN,
  DX_NNN,
  DX_MN,
  DX_NM,
  DX_MNN,
  DX_DS,
  DX_DSN,
  DX_NDS,
  DX_NNDS,
  DX_YNN,
  DX_YMN,
  DX_YN,
  DX_YM,
  TX_N,
  TX_NN,
  TX_NNN,
  TX_TS,
  DX_NNY,
};

// Next state by state (rows) and token (columns End ... NumUTCTimeMark).
constexpr Ds kStates[20][18] = {
    // End      NumEnd     NumAmPm    NumSpace   NumDSep    NumTSep    MonEnd     MonSpace   MonDSep    NumDSuff
    // NumTSuff   DayOfWeek  YearSpace  YearDSep   YearEnd    TimeZone   Era        UTCMark
    {BEGIN, ERROR, TX_N, N, D_Nd, T_Nt, ERROR, D_M, D_M, D_S, T_S, BEGIN, D_Y, D_Y, ERROR, BEGIN, BEGIN,
     ERROR},  // BEGIN
    {ERROR, DX_NN, ERROR, NN, D_NNd, ERROR, DX_NM, D_NM, D_MNd, D_NDS, ERROR, N, D_YN, D_YNd, DX_YN, N, N, ERROR},  // N
    {DX_NN, DX_NNN, TX_N, DX_NNN, ERROR, T_Nt, DX_MNN, DX_MNN, ERROR, ERROR, T_S, NN, DX_NNY, ERROR, DX_NNY, NN, NN,
     ERROR},  // NN
    {ERROR, DX_NN, ERROR, D_NN, D_NNd, ERROR, DX_NM, D_MN, D_MNd, ERROR, ERROR, D_Nd, D_YN, D_YNd, DX_YN, ERROR, D_Nd,
     ERROR},  // D_Nd
    {DX_NN, DX_NNN, TX_N, DX_NNN, ERROR, T_Nt, DX_MNN, DX_MNN, ERROR, DX_DS, T_S, D_NN, DX_NNY, ERROR, DX_NNY, ERROR,
     D_NN, ERROR},  // D_NN
    {ERROR, DX_NNN, DX_NNN, DX_NNN, ERROR, ERROR, DX_MNN, DX_MNN, ERROR, DX_DS, ERROR, D_NNd, DX_NNY, ERROR, DX_NNY,
     ERROR, D_NNd, ERROR},  // D_NNd
    {ERROR, DX_MN, ERROR, D_MN, D_MNd, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, D_M, D_YM, D_YMd, DX_YM, ERROR, D_M,
     ERROR},  // D_M
    {DX_MN, DX_MNN, DX_MNN, DX_MNN, ERROR, T_Nt, ERROR, ERROR, ERROR, DX_DS, T_S, D_MN, DX_YMN, ERROR, DX_YMN, ERROR,
     D_MN, ERROR},  // D_MN
    {DX_NM, DX_MNN, DX_MNN, DX_MNN, ERROR, T_Nt, ERROR, ERROR, ERROR, DX_DS, T_S, D_NM, DX_YMN, ERROR, DX_YMN, ERROR,
     D_NM, ERROR},  // D_NM
    {ERROR, DX_MNN, ERROR, DX_MNN, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, D_MNd, DX_YMN, ERROR, DX_YMN, ERROR,
     D_MNd, ERROR},  // D_MNd
    {DX_NDS, DX_NNDS, DX_NNDS, DX_NNDS, ERROR, T_Nt, ERROR, ERROR, ERROR, D_NDS, T_S, D_NDS, ERROR, ERROR, ERROR, ERROR,
     D_NDS, ERROR},  // D_NDS
    {ERROR, DX_YN, ERROR, D_YN, D_YNd, ERROR, DX_YM, D_YM, D_YMd, D_YM, ERROR, D_Y, ERROR, ERROR, ERROR, ERROR, D_Y,
     ERROR},  // D_Y
    {DX_YN, DX_YNN, DX_YNN, DX_YNN, ERROR, ERROR, DX_YMN, DX_YMN, ERROR, ERROR, ERROR, D_YN, ERROR, ERROR, ERROR, ERROR,
     D_YN, ERROR},  // D_YN
    {ERROR, DX_YNN, DX_YNN, DX_YNN, ERROR, ERROR, DX_YMN, DX_YMN, ERROR, ERROR, ERROR, D_YN, ERROR, ERROR, ERROR, ERROR,
     D_YN, ERROR},  // D_YNd
    {DX_YM, DX_YMN, DX_YMN, DX_YMN, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, D_YM, ERROR, ERROR, ERROR, ERROR,
     D_YM, ERROR},  // D_YM
    {ERROR, DX_YMN, DX_YMN, DX_YMN, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, D_YM, ERROR, ERROR, ERROR, ERROR,
     D_YM, ERROR},  // D_YMd
    {DX_DS, DX_DSN, TX_N, T_Nt, ERROR, T_Nt, ERROR, ERROR, ERROR, D_S, T_S, D_S, ERROR, ERROR, ERROR, ERROR, D_S,
     ERROR},  // D_S
    {TX_TS, TX_TS, TX_TS, T_Nt, D_Nd, ERROR, ERROR, ERROR, ERROR, D_S, T_S, T_S, ERROR, ERROR, ERROR, T_S, T_S,
     ERROR},  // T_S
    {ERROR, TX_NN, TX_NN, TX_NN, ERROR, T_NNt, DX_NM, D_NM, ERROR, ERROR, T_S, ERROR, ERROR, ERROR, ERROR, T_Nt, T_Nt,
     TX_NN},  // T_Nt
    {ERROR, TX_NNN, TX_NNN, TX_NNN, ERROR, ERROR, ERROR, ERROR, ERROR, ERROR, T_S, T_NNt, ERROR, ERROR, ERROR, T_NNt,
     T_NNt, TX_NNN},  // T_NNt
};

[[nodiscard]] Ds next(Ds s, Dtt t) noexcept { return kStates[s][t]; }

enum class Mark { NotSet, AM, PM };

constexpr int HaveYear = 0x1, HaveMonth = 0x2, HaveDay = 0x4, HaveHour = 0x8, HaveMinute = 0x10, HaveSecond = 0x20,
              HaveTime = 0x40, HaveDate = 0x80, TimeZoneUsed = 0x100, TimeZoneUtc = 0x200;

struct Raw {
  std::array<int, 3> num{};
  int numCount = 0;
  int month = -1;
  int year = -1;
  int dayOfWeek = -1;
  Mark timeMark = Mark::NotSet;
  double fraction = -1;
  void add(int v) { num[static_cast<std::size_t>(numCount++)] = v; }
  [[nodiscard]] int get(int i) const { return num[static_cast<std::size_t>(i)]; }
};

struct Token {
  Dtt dtt = Unk;
  int suffix = SEP_Unk;
  int num = 0;
};

struct Result {
  int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
  int era = 0;
  int flags = 0;
  std::int64_t offset = 0;  // ticks
  std::int64_t parsed = 0;
};

class Reader {
 public:
  Reader(Text text, CivilDate today, const LocalZone& zone) : str_(std::move(text)), today_(today), zone_(zone) {}

  std::optional<CultureParse> run() {
    if (str_.len == 0) return std::nullopt;
    Ds dps = BEGIN;
    bool reachedTerminal = false;
    Token tok;
    str_.getNext();
    do {
      if (!lex(dps, tok)) return std::nullopt;
      if (tok.dtt == Unk) continue;
      if (tok.suffix != SEP_Unk) {
        if (!processSuffix(tok)) return std::nullopt;
        tok.suffix = SEP_Unk;
      }
      if (tok.dtt == NumLocalTimeMark) {
        if (dps == D_YNd || dps == D_YN) return iso8601();
        return std::nullopt;
      }
      dps = next(dps, tok.dtt);
      if (dps == ERROR) return std::nullopt;
      if (dps > ERROR) {
        if (!terminal(dps)) return std::nullopt;
        reachedTerminal = true;
        dps = BEGIN;
      }
    } while (tok.dtt != End && tok.dtt != NumEnd && tok.dtt != MonthEnd);
    if (!reachedTerminal) return std::nullopt;
    if (!adjustHour(r_.hour, raw_.timeMark)) return std::nullopt;
    fillDefaults();
    if (!validTime(r_.year, r_.month, r_.day, r_.hour, r_.minute, r_.second)) return std::nullopt;
    std::int64_t t = ticksOf({r_.year, r_.month, r_.day, r_.hour, r_.minute, r_.second, 0});
    if (raw_.fraction > 0) {
      t += static_cast<std::int64_t>(std::nearbyint(raw_.fraction * static_cast<double>(kTicksPerSecond)));
      if (t > kMaxTicks) return std::nullopt;
    }
    if (raw_.dayOfWeek != -1 && raw_.dayOfWeek != dayOfWeek(t)) return std::nullopt;
    r_.parsed = t;
    return adjustZone();
  }

 private:
  // ---- the lexer ----

  bool lex(Ds dps, Token& tok) {
    tok.dtt = Unk;
    int type = 0;
    int value = 0;
    str_.regularToken(type, value);
    std::int64_t indexBefore = 0;
    char32_t charBefore = 0;
    switch (type) {
      case NumberToken:
      case YearNumberToken: {
        if (raw_.numCount == 3 || value == -1) return false;
        if (dps == T_NNt && str_.index < str_.len - 1 && str_.at(str_.index) == '.') parseFraction(raw_.fraction);
        if ((dps == T_NNt || dps == T_Nt) && str_.index < str_.len - 1 && !handleTimeZone()) return false;
        tok.num = value;
        if (type == YearNumberToken) {
          if (raw_.year != -1) return false;
          raw_.year = value;
          const int sep = str_.separatorToken(indexBefore, charBefore);
          switch (sep) {
            case SEP_End: tok.dtt = YearEnd; break;
            case SEP_Am:
            case SEP_Pm:
              // A second time mark right after a year is passed over, year and all, as the
              // runtime does (it notes a failure it never reports).
              if (raw_.timeMark != Mark::NotSet) break;
              raw_.timeMark = sep == SEP_Am ? Mark::AM : Mark::PM;
              tok.dtt = YearSpace;
              break;
            case SEP_Space: tok.dtt = YearSpace; break;
            case SEP_Date: tok.dtt = YearDateSep; break;
            case SEP_Time: return false;
            case SEP_DateOrOffset: tok.dtt = dateOrOffset(dps, YearDateSep, YearSpace, indexBefore, charBefore); break;
            default:
              if (!suffix(sep, tok)) return false;
          }
          return true;
        }
        const int sep = str_.separatorToken(indexBefore, charBefore);
        switch (sep) {
          case SEP_End:
            tok.dtt = NumEnd;
            raw_.add(tok.num);
            break;
          case SEP_Am:
          case SEP_Pm:
            if (raw_.timeMark != Mark::NotSet) break;  // passed over, as after a year
            raw_.timeMark = sep == SEP_Am ? Mark::AM : Mark::PM;
            tok.dtt = NumAmpm;
            // "1/10 5 AM": the two numbers before are a day and a month.
            if (dps == D_NN && !terminal(DX_NN)) return false;
            raw_.add(tok.num);
            if ((dps == T_NNt || dps == T_Nt) && !handleTimeZone()) return false;
            break;
          case SEP_Space:
            tok.dtt = NumSpace;
            raw_.add(tok.num);
            break;
          case SEP_Date:
            tok.dtt = NumDatesep;
            raw_.add(tok.num);
            break;
          case SEP_DateOrOffset:
            tok.dtt = dateOrOffset(dps, NumDatesep, NumSpace, indexBefore, charBefore);
            raw_.add(tok.num);
            break;
          case SEP_Time:
            tok.dtt = NumTimesep;
            raw_.add(tok.num);
            break;
          case SEP_LocalTimeMark:
            tok.dtt = NumLocalTimeMark;
            raw_.add(tok.num);
            break;
          case SEP_YearSuff:  // a two-digit year before a year suffix is read as the calendar reads it
            if (!adjustYear(value, tok.num)) return false;
            [[fallthrough]];
          default:
            if (!suffix(sep, tok)) return false;
        }
        return true;
      }
      case DayOfWeekToken:
        if (raw_.dayOfWeek != -1) return false;
        raw_.dayOfWeek = value;
        tok.dtt = DayOfWeek;
        return true;
      case MonthToken: {
        if (raw_.month != -1) return false;
        const int sep = str_.separatorToken(indexBefore, charBefore);
        switch (sep) {
          case SEP_End: tok.dtt = MonthEnd; break;
          case SEP_Space: tok.dtt = MonthSpace; break;
          case SEP_Date: tok.dtt = MonthDatesep; break;
          case SEP_DateOrOffset: tok.dtt = dateOrOffset(dps, MonthDatesep, MonthSpace, indexBefore, charBefore); break;
          default: return false;
        }
        raw_.month = value;
        return true;
      }
      case EraToken:
        r_.era = value;
        tok.dtt = Era;
        return true;
      case TimeZoneToken:
        if ((r_.flags & TimeZoneUsed) != 0) return false;
        tok.dtt = TimeZone;
        r_.flags |= TimeZoneUsed | TimeZoneUtc;
        r_.offset = 0;
        return true;
      case EndOfString: tok.dtt = End; return true;
      case DateWordToken:
      case IgnorableSymbol: return true;
      case Am:
      case Pm:
        if (raw_.timeMark != Mark::NotSet) return false;
        raw_.timeMark = value == 0 ? Mark::AM : Mark::PM;
        return true;
      default: break;  // unknown
    }
    if (isLetter(str_.current)) return false;
    if ((str_.current == '-' || str_.current == '+') && (r_.flags & TimeZoneUsed) == 0) {
      const std::int64_t before = str_.index;
      if (parseTimeZone(r_.offset)) {
        r_.flags |= TimeZoneUsed;
        return true;
      }
      str_.index = before;
    }
    return validPunctuation();
  }

  // A "-" after a part is a date separator, unless the state cannot take one there but can
  // take a plain part: then the part ends and the "-" is read again, as an offset's sign.
  Dtt dateOrOffset(Ds dps, Dtt asDate, Dtt asSpace, std::int64_t indexBefore, char32_t charBefore) {
    if (next(dps, asDate) == ERROR && next(dps, asSpace) > ERROR) {
      str_.index = indexBefore;
      str_.current = charBefore;
      return asSpace;
    }
    return asDate;
  }

  // A CJK suffix after a number ("2026年", "18時"): the number goes to that field.
  static bool suffix(int sep, Token& tok) {
    switch (sep) {
      case SEP_YearSuff:
      case SEP_MonthSuff:
      case SEP_DaySuff: tok.dtt = NumDatesuff; break;
      case SEP_HourSuff:
      case SEP_MinuteSuff:
      case SEP_SecondSuff: tok.dtt = NumTimesuff; break;
      default: return false;
    }
    tok.suffix = sep;
    return true;
  }

  // "#01/12/2026#" (one pair of hashes around the text) and NULs at the end are allowed.
  bool validPunctuation() {
    char32_t ch = str_.at(str_.index);
    if (ch == '#') {
      bool foundStart = false;
      bool foundEnd = false;
      for (std::int64_t i = 0; i < str_.len; ++i) {
        ch = str_.at(i);
        if (ch == '#') {
          if (foundStart) {
            if (foundEnd) return false;
            foundEnd = true;
          } else {
            foundStart = true;
          }
        } else if (ch == 0) {
          if (!foundEnd) return false;
        } else if (!isWhite(ch)) {
          if (!foundStart || foundEnd) return false;
        }
      }
      if (!foundEnd) return false;
      str_.getNext();
      return true;
    }
    if (ch == 0) {
      for (std::int64_t i = str_.index; i < str_.len; ++i)
        if (str_.at(i) != 0) return false;
      str_.index = str_.len;
      return true;
    }
    return false;
  }

  bool parseFraction(double& out) {
    out = 0;
    double base = 0.1;
    int digits = 0;
    while (str_.getNext() && isDigit(str_.current)) {
      out += static_cast<double>(str_.current - '0') * base;
      base *= 0.1;
      ++digits;
    }
    return digits > 0;
  }

  // "+8", "+08", "+8:00", "+08:00", "+800", "+0800" (and "-"): hours and minutes east of UTC.
  bool parseTimeZone(std::int64_t& out) {
    Cursor::Sub sub = str_.subString();
    if (sub.length != 1) return false;
    const char32_t sign = str_.at(sub.index);
    if (sign != '+' && sign != '-') return false;
    str_.consume(sub);
    sub = str_.subString();
    if (sub.kind != Cursor::Sub::Number) return false;
    int hours = 0;
    int minutes = 0;
    if (sub.length == 1 || sub.length == 2) {
      hours = sub.value;
      str_.consume(sub);
      sub = str_.subString();
      if (sub.length == 1 && str_.at(sub.index) == ':') {
        str_.consume(sub);
        sub = str_.subString();
        if (sub.kind != Cursor::Sub::Number || sub.length < 1 || sub.length > 2) return false;
        minutes = sub.value;
        str_.consume(sub);
      }
    } else if (sub.length == 3 || sub.length == 4) {
      hours = sub.value / 100;
      minutes = sub.value % 100;
      str_.consume(sub);
    } else {
      return false;
    }
    if (minutes >= 60) return false;
    out = (static_cast<std::int64_t>(hours) * 3600 + minutes * 60) * kTicksPerSecond;
    if (sign == '-') out = -out;
    return true;
  }

  // An offset after a time ("18:00-05", "18:00 +01:00").
  bool handleTimeZone() {
    if (str_.index >= str_.len - 1) return true;
    char32_t ch = str_.at(str_.index);
    std::int64_t blanks = 0;
    while (isWhite(ch) && str_.index + blanks < str_.len - 1) {
      ++blanks;
      ch = str_.at(str_.index + blanks);
    }
    if (ch != '+' && ch != '-') return true;
    str_.index += blanks;
    if ((r_.flags & TimeZoneUsed) != 0) return false;
    r_.flags |= TimeZoneUsed;
    return parseTimeZone(r_.offset);
  }

  // ---- the terminal states ----

  bool setDate(int y, int m, int d) {
    if (!isValidCivilDay(y, m, d)) return false;
    r_.year = y;
    r_.month = m;
    r_.day = d;
    return true;
  }

  bool haveDateAlready() const { return (r_.flags & HaveDate) != 0; }

  bool terminal(Ds dps) {
    bool ok = true;
    int y = 0;
    const int n1 = raw_.get(0);
    const int n2 = raw_.get(1);
    switch (dps) {
      case DX_NN:  // day and month (the culture writes "d 'de' MMMM"), this year
        if (haveDateAlready()) return false;
        ok = setDate(today_.year, n2, n1);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_NNN:  // day, month, year ("dd/MM/yyyy")
        if (haveDateAlready()) return false;
        ok = adjustYear(raw_.get(2), y) && setDate(y, n2, n1);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_MN:  // "enero 26": a month then a number is a month of a year ("MMMM 'de' yyyy")
        if (haveDateAlready()) return false;
        ok = adjustYear(n1, y) && setDate(y, raw_.month, 1);
        break;
      case DX_NM:  // "26 enero": a number then a month is a day of this year ("d 'de' MMMM")
        if (haveDateAlready()) return false;
        ok = setDate(today_.year, raw_.month, n1);
        break;
      case DX_MNN:  // a month and two numbers: day and year, else year and day
        if (haveDateAlready()) return false;
        if (adjustYear(n2, y) && isValidCivilDay(y, raw_.month, n1)) {
          ok = setDate(y, raw_.month, n1);
        } else if (adjustYear(n1, y) && isValidCivilDay(y, raw_.month, n2)) {
          ok = setDate(y, raw_.month, n2);
        } else {
          ok = false;
        }
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_DS:
      case TX_TS: break;  // the suffixes have set the fields
      case DX_YNN:        // a year and two numbers: month and day
        if (haveDateAlready()) return false;
        ok = setDate(raw_.year, n1, n2);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_NNY:  // two numbers and a year: day and month
        if (haveDateAlready()) return false;
        ok = setDate(raw_.year, n2, n1);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_YMN:
        if (haveDateAlready()) return false;
        ok = setDate(raw_.year, raw_.month, n1);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_YN:
        if (haveDateAlready()) return false;
        ok = setDate(raw_.year, n1, 1);
        if (ok) r_.flags |= HaveDate;
        break;
      case DX_YM:
        if (haveDateAlready()) return false;
        ok = setDate(raw_.year, raw_.month, 1);
        if (ok) r_.flags |= HaveDate;
        break;
      case TX_N:  // an hour alone needs its "a. m." or "p. m."
        if ((r_.flags & HaveTime) != 0 || raw_.timeMark == Mark::NotSet) return false;
        r_.hour = n1;
        r_.flags |= HaveTime;
        break;
      case TX_NN:
        if ((r_.flags & HaveTime) != 0) return false;
        r_.hour = n1;
        r_.minute = n2;
        r_.flags |= HaveTime;
        break;
      case TX_NNN:
        if ((r_.flags & HaveTime) != 0) return false;
        r_.hour = n1;
        r_.minute = n2;
        r_.second = raw_.get(2);
        r_.flags |= HaveTime;
        break;
      case DX_DSN:
        if (raw_.numCount != 1 || r_.day != -1) return false;
        r_.day = n1;
        break;
      case DX_NDS:
        if (r_.month == -1 || r_.year != -1) return false;
        if (!adjustYear(n1, r_.year)) return false;
        r_.day = 1;
        break;
      case DX_NNDS:
        ok = false;
        if ((r_.flags & HaveYear) != 0) {
          if ((r_.flags & HaveMonth) == 0 && (r_.flags & HaveDay) == 0)
            ok = adjustYear(raw_.year, r_.year) && setDate(r_.year, n1, n2);
        } else if ((r_.flags & HaveMonth) != 0) {
          if ((r_.flags & HaveYear) == 0 && (r_.flags & HaveDay) == 0)
            ok = adjustYear(n2, y) && setDate(y, r_.month, n1);
        }
        break;
      default: break;
    }
    if (!ok) return false;
    if (dps > ERROR) raw_.numCount = 0;
    return true;
  }

  // A number with a CJK suffix goes straight into its field.
  bool processSuffix(const Token& tok) {
    const auto claim = [this](int flag) {
      if ((r_.flags & flag) != 0) return false;
      r_.flags |= flag;
      return true;
    };
    switch (tok.suffix) {
      case SEP_YearSuff:
        if (!claim(HaveYear)) return false;
        r_.year = raw_.year = tok.num;
        break;
      case SEP_MonthSuff:
        if (!claim(HaveMonth)) return false;
        r_.month = raw_.month = tok.num;
        break;
      case SEP_DaySuff:
        if (!claim(HaveDay)) return false;
        r_.day = tok.num;
        break;
      case SEP_HourSuff:
        if (!claim(HaveHour)) return false;
        r_.hour = tok.num;
        break;
      case SEP_MinuteSuff:
        if (!claim(HaveMinute)) return false;
        r_.minute = tok.num;
        break;
      case SEP_SecondSuff:
        if (!claim(HaveSecond)) return false;
        r_.second = tok.num;
        break;
      default: break;
    }
    return true;
  }

  static bool adjustHour(int& hour, Mark mark) {
    if (mark == Mark::AM) {
      if (hour < 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
    } else if (mark == Mark::PM) {
      if (hour < 0 || hour > 23) return false;
      if (hour < 12) hour += 12;
    }
    return true;
  }

  // A missing year, month or day: today's date for a time alone, else this year, January, 1st.
  void fillDefaults() {
    if (r_.year != -1 && r_.month != -1 && r_.day != -1) return;
    if (r_.month == -1 && r_.day == -1) {
      if (r_.year == -1) {
        r_.year = today_.year;
        r_.month = today_.month;
        r_.day = today_.day;
      } else {
        r_.month = 1;
        r_.day = 1;
      }
      return;
    }
    if (r_.year == -1) r_.year = today_.year;
    if (r_.month == -1) r_.month = 1;
    if (r_.day == -1) r_.day = 1;
  }

  static bool validTime(int y, int m, int d, int h, int mi, int s) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && s >= 0 && s < 60;
  }

  bool parseDigits(int n, int& out) {
    out = 0;
    const std::int64_t start = str_.index;
    int count = 0;
    while (count < n) {
      if (!str_.getNextDigit()) {
        --str_.index;
        break;
      }
      out = out * 10 + static_cast<int>(str_.at(str_.index) - '0');
      ++count;
    }
    if (count < n) {
      str_.index = start;
      return false;
    }
    return true;
  }

  // "yyyy-MM-ddTHH:mm[:ss[.fff]][Z|offset]", once the date and the "T" have been read.
  std::optional<CultureParse> iso8601() {
    --str_.index;
    int hour = 0;
    int minute = 0;
    int second = 0;
    double part = 0;
    str_.skipWhiteSpaces();
    if (!parseDigits(2, hour)) return std::nullopt;
    str_.skipWhiteSpaces();
    if (!str_.match(':')) return std::nullopt;
    str_.skipWhiteSpaces();
    if (!parseDigits(2, minute)) return std::nullopt;
    str_.skipWhiteSpaces();
    if (str_.match(':')) {
      str_.skipWhiteSpaces();
      if (!parseDigits(2, second)) return std::nullopt;
      if (str_.match('.')) {
        if (!parseFraction(part)) return std::nullopt;
        --str_.index;
      }
      str_.skipWhiteSpaces();
    }
    if (str_.getNext()) {
      const char32_t ch = str_.at(str_.index);
      if (ch == '+' || ch == '-') {
        r_.flags |= TimeZoneUsed;
        if (!parseTimeZone(r_.offset)) return std::nullopt;
      } else if (ch == 'Z' || ch == 'z') {
        r_.flags |= TimeZoneUsed | TimeZoneUtc;
        r_.offset = 0;
      } else {
        --str_.index;
      }
      str_.skipWhiteSpaces();
      if (str_.match('#')) {
        if (!validPunctuation()) return std::nullopt;
        str_.skipWhiteSpaces();
      }
      if (str_.match(U'\0')) {
        if (!validPunctuation()) return std::nullopt;
      }
      if (str_.getNext()) return std::nullopt;
    }
    if (!validTime(raw_.year, raw_.get(0), raw_.get(1), hour, minute, second)) return std::nullopt;
    std::int64_t t = ticksOf({raw_.year, raw_.get(0), raw_.get(1), hour, minute, second, 0});
    t += static_cast<std::int64_t>(std::nearbyint(part * static_cast<double>(kTicksPerSecond)));
    if (t > kMaxTicks) return std::nullopt;
    r_.parsed = t;
    return adjustZone();
  }

  // A text with an offset or "Z" names an instant: it reads as that instant's local time.
  std::optional<CultureParse> adjustZone() {
    if ((r_.flags & TimeZoneUsed) == 0) return CultureParse{r_.parsed, false};
    constexpr std::int64_t kMaxOffset = 14 * 3600 * kTicksPerSecond;
    if (r_.offset < -kMaxOffset || r_.offset > kMaxOffset) return std::nullopt;
    std::int64_t t = r_.parsed;
    if (t < kTicksPerDay) {
      t -= r_.offset;
      t += zone_.offsetAtLocal(r_.parsed);
      if (t < 0) t += kTicksPerDay;
    } else {
      t -= r_.offset;
      if (t < 0 || t > kMaxTicks) {
        t += zone_.offsetAtLocal(r_.parsed);
      } else {
        t += zone_.offsetAtUtc(t);
      }
    }
    if (t < 0 || t > kMaxTicks) return std::nullopt;
    return CultureParse{t, true};
  }

  Cursor str_;
  CivilDate today_;
  const LocalZone& zone_;
  Raw raw_;
  Result r_;
};

// ---- the process's time zone ----------------------------------------------------------------

constexpr std::int64_t kUnixEpochSeconds = 62'135'596'800;  // 01/01/1970 in seconds since 01/01/0001

class SystemZone final : public LocalZone {
 public:
  [[nodiscard]] std::int64_t offsetAtUtc(std::int64_t utcTicks) const override {
    const std::time_t t = static_cast<std::time_t>(utcTicks / kTicksPerSecond - kUnixEpochSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
  }
  // The offset in force at a local clock reading: the offset at the instant the reading would
  // be if it were UTC, corrected once.
  [[nodiscard]] std::int64_t offsetAtLocal(std::int64_t localTicks) const override {
    const std::int64_t guess = offsetAtUtc(localTicks);
    return offsetAtUtc(localTicks - guess);
  }
};

}  // namespace

bool isValidCivilDay(int year, int month, int day) noexcept {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::int64_t ticksOf(const CivilTime& t) noexcept {
  return dayNumber(t.year, t.month, t.day) * kTicksPerDay +
         (t.hour * 3600LL + t.minute * 60LL + t.second) * kTicksPerSecond + t.fraction;
}

CivilTime civilOf(std::int64_t ticks) noexcept {
  const std::int64_t days = ticks / kTicksPerDay;
  const std::int64_t rest = ticks % kTicksPerDay;
  const std::int64_t z = days + 306;  // civil_from_days, from the algorithm's epoch 0000-03-01
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilTime c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
  const std::int64_t secs = rest / kTicksPerSecond;
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  c.fraction = static_cast<int>(rest % kTicksPerSecond);
  return c;
}

const LocalZone& systemZone() noexcept {
  static const SystemZone zone;
  return zone;
}

std::optional<CultureParse> parseDateTimeEsEs(std::string_view text, CivilDate today, const LocalZone& zone) {
  return Reader(decodeUtf8(text), today, zone).run();
}

}  // namespace wd::device
