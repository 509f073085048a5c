#pragma once
// Small helpers for the line-based asset files (sprites, palette, font).
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/decimal.hpp"

namespace wd::gfx {

// Calls fn(line) for every line, without the line break (\n or \r\n).
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    if (end == text.size()) break;
    start = end + 1;
  }
}

[[nodiscard]] inline std::string_view trim(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whitespace-separated tokens. A '#' that starts the line, or follows whitespace and is
// followed by whitespace or the end of the line, starts a comment; "#ff0000" is a token.
[[nodiscard]] inline std::vector<std::string_view> tokenize(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '#' && (out.empty() || i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) {
      break;
    }
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

[[nodiscard]] inline std::optional<float> parseFloat(std::string_view s) noexcept {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const std::optional<double> read = parseDecimal(s);
  if (!read) return std::nullopt;
  const double value = *read;
  if (!(value == value) || value > 1e7 || value < -1e7) return std::nullopt;  // NaN, absurd sizes
  return static_cast<float>(value);
}

[[nodiscard]] inline std::optional<int> parseInt(std::string_view s) noexcept {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

}  // namespace wd::gfx
