#pragma once
// The two drawing types the engine's fields and the painters share: a colour and a sprite
// frame index.
#include <cstdint>

namespace wd::gfx {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Index of one frame of a sprite in the SpriteBank; -1 draws nothing.
using FrameId = int32_t;
inline constexpr FrameId kNoFrame = -1;

}  // namespace wd::gfx
