#pragma once
// A decimal number read from text as std::from_chars reads it: the whole text, no spaces, no
// hexadecimal, always '.' as the decimal point. (The web toolchain's libc++ 13 has from_chars
// for integers only.)
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace wd {

[[nodiscard]] inline std::optional<double> parseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+' || c == 'i' || c == 'n' ||
          c == 'f' || c == 'a' || c == 't' || c == 'y'))
      return std::nullopt;  // spaces, hexadecimal and the rest strtod would also take
  if (text.front() == '+') return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace wd
