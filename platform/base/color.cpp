/*
 * Reads a hex colour by turning each pair of digits into a channel from 0 to 1; one wrong
 * character rejects the whole text.
 */
#include "platform/base/color.hpp"

namespace wd::gfx {
namespace {

int hexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> colorFromHex(std::string_view text) noexcept {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channel[4] = {0, 0, 0, 1};
  for (std::size_t i = 1; i + 1 < text.size(); i += 2) {
    const int hi = hexDigit(text[i]);
    const int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // i runs 1, 3, 5, 7, giving channels 0 to 3; "80" becomes 128 / 255, about 0.502.
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace wd::gfx
