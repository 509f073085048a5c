#pragma once
// The words of the Spanish (Spain) culture's date reader and the cursor that finds them in a
// text: a part of platform/device/culture_date.cpp, apart so that each half reads on its own.
// Only that reader uses it.
#include <cstddef>
#include <cstdint>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wd::device::date_text {

using Text = std::u32string;

// The runtime's white space: the Unicode space separators and the control blanks.
[[nodiscard]] inline bool isWhite(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
[[nodiscard]] inline bool isDigit(char32_t c) noexcept { return c >= '0' && c <= '9'; }
// Letters, by the blocks a date text could plausibly hold (Latin, Greek, Cyrillic, Hebrew,
// Arabic, the CJK scripts); anything else counts as a symbol.
[[nodiscard]] bool isLetter(char32_t c) noexcept;
[[nodiscard]] char32_t toLower(char32_t c) noexcept;
// UTF-8 to code points; a broken sequence reads as U+FFFD.
[[nodiscard]] Text decodeUtf8(std::string_view s);

// The runtime's token kinds: "regular" kinds in the low byte, "separator" kinds in the next.
enum Tok : int {
  NumberToken = 1,
  YearNumberToken = 2,
  Am = 3,
  Pm = 4,
  MonthToken = 5,
  EndOfString = 6,
  DayOfWeekToken = 7,
  TimeZoneToken = 8,
  EraToken = 9,
  DateWordToken = 10,
  UnknownToken = 11,
  IgnorableSymbol = 15,
  RegularMask = 0xFF,

  SEP_Unk = 0x100,
  SEP_End = 0x200,
  SEP_Space = 0x300,
  SEP_Am = 0x400,
  SEP_Pm = 0x500,
  SEP_Date = 0x600,
  SEP_Time = 0x700,
  SEP_YearSuff = 0x800,
  SEP_MonthSuff = 0x900,
  SEP_DaySuff = 0xA00,
  SEP_HourSuff = 0xB00,
  SEP_MinuteSuff = 0xC00,
  SEP_SecondSuff = 0xD00,
  SEP_LocalTimeMark = 0xE00,
  SEP_DateOrOffset = 0xF00,
  SeparatorMask = 0xFF00,
};

struct Word {
  Text text;
  int type;
  int value;
};

// The culture's words, longest first (so "diciembre" wins over "dic." and "Tue" over "T"). A
// word seen again with another kind (a regular and a separator reading) gains that kind; a
// second regular reading is dropped ("mar." is March, never Tuesday).
class Words {
 public:
  Words();
  // The longest word of the kinds in `mask` at `at`; a word that starts with a letter must not
  // be followed by one.
  [[nodiscard]] const Word* match(const Text& s, std::size_t at, int mask) const noexcept;

 private:
  template <std::size_t N>
  void names(const std::array<const char32_t*, N>& full, const std::array<const char32_t*, N>& abbr, int type,
             int first);
  void add(const char32_t* text, int type, int value);

  std::vector<Word> words_;
};
[[nodiscard]] const Words& words();

// Numbers longer than this are no date part.
constexpr int kMaxNumberDigits = 8;

// The text being read, with the runtime's cursor rules: `index` is the character under
// reading, `current` the last character read.
struct Cursor {
  Text chars;
  std::int64_t index = -1;
  std::int64_t len = 0;
  char32_t current = 0;

  explicit Cursor(Text v) : chars(std::move(v)), len(static_cast<std::int64_t>(chars.size())) {}

  char32_t at(std::int64_t i) const { return chars[static_cast<std::size_t>(i)]; }

  bool getNext() {
    ++index;
    if (index < len) {
      current = at(index);
      return true;
    }
    return false;
  }
  [[nodiscard]] bool atEnd() const { return index >= len; }
  void advance(std::int64_t n) {
    index += n;
    if (index < len) current = at(index);
  }
  bool match(char32_t c) {
    if (++index >= len) return false;
    if (at(index) == c) {
      current = c;
      return true;
    }
    --index;
    return false;
  }
  bool getNextDigit() {
    if (++index >= len) return false;
    return isDigit(at(index));
  }
  void skipWhiteSpaces() {
    while (index + 1 < len && isWhite(at(index + 1))) ++index;
  }
  bool skipWhiteSpaceCurrent() {
    if (index >= len) return false;
    if (!isWhite(current)) return true;
    while (++index < len) {
      current = at(index);
      if (!isWhite(current)) return true;
    }
    return false;
  }

  // A token of the kinds in `mask` at the index: advances past it.
  bool tokenize(int mask, int& type, int& value);

  // The next regular token: a number (a year from three digits), a word, or the end.
  void regularToken(int& type, int& value);

  // What follows a part (after blanks): a separator, or a plain space when none is there.
  int separatorToken(std::int64_t& indexBefore, char32_t& charBefore);

  // The run of digits (at most 8) or the one other character at the index.
  struct Sub {
    std::int64_t index = 0;
    std::int64_t length = 0;
    enum Kind { Invalid, Number, End, Other } kind = End;
    int value = 0;
  };
  [[nodiscard]] Sub subString() const;
  void consume(const Sub& sub) {
    index = sub.index + sub.length;
    if (index < len) current = at(index);
  }
};

}  // namespace wd::device::date_text
