#pragma once
// The two drawing types the engine's fields and the painters share: a colour and a sprite
// frame index.
#include <cstdint>
#include <optional>
#include <string_view>

namespace wd::gfx {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// "#rrggbb" (opaque) or "#rrggbbaa", either case; nothing for any other text. The one reader
// of hex colours: sprite palettes, scene fields, animation keys.
[[nodiscard]] std::optional<Color> colorFromHex(std::string_view text) noexcept;

// Index of one frame of a sprite in the SpriteBank; -1 draws nothing.
using FrameId = int32_t;
inline constexpr FrameId kNoFrame = -1;

}  // namespace wd::gfx
