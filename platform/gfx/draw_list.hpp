#pragma once
// What the engine hands to a painter each frame: flat commands in target pixels,
// already sorted back to front. The same list paints the window and the offscreen
// screenshot, so both show the same picture.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/color.hpp"

namespace wd::gfx {

enum class Fill : uint8_t { none, horizontal, vertical, radial };

// How a sprite mixes with what is under it; `add` brightens (flashes, glows, sparks).
enum class Blend : uint8_t { alpha, add };

struct DrawSprite {
  FrameId frame = kNoFrame;
  float x = 0, y = 0;                  // pivot position in target pixels, y down
  float width = 0, height = 0;         // destination size in target pixels (before flip)
  float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 inside the frame, from top-left
  float angleDeg = 0;                  // clockwise on screen, about the pivot
  bool flipX = false, flipY = false;
  Color tint;
  Fill fill = Fill::none;  // partial drawing for bars and timers
  float fillAmount = 1;    // 0..1
  // Fills start at the left, at the bottom, or at 12 o'clock going clockwise; fillFromEnd
  // starts them at the right, at the top, or goes counter-clockwise.
  bool fillFromEnd = false;
  Blend blend = Blend::alpha;
};

struct DrawRect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left in target pixels
  Color color;
};

enum class Align : uint8_t { left, center, right };

struct DrawText {
  std::string text;    // UTF-8
  float x = 0, y = 0;  // anchor in target pixels
  float width = 0;     // wrap width, 0 = no wrapping
  float size = 32;     // line height in target pixels
  Align align = Align::center;
  bool middle = true;  // anchor is the vertical middle of the block (else its top)
  Color color;
  Color outline{0, 0, 0, 0};  // alpha 0 = no outline
};

using DrawCommand = std::variant<DrawSprite, DrawRect, DrawText>;

struct DrawList {
  int targetWidth = 1920, targetHeight = 1080;  // the reference canvas
  Color clear{0.45f, 0.7f, 0.9f, 1};
  std::vector<DrawCommand> commands;
};

}  // namespace wd::gfx
