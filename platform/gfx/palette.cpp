/*
 * Builds a table of named colours from palette text and turns the colour tokens of sprite files
 * into Color values. loadFile reads a whole file and passes it to parse, which stores each
 * well-formed line through set and logs the bad ones. parseColor then peels the suffixes off a
 * token from the right, resolves the remaining base as hex, a local character or a name in the
 * table, and applies the shade through mix.
 */
#include "platform/gfx/palette.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/gfx/text_util.hpp"

namespace wd::gfx {
Color mix(Color a, Color b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A repeated name overwrites the earlier colour, so the last line in a palette wins.
void Palette::set(std::string name, Color color) { colors_[std::move(name)] = color; }

std::optional<Color> Palette::find(std::string_view name) const {
  const auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

Palette Palette::parse(std::string_view text, std::string_view fileLabel) {
  Palette palette;
  int lineNo = 0;
  forEachLine(text, [&](std::string_view line) {
    ++lineNo;
    const auto tokens = tokenize(line);
    if (tokens.empty()) return;
    const auto color = tokens.size() == 2 ? colorFromHex(tokens[1]) : std::nullopt;
    // One-letter names are refused because parseColor sends single characters to the local lookup
    // and would never reach them here.
    if (!color || tokens[0].size() < 2) {
      std::ostringstream msg;
      msg << fileLabel << ':' << lineNo << ": expected 'name #RRGGBB' (names have two or more letters)";
      log::warn(msg.str());
      return;
    }
    palette.set(std::string(tokens[0]), *color);
  });
  return palette;
}

Palette Palette::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::warn("palette: cannot open " + file.string());
    return {};
  }
  std::ostringstream all;
  all << in.rdbuf();
  return parse(all.str(), file.string());
}

std::optional<Color> parseColor(std::string_view token, const Palette& names, const LocalColors& local,
                                std::string* problem) {
  auto fail = [&](std::string why) -> std::optional<Color> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // Split off the suffixes: base[+N|-N][%A]
  float alpha = -1;
  // Alpha is cut off first because it comes last: "red-25%50" leaves "red-25" here with alpha 0.5,
  // and the next step yields shade -0.25 and base "red".
  if (const auto pct = token.find('%'); pct != std::string_view::npos) {
    const auto a = parseFloat(token.substr(pct + 1));
    if (!a || *a < 0 || *a > 100) return fail("bad alpha in colour '" + std::string(token) + "'");
    alpha = *a / 100.0f;
    token = token.substr(0, pct);
  }
  float shade = 0;  // >0 towards white, <0 towards black
  // The search starts at index 1, so a sign in first place counts as part of the base.
  if (const auto sign = token.find_first_of("+-", 1); sign != std::string_view::npos) {
    const auto n = parseFloat(token.substr(sign + 1));
    if (!n || *n < 0 || *n > 100) return fail("bad shade in colour '" + std::string(token) + "'");
    shade = token[sign] == '+' ? *n / 100.0f : -*n / 100.0f;
    token = token.substr(0, sign);
  }
  std::optional<Color> base;
  if (token == "none") {
    base = Color{0, 0, 0, 0};
  } else if (!token.empty() && token[0] == '#') {
    base = colorFromHex(token);
    if (!base) return fail("bad hex colour '" + std::string(token) + "'");
  } else if (token.size() == 1) {
    if (local) base = local(token[0]);
    if (!base) return fail("unknown palette character '" + std::string(token) + "'");
  } else {
    base = names.find(token);
    if (!base) return fail("unknown colour '" + std::string(token) + "'");
  }
  Color c = *base;
  // mix moves alpha towards 1 as well, so the base alpha is kept aside: "none+50" stays fully
  // transparent.
  const float a = c.a;
  if (shade > 0) c = mix(c, Color{1, 1, 1, 1}, shade);
  if (shade < 0) c = mix(c, Color{0, 0, 0, 1}, -shade);
  c.a = alpha >= 0 ? alpha : a;
  return c;
}

}  // namespace wd::gfx
