#pragma once
// The parsed form of one .spr sprite file (format in docs/art.md): header, frames,
// and each frame's layers of vector shapes and pixel grids, with colours resolved.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/palette.hpp"

namespace wd::gfx {

struct Slice {
  int left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] bool any() const noexcept { return left > 0 || top > 0 || right > 0 || bottom > 0; }
  friend bool operator==(const Slice&, const Slice&) = default;
};

enum class GradientDir : uint8_t { vertical, horizontal, radial };

struct Paint {
  std::vector<Color> stops;  // empty = no fill; one = solid; more = gradient
  GradientDir dir = GradientDir::vertical;
};

struct ShapeLayer {
  enum class Kind : uint8_t { rect, ellipse, polygon, polyline };
  Kind kind = Kind::rect;
  float x = 0, y = 0, w = 0, h = 0;  // rect: top-left and size; ellipse: centre and radii
  float radius = 0;                  // rect corner radius
  std::vector<float> points;         // polygon / polyline: x0 y0 x1 y1 ...
  Paint fill;
  std::optional<Color> outline;
  float width = 1;  // outline width, or polyline width
};

struct GridLayer {
  int cell = 1, x = 0, y = 0;
  int columns = 0, rows = 0;
  std::vector<Color> pixels;  // columns * rows, transparent where the grid has '.'
};

using Layer = std::variant<ShapeLayer, GridLayer>;

struct FrameDef {
  std::string name;
  std::vector<Layer> layers;
  [[nodiscard]] bool hasGrid() const noexcept;
};

struct SpriteDef {
  int width = 0, height = 0;
  float ppu = 108;
  bool ui = false;
  float uiScale = 1;
  float pivotX = 0.5f, pivotY = 0.5f;
  Slice slice;
  std::optional<bool> linearFilter;  // unset: decided by the frames' content
  std::vector<FrameDef> frames;
};

struct SpriteParse {
  std::optional<SpriteDef> sprite;  // empty when the file has an error
  std::string error;                // "file:line: problem"
  int width = 32, height = 32;      // best known canvas size, for the placeholder
  float ppu = 108;
  bool ui = false;
  float uiScale = 1;
  std::vector<std::string> frameNames;  // frames declared before the error
};

inline constexpr int kMaxCanvas = 4096;

[[nodiscard]] SpriteParse parseSprite(std::string_view text, std::string_view fileLabel, const Palette& names);

}  // namespace wd::gfx
