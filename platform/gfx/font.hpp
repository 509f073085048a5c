#pragma once
// The game's pixel font (assets/font/western.font, format in docs/art.md): bitmap glyphs
// scaled by whole font pixels, wrapping, alignment, and an optional one-font-pixel outline.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/image.hpp"

namespace wd::gfx {

struct Glyph {
  int width = 0, top = 0, rows = 0;  // top: first row inside the cell
  std::vector<uint8_t> bits;         // width * rows, 1 = ink
  [[nodiscard]] bool ink(int x, int y) const noexcept {
    return x >= 0 && y >= 0 && x < width && y < rows && bits[static_cast<size_t>(y * width + x)] != 0;
  }
};

// A laid-out block of text in font pixels (before scaling to the target).
struct TextBlock {
  struct Placed {
    const Glyph* glyph;
    int x, y;  // cell top-left in font pixels
  };
  int width = 0, height = 0;
  std::vector<Placed> glyphs;
  std::vector<int> lineWidths;
};

class Font {
 public:
  [[nodiscard]] static Font parse(std::string_view text, std::string_view fileLabel);
  // A missing or unreadable file gives an empty font (text draws nothing) and a log line.
  [[nodiscard]] static Font load(const std::filesystem::path& file);

  [[nodiscard]] bool empty() const noexcept { return glyphs_.empty(); }
  [[nodiscard]] bool has(char32_t cp) const noexcept { return glyphs_.count(cp) != 0; }
  [[nodiscard]] const Glyph* glyph(char32_t cp) const noexcept;  // '?' for unknown code points

  // Font rows per line (cell plus line gap); a DrawText size is this many rows on screen.
  [[nodiscard]] int lineRows() const noexcept { return cell_ + lineGap_; }
  [[nodiscard]] int cellRows() const noexcept { return cell_; }
  [[nodiscard]] float scaleFor(float size) const noexcept {
    return size > 0 ? size / static_cast<float>(lineRows()) : 0;
  }

  // Width in target pixels of the widest line (lines split at '\n', no wrapping).
  [[nodiscard]] float measure(std::string_view text, float size) const;
  // Lines after wrapping at maxWidth target pixels (0 = only at '\n'). Words longer than a
  // line are broken between letters.
  [[nodiscard]] std::vector<std::string> wrap(std::string_view text, float size, float maxWidth) const;
  // Glyph placement in font pixels for the whole block; lines aligned inside the block.
  [[nodiscard]] TextBlock layout(std::string_view text, float size, float maxWidth, Align align) const;
  // Size of the laid-out block in target pixels.
  struct Extent {
    float width = 0, height = 0;
  };
  [[nodiscard]] Extent blockSize(std::string_view text, float size, float maxWidth) const;

 private:
  [[nodiscard]] int advance(char32_t cp) const noexcept;
  [[nodiscard]] int lineWidth(std::string_view line) const noexcept;

  int cell_ = 12, cap_ = 3, lineGap_ = 1, gap_ = 1, space_ = 4;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Draws a laid-out block into an RGBA image at the given scale (target pixels per font
// pixel): fill colour for ink, outline colour one font pixel around it (alpha 0 = none).
// The image has a margin of one font pixel (scale target pixels, rounded up) on every side
// for the outline: the block origin sits at (ceil(scale), ceil(scale)) in the image.
[[nodiscard]] inline int textMargin(float scale) noexcept {
  return static_cast<int>(scale) + (scale > static_cast<float>(static_cast<int>(scale)) ? 1 : 0);
}
[[nodiscard]] Image rasterizeText(const TextBlock& block, float scale, Color fill, Color outline);

}  // namespace wd::gfx
