#include "platform/gfx/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wd::gfx {
namespace {

Font gameFont() { return Font::load(std::string(WD_SOURCE_DIR) + "/assets/font/western.font"); }

// Where a block's line starts: the x of its first glyph in that row.
int lineStart(const TextBlock& b, int row, int cell) {
  int x = b.width;
  for (const auto& g : b.glyphs)
    if (g.y / cell == row) x = std::min(x, g.x);
  return x;
}

TEST(FontLayout, SpacesAtALineEdgeDoNotPushACentredLineOffItsAxis) {
  const Font font = gameFont();
  ASSERT_FALSE(font.empty());
  const int cell = font.lineRows();
  // Both lines hold the same letters; only the spaces around the break differ.
  const TextBlock spaced = font.layout("AB \n CD", 12, 0, Align::center);
  const TextBlock plain = font.layout("AB\nCD", 12, 0, Align::center);
  EXPECT_EQ(spaced.width, plain.width);
  EXPECT_EQ(lineStart(spaced, 1, cell), lineStart(plain, 1, cell));
  EXPECT_EQ(lineStart(spaced, 0, cell), lineStart(plain, 0, cell));
}

TEST(FontLayout, ALeftAlignedLineKeepsItsLeadingSpacesAsAnIndent) {
  const Font font = gameFont();
  ASSERT_FALSE(font.empty());
  const int cell = font.lineRows();
  const TextBlock b = font.layout("AB\n  CD", 12, 0, Align::left);
  EXPECT_GT(lineStart(b, 1, cell), lineStart(b, 0, cell));
}

}  // namespace
}  // namespace wd::gfx
