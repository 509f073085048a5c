// The culture's words and the cursor of the date reader (platform/device/culture_date_text.hpp).
#include "platform/device/culture_date_text.hpp"

#include <algorithm>
#include <array>

namespace wd::device::date_text {
namespace {

// Compares code point by code point from `at`. The bounds test comes first, so a word that would
// run past the end of the text is a plain mismatch and s[at + i] stays in range.
[[nodiscard]] bool equalIgnoreCase(const Text& s, std::size_t at, const Text& w) noexcept {
  if (at + w.size() > s.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (s[at + i] != w[i] && toLower(s[at + i]) != toLower(w[i])) return false;
  return true;
}

template <std::size_t N>
using Names = std::array<const char32_t*, N>;
constexpr Names<12> kMonths{U"enero", U"febrero", U"marzo",      U"abril",   U"mayo",      U"junio",
                            U"julio", U"agosto",  U"septiembre", U"octubre", U"noviembre", U"diciembre"};
constexpr Names<12> kMonthsAbbr{U"ene.", U"feb.", U"mar.",  U"abr.", U"may.", U"jun.",
                                U"jul.", U"ago.", U"sept.", U"oct.", U"nov.", U"dic."};
constexpr Names<7> kDays{U"domingo", U"lunes", U"martes", U"mi\u00E9rcoles", U"jueves", U"viernes", U"s\u00E1bado"};
// "mar." is also the abbreviation of marzo. The months are added first and add() keeps the earlier
// meaning, so "mar." reads as month 3 and not as Tuesday.
constexpr Names<7> kDaysAbbr{U"dom.", U"lun.", U"mar.", U"mi\u00E9.", U"jue.", U"vie.", U"s\u00E1b."};
constexpr Names<12> kEnMonths{U"January", U"February", U"March",     U"April",   U"May",      U"June",
                              U"July",    U"August",   U"September", U"October", U"November", U"December"};
constexpr Names<12> kEnMonthsAbbr{U"Jan", U"Feb", U"Mar", U"Apr", U"May", U"Jun",
                                  U"Jul", U"Aug", U"Sep", U"Oct", U"Nov", U"Dec"};
constexpr Names<7> kEnDays{U"Sunday", U"Monday", U"Tuesday", U"Wednesday", U"Thursday", U"Friday", U"Saturday"};
constexpr Names<7> kEnDaysAbbr{U"Sun", U"Mon", U"Tue", U"Wed", U"Thu", U"Fri", U"Sat"};

}  // namespace

// A coarse range table rather than full Unicode data. Words::match uses it to find word edges, so
// a character counted as a letter here stops a word from ending just before it.
bool isLetter(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x250 && c <= 0x2AF) return true;
  if (c >= 0x370 && c <= 0x3FF) return c != 0x375 && c != 0x37E && c != 0x384 && c != 0x385 && c != 0x387;
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);
  if (c >= 0x5D0 && c <= 0x5EA) return true;
  if (c >= 0x620 && c <= 0x64A) return true;
  if (c >= 0x1E00 && c <= 0x1FFF) return true;
  if (c >= 0x3041 && c <= 0x3096) return true;
  if (c >= 0x30A1 && c <= 0x30FA) return true;
  if (c >= 0x3400 && c <= 0x4DBF) return true;
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  if (c >= 0xAC00 && c <= 0xD7A3) return true;
  if (c >= 0xFF21 && c <= 0xFF3A) return true;
  if (c >= 0xFF41 && c <= 0xFF5A) return true;
  return false;
}

char32_t toLower(char32_t c) noexcept {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Covers the accented capitals, so É (0xC9) becomes é (0xE9) and "MIÉRCOLES" matches. 0xD7 is
  // the multiplication sign and has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F && c % 2 == 0) return c + 1;  // close enough for Latin Extended-A
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

// Never fails: malformed input becomes U+FFFD and decoding goes on. Each pass consumes at least
// one byte, so the loop ends and the reserved size is enough.
Text decodeUtf8(std::string_view s) {
  Text out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only start overlong forms, so they fall to the last branch with stray
    // continuation bytes and leads above 0xF4. Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9, é.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    for (; j < s.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
      const auto n = static_cast<unsigned char>(s[j]);
      // Stops on the offending byte without consuming it, so E2 82 41 yields one U+FFFD and then
      // "A".
      if ((n & 0xC0) != 0x80) break;
      c = (c << 6) | (n & 0x3F);
    }
    // Refuses sequences cut short, overlong forms (E0 80 80 gives 0, below the 0x800 minimum),
    // values past the Unicode range and surrogates.
    if (j != i + 1 + static_cast<std::size_t>(extra) || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i = std::max(j, i + 1);
      continue;
    }
    out.push_back(c);
    i = j;
  }
  return out;
}

// The order of the calls matters: when a text is added twice, add() keeps the first meaning, so
// the Spanish words take precedence over the invariant ones below.
Words::Words() {
  add(U",", IgnorableSymbol, 0);
  add(U".", IgnorableSymbol, 0);
  add(U":", SEP_Time, 0);
  // Carries a separator type and a regular type together, so the same word is found under either
  // mask; tokenize() then keeps only the half that was asked for.
  add(U"a. m.", SEP_Am | Am, 0);
  add(U"p. m.", SEP_Pm | Pm, 1);
  add(U"\u5E74", SEP_YearSuff, 0);  // the CJK suffixes every culture's reader knows
  add(U"\uB144", SEP_YearSuff, 0);
  add(U"\u6708", SEP_MonthSuff, 0);
  add(U"\uC6D4", SEP_MonthSuff, 0);
  add(U"\u65E5", SEP_DaySuff, 0);
  add(U"\uC77C", SEP_DaySuff, 0);
  add(U"\u6642", SEP_HourSuff, 0);
  add(U"\u65F6", SEP_HourSuff, 0);
  add(U"\u5206", SEP_MinuteSuff, 0);
  add(U"\u79D2", SEP_SecondSuff, 0);
  add(U"-", SEP_DateOrOffset, 0);
  add(U"de", DateWordToken, 0);  // "1 de diciembre de 2026"
  add(U"/", SEP_Date, 0);
  names(kMonths, kMonthsAbbr, MonthToken, 1);
  names(kDays, kDaysAbbr, DayOfWeekToken, 0);
  add(U"A.D.", EraToken, 1);
  add(U"AD", EraToken, 1);
  // The invariant culture's words, which every culture's reader also takes.
  add(U"AM", SEP_Am | Am, 0);
  add(U"PM", SEP_Pm | Pm, 1);
  names(kEnMonths, kEnMonthsAbbr, MonthToken, 1);
  names(kEnDays, kEnDaysAbbr, DayOfWeekToken, 0);
  add(U"AD", EraToken, 1);
  add(U"T", SEP_LocalTimeMark, 0);
  add(U"GMT", TimeZoneToken, 0);
  add(U"Z", TimeZoneToken, 0);
  add(U"/", SEP_Date, 0);
  add(U":", SEP_Time, 0);
  // Longest first, because match() returns the first fit. For "mar. 2026" the four-character
  // "mar." must be tried before the English "Mar", which would also fit and leave the dot unread.
  std::stable_sort(words_.begin(), words_.end(),
                   [](const Word& a, const Word& b) { return a.text.size() > b.text.size(); });
}

// `at` must be inside the text: s[at] is read at once, and s.size() - at would wrap around if it
// were past the end.
const Word* Words::match(const Text& s, std::size_t at, int mask) const noexcept {
  const bool letter = isLetter(s[at]);
  for (const Word& w : words_) {
    if ((w.type & mask) == 0 || w.text.size() > s.size() - at) continue;
    // A word that starts with a letter must not be followed by another one. "T" matches in
    // "T10:00" but not at the start of "Tue". The search continues after a refusal, since a
    // shorter word may still end at a proper edge.
    if (letter) {
      const std::size_t next = at + w.text.size();
      if (next < s.size() && isLetter(s[next])) continue;
    }
    if (equalIgnoreCase(s, at, w.text)) return &w;
  }
  return nullptr;
}

// Each full name then its abbreviation, valued from `first` (January 1, Sunday 0).
template <std::size_t N>
void Words::names(const Names<N>& full, const Names<N>& abbr, int type, int first) {
  for (std::size_t i = 0; i < N; ++i) {
    add(full[i], type, static_cast<int>(i) + first);
    add(abbr[i], type, static_cast<int>(i) + first);
  }
}

// Keeps one entry per text, ignoring case. A repeat can only fill a half, regular or separator,
// that the entry lacks; otherwise it is dropped, as with the second "AD" or "May" as its own
// abbreviation.
void Words::add(const char32_t* text, int type, int value) {
  const Text t(text);
  for (Word& w : words_) {
    if (w.text.size() != t.size() || !equalIgnoreCase(t, 0, w.text)) continue;
    const bool gainsRegular = (w.type & RegularMask) == 0 && (type & RegularMask) != 0;
    const bool gainsSeparator = (w.type & SeparatorMask) == 0 && (type & SeparatorMask) != 0;
    if (gainsRegular || gainsSeparator) {
      w.type |= type;
      // Both halves share this one value, so a nonzero value from the added half replaces the
      // earlier one.
      if (value != 0) w.value = value;
    }
    return;
  }
  words_.push_back({t, type, value});
}

// Built on first use and const from then on, so the pointers match() hands out stay valid while
// the table lives.
const Words& words() {
  static const Words w;
  return w;
}

// On failure the cursor does not move and the outputs are UnknownToken and 0. The cursor must be
// before the end of the text, as match() requires.
bool Cursor::tokenize(int mask, int& type, int& value) {
  type = UnknownToken;
  value = 0;
  const Word* w = words().match(chars, static_cast<std::size_t>(index), mask);
  if (!w) return false;
  type = w->type & mask;
  value = w->value;
  advance(static_cast<std::int64_t>(w->text.size()));
  return true;
}

// Reads a number or a word after optional blanks. It relies on `current` being the character at
// `index`; when a scan reaches the end, `current` keeps the last character, so `index` has to be
// tested against `len` first.
void Cursor::regularToken(int& type, int& value) {
  value = 0;
  if (index >= len) {
    type = EndOfString;
    return;
  }
  type = UnknownToken;
  for (;;) {
    if (isDigit(current)) {
      value = static_cast<int>(current - '0');
      const std::int64_t start = index;
      while (++index < len) {
        current = at(index);
        if (!isDigit(current)) break;
        // Digits beyond the limit are still consumed but no longer added, which bounds the value;
        // the overlong run is then reported as -1.
        if (index - start < kMaxNumberDigits) value = value * 10 + static_cast<int>(current - '0');
      }
      if (index - start > kMaxNumberDigits) {
        type = NumberToken;
        value = -1;
      } else {
        // The digit count decides, not the value: "26" is a NumberToken, while "026" and "2026"
        // are YearNumberTokens.
        type = index - start < 3 ? NumberToken : YearNumberToken;
      }
      return;
    }
    if (isWhite(current)) {
      while (++index < len) {
        current = at(index);
        if (!isWhite(current)) break;
      }
      if (index >= len) {
        type = EndOfString;
        return;
      }
      continue;
    }
    // The result can be ignored, because a failed lookup already leaves UnknownToken in `type`.
    tokenize(RegularMask, type, value);
    return;
  }
}

// Hands back the position and character from before the blanks, so the caller can return to them.
int Cursor::separatorToken(std::int64_t& indexBefore, char32_t& charBefore) {
  indexBefore = index;
  charBefore = current;
  if (!skipWhiteSpaceCurrent()) return SEP_End;
  if (isDigit(current)) return SEP_Space;
  int type = 0;
  int value = 0;
  // A word that is no separator stays unread: in "1 dic. 2026" the call after "1" gives SEP_Space
  // and leaves the cursor on "dic." for regularToken().
  if (!tokenize(SeparatorMask, type, value)) type = SEP_Space;
  return type;
}

// Looks ahead without moving the cursor. It takes a whole run of digits or exactly one other
// character: "12:30" gives Number, length 2, value 12, and at the colon it gives Other, length 1.
Cursor::Sub Cursor::subString() const {
  Sub sub;
  sub.index = index;
  while (index + sub.length < len) {
    const char32_t ch = at(index + sub.length);
    const Sub::Kind k = isDigit(ch) ? Sub::Number : Sub::Other;
    if (sub.length == 0) {
      sub.kind = k;
    } else if (sub.kind != k) {
      break;
    }
    ++sub.length;
    if (k != Sub::Number) break;
    // Tested before the digit is added, so `value` never takes in more than kMaxNumberDigits
    // digits.
    if (sub.length > kMaxNumberDigits) {
      sub.kind = Sub::Invalid;
      return sub;
    }
    sub.value = sub.value * 10 + static_cast<int>(ch - '0');
  }
  if (sub.length == 0) sub.kind = Sub::End;
  return sub;
}

}  // namespace wd::device::date_text
