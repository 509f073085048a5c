#include <gtest/gtest.h>

#include "platform/gfx/raster.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "tests/support/log_capture.hpp"

namespace wd::gfx {
namespace {

using test::LogCapture;

Palette testPalette() {
  Palette p;
  p.set("ink", {0, 0, 0, 1});
  p.set("sand", {1, 0.5f, 0, 1});
  return p;
}

SpriteBank bankWith(std::string_view name, std::string_view text) {
  SpriteBank bank;
  bank.setPalette(testPalette());
  bank.addSprite(name, text, std::string(name) + ".spr");
  return bank;
}

TEST(SpriteFile, GridPixelsAreCrispAndUseThePalette) {
  const SpriteBank bank = bankWith("t/grid", R"(
palette
  K ink
  s sand
  h #ff000080
end
grid cell=2
K.s
hKs
end
)");
  const FrameId id = bank.find("t/grid");
  ASSERT_NE(id, kNoFrame);
  const FrameInfo& info = bank.info(id);
  EXPECT_EQ(info.width, 6);  // size from the grid: 3 columns x cell 2
  EXPECT_EQ(info.height, 4);
  EXPECT_FALSE(info.linearFilter);
  EXPECT_FALSE(info.placeholder);
  const Image& img = bank.image(id);
  // Every grid pixel is a 2x2 block with exact colours: no blur at block edges.
  EXPECT_EQ(img.at(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(img.at(1, 1), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(img.at(2, 0).a, 0);
  EXPECT_EQ(img.at(4, 1), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(img.at(0, 2), (Rgba8{255, 0, 0, 128}));  // palette alpha kept
  EXPECT_EQ(img.at(3, 3), (Rgba8{0, 0, 0, 255}));
}

TEST(SpriteFile, ShapesFillOutlineAndAntialias) {
  const SpriteBank bank = bankWith("t/shapes", R"(
size 40 20
rect 0 0 20 20 fill=sand outline=ink w=2
circle 30 10 8 fill=#00ff00
)");
  const Image& img = bank.image(bank.find("t/shapes"));
  EXPECT_EQ(img.at(10, 10), (Rgba8{255, 128, 0, 255}));  // inside the fill
  EXPECT_EQ(img.at(0, 10), (Rgba8{0, 0, 0, 255}));       // outline band, 2 px inside the edge
  EXPECT_EQ(img.at(1, 10), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(img.at(2, 10), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(img.at(30, 10), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(img.at(30, 0).a, 0);  // outside the circle (radius 8 from y = 10)
  // On the diagonal the circle's edge crosses pixel (35, 15): its centre (35.5, 15.5) lies
  // 7.78 px from the circle's centre, so it is partly covered, neither empty nor full.
  const uint8_t edge = img.at(35, 15).a;
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 220);
  EXPECT_EQ(img.at(35, 15).g, 255);  // partial coverage keeps the colour, only alpha drops
  // The same coverage mirrored about the circle's centre.
  EXPECT_EQ(img.at(24, 15).a, edge);
  EXPECT_EQ(img.at(35, 4).a, edge);
  // Just inside the edge on the axis is almost full, just outside is empty.
  EXPECT_GT(img.at(37, 10).a, 220);
  EXPECT_EQ(img.at(38, 10).a, 0);
}

TEST(SpriteFile, GradientRunsTopToBottomAndSideways) {
  const SpriteBank bank = bankWith("t/grad", R"(
size 10 100
frame v
  rect 0 0 10 100 fill=#000000>#ffffff
end
frame h
  rect 0 0 10 100 fill=#000000>#ffffff grad=h
end
)");
  const Image& v = bank.image(bank.find("t/grad:v"));
  EXPECT_LT(v.at(5, 2).r, 20);
  EXPECT_NEAR(v.at(5, 50).r, 128, 6);
  EXPECT_GT(v.at(5, 97).r, 235);
  const Image& h = bank.image(bank.find("t/grad:h"));
  EXPECT_LT(h.at(0, 50).r, 30);
  EXPECT_GT(h.at(9, 50).r, 225);
}

TEST(SpriteFile, HeaderValuesReachTheFrameInfo) {
  const SpriteBank bank = bankWith("ui/panel", R"(
size 64 32
ui 1.5
pivot 0.25 1
slice 8 6 10 4
rect 0 0 64 32 fill=sand
)");
  const FrameInfo& info = bank.info(bank.find("ui/panel"));
  EXPECT_EQ(info.name, "ui/panel:main");
  EXPECT_TRUE(info.ui);
  EXPECT_FLOAT_EQ(info.targetWidth(), 96);
  EXPECT_FLOAT_EQ(info.targetHeight(), 48);
  EXPECT_FLOAT_EQ(info.pivotX, 0.25f);
  EXPECT_FLOAT_EQ(info.pivotY, 1.0f);
  EXPECT_EQ(info.slice, (Slice{8, 6, 10, 4}));
  EXPECT_TRUE(info.linearFilter);  // shapes only
  EXPECT_TRUE(bank.opaque(bank.find("ui/panel")));
}

// Sizes and names are known from the file alone; pixels are made per frame on the first ask,
// and each frame of a sprite gets its own picture however the asks are ordered.
TEST(SpriteFile, FramesAreRasterisedOnTheirFirstUse) {
  const SpriteBank bank = bankWith("t/two", R"(
size 4 2
frame a
rect 0 0 4 2 fill=ink
end
frame b
rect 0 0 2 2 fill=sand
end
)");
  const FrameId a = bank.find("t/two:a"), b = bank.find("t/two:b");
  ASSERT_NE(a, kNoFrame);
  ASSERT_NE(b, kNoFrame);
  EXPECT_EQ(bank.info(b).width, 4);
  EXPECT_EQ(bank.rasterisedCount(), 0);
  EXPECT_FALSE(bank.opaque(b));  // its right half is empty
  EXPECT_EQ(bank.rasterisedCount(), 1);
  EXPECT_EQ(bank.image(b).at(0, 0), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(bank.image(b).at(3, 1).a, 0);
  EXPECT_TRUE(bank.opaque(a));
  EXPECT_EQ(bank.image(a).at(3, 1), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(bank.rasterisedCount(), 2);
}

// A window smaller than the reference canvas gets smaller pictures of the same frames: shapes
// stay where they were, proportionally, with soft edges one picture pixel wide; grid cells
// take the picture pixels whose centres fall in them. At scale 1 (or above) nothing changes.
TEST(SpriteFile, AFrameMadeSmallerKeepsItsShapesAndColours) {
  const SpriteBank bank = bankWith("t/both", R"(
size 40 20
rect 0 0 20 20 fill=sand outline=ink w=2
circle 30 10 8 fill=#00ff00
)");
  const FrameId id = bank.find("t/both");
  const Image& full = bank.image(id);
  EXPECT_EQ(bank.rasterized(id, 1).pixels, full.pixels);
  EXPECT_EQ(bank.rasterized(id, 1.5f).pixels, full.pixels);
  const Image half = bank.rasterized(id, 0.5f);
  ASSERT_EQ(half.width, 20);
  ASSERT_EQ(half.height, 10);
  EXPECT_EQ(half.at(5, 5), (Rgba8{255, 128, 0, 255}));  // the square's fill
  EXPECT_EQ(half.at(0, 5), (Rgba8{0, 0, 0, 255}));      // its outline, now one pixel wide
  EXPECT_EQ(half.at(15, 5), (Rgba8{0, 255, 0, 255}));   // the circle's middle
  EXPECT_EQ(half.at(15, 0).a, 0);
  // The centre of (18, 7) is 4.3 picture pixels from the circle's, 0.3 outside its radius of 4:
  // partly covered, and the same mirrored about the centre.
  const uint8_t edge = half.at(18, 7).a;
  EXPECT_GT(edge, 20);
  EXPECT_LT(edge, 235);
  EXPECT_EQ(half.at(11, 7).a, edge);
  EXPECT_EQ(bank.rasterisedCount(), 1) << "the smaller pictures are the caller's, not kept by the bank";

  const SpriteBank grid = bankWith("t/grid", "palette\n  K ink\n  s sand\nend\ngrid cell=4\nK.s\nsKs\nend\n");
  const FrameId g = grid.find("t/grid");
  ASSERT_EQ(grid.info(g).width, 12);
  const Image small = grid.rasterized(g, 0.5f);
  ASSERT_EQ(small.width, 6);
  ASSERT_EQ(small.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const Rgba8 want = grid.image(g).at(x * 2 + 1, y * 2 + 1);  // the cell under the centre
      // (an empty cell only keeps its alpha: the edge bleed colours empty pixels by their neighbours)
      if (want.a == 0) EXPECT_EQ(small.at(x, y).a, 0) << x << "," << y;
      else EXPECT_EQ(small.at(x, y), want) << x << "," << y;
    }
}

TEST(SpriteFile, WorldSizeComesFromPixelsPerUnit) {
  const SpriteBank bank = bankWith("zombie/x", "size 54 90\nppu 54\nrect 0 0 54 90 fill=ink\n");
  const FrameInfo& info = bank.info(bank.find("zombie/x"));
  EXPECT_FLOAT_EQ(info.worldWidth(), 1.0f);
  EXPECT_FLOAT_EQ(info.worldHeight(), 90.0f / 54.0f);
  EXPECT_FLOAT_EQ(info.targetHeight(), 180.0f);
}

TEST(SpriteFile, FramesShareTheBaseLayerAndCopyWithFrom) {
  const SpriteBank bank = bankWith("t/anim", R"(
size 4 1
palette
  a #ff0000
  b #00ff00
  c #0000ff
end
grid
a...
end
frame one
  grid
  .b..
  end
end
frame two from one
  grid
  ..c.
  end
end
)");
  const auto frames = bank.frames("t/anim");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(bank.find("t/anim"), frames[0]);
  EXPECT_EQ(bank.find("t/anim:two"), frames[1]);
  const Image& one = bank.image(frames[0]);
  const Image& two = bank.image(frames[1]);
  EXPECT_EQ(one.at(0, 0).r, 255);  // base layer in both
  EXPECT_EQ(two.at(0, 0).r, 255);
  EXPECT_EQ(one.at(1, 0).g, 255);
  EXPECT_EQ(two.at(1, 0).g, 255);  // copied from "one"
  EXPECT_EQ(one.at(2, 0).a, 0);
  EXPECT_EQ(two.at(2, 0).b, 255);
}

TEST(SpriteFile, ColourSuffixesShadeAndSetAlpha) {
  std::string problem;
  const Palette p = testPalette();
  const auto lighter = parseColor("sand+50", p, {}, &problem);
  ASSERT_TRUE(lighter);
  EXPECT_FLOAT_EQ(lighter->r, 1.0f);
  EXPECT_FLOAT_EQ(lighter->g, 0.75f);
  EXPECT_FLOAT_EQ(lighter->b, 0.5f);
  const auto darker = parseColor("sand-50%25", p, {}, &problem);
  ASSERT_TRUE(darker);
  EXPECT_FLOAT_EQ(darker->r, 0.5f);
  EXPECT_FLOAT_EQ(darker->a, 0.25f);
  const auto hex = parseColor("#10203040", p, {}, &problem);
  ASSERT_TRUE(hex);
  EXPECT_NEAR(hex->a, 64 / 255.0f, 1e-6);
  EXPECT_FALSE(parseColor("#12345", p, {}, &problem));
  EXPECT_FALSE(parseColor("sandy", p, {}, &problem));
  EXPECT_NE(problem.find("sandy"), std::string::npos);
}

struct BadFile {
  const char* what;
  const char* text;
  int line;             // the line the log must name
  const char* problem;  // part of the message
};

class SpriteErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SpriteErrors, BecomeAPlaceholderWithOneLogLine) {
  const BadFile& bad = GetParam();
  LogCapture log;
  const SpriteBank bank = bankWith("bad/sprite", bad.text);
  ASSERT_EQ(log.count(log::Level::error), 1) << bad.what;
  const std::string line = LogCapture::first();
  EXPECT_NE(line.find("bad/sprite.spr:" + std::to_string(bad.line) + ":"), std::string::npos) << line;
  EXPECT_NE(line.find(bad.problem), std::string::npos) << line;
  const FrameId id = bank.find("bad/sprite");
  ASSERT_NE(id, kNoFrame) << "a broken sprite still answers with its placeholder";
  EXPECT_TRUE(bank.info(id).placeholder);
  EXPECT_EQ(bank.image(id).at(0, 0), (Rgba8{255, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpriteErrors,
    ::testing::Values(
        BadFile{"unknown palette char", "palette\nK ink\nend\ngrid\nKK\nKx\nend\n", 6, "unknown palette character 'x'"},
        BadFile{"ragged rows", "palette\nK ink\nend\ngrid\nKKK\nKK\nend\n", 6, "ragged"},
        BadFile{"bad number", "size 10 10\nrect 0 0 1O 5 fill=ink\n", 2, "bad number '1O'"},
        BadFile{"size out of range", "size 0 10\n", 1, "size"},
        BadFile{"unknown colour", "size 8 8\ncircle 4 4 3 fill=chartreuse\n", 2, "unknown colour 'chartreuse'"},
        BadFile{"unknown keyword", "size 8 8\ntriangle 1 2 3\n", 2, "unknown keyword 'triangle'"},
        BadFile{"shape without paint", "size 8 8\nrect 0 0 4 4\n", 2, "without fill"},
        BadFile{"unclosed frame", "size 8 8\nframe a\nrect 0 0 4 4 fill=ink\n", 2, "not closed"},
        BadFile{"unclosed grid", "palette\nK ink\nend\ngrid\nKK\n", 4, "grid not closed"},
        BadFile{"pivot outside", "size 8 8\npivot 0.5 1.5\n", 2, "pivot"},
        BadFile{"missing size", "rect 0 0 4 4 fill=ink\n", 1, "missing 'size"},
        BadFile{"from unknown frame", "size 8 8\nframe b from a\nend\n", 2, "no earlier frame 'a'"},
        BadFile{"polygon too short", "size 8 8\npoly 0 0 4 4 fill=ink\n", 2, "three or more"}),
    [](const auto& test) {
      std::string n = test.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(SpriteFile, BrokenSpriteKeepsItsDeclaredSizeAndFrameNames) {
  LogCapture log;
  const SpriteBank bank =
      bankWith("bad/zombie", "size 30 50\nppu 30\nframe walk\nrect 0 0 3 3 fill=ink\nend\nframe hit\ncircle 1 1\n");
  const FrameId walk = bank.find("bad/zombie:walk");
  ASSERT_NE(walk, kNoFrame);
  EXPECT_EQ(bank.find("bad/zombie:hit"), walk);
  EXPECT_EQ(bank.info(walk).width, 30);
  EXPECT_EQ(bank.info(walk).height, 50);
  EXPECT_FLOAT_EQ(bank.info(walk).ppu, 30);
}

TEST(SpriteBank, UnknownNamesWarnOnceAndBadIdsAreSafe) {
  LogCapture log;
  const SpriteBank bank = bankWith("t/one", "size 2 2\nrect 0 0 2 2 fill=ink\n");
  EXPECT_EQ(bank.find("t/none"), kNoFrame);
  EXPECT_EQ(bank.find("t/none"), kNoFrame);
  EXPECT_EQ(bank.find("t/one:missing"), kNoFrame);
  EXPECT_EQ(log.count(log::Level::warn), 2);
  EXPECT_TRUE(bank.frames("t/none").empty());
  EXPECT_TRUE(bank.info(kNoFrame).placeholder);
  EXPECT_TRUE(bank.info(12345).placeholder);
  EXPECT_FALSE(bank.image(-7).empty());
}

TEST(SpriteBank, LoadsTheGameFolderWithoutErrors) {
  LogCapture log;
  SpriteBank bank;
  const int count = bank.loadFolder(std::string(WD_SOURCE_DIR) + "/assets/sprites");
  EXPECT_GT(count, 0);
  for (const auto& line : LogCapture::lines()) EXPECT_EQ(line.find("sprites: assets"), std::string::npos) << line;
  EXPECT_EQ(log.count(log::Level::warn), 0);
  EXPECT_GT(bank.palette().size(), 20u);
  // Every frame drew something real: no checker of a broken file, no empty canvas.
  for (gfx::FrameId id = 0; id < bank.frameCount(); ++id) {
    const FrameInfo& info = bank.info(id);
    EXPECT_FALSE(info.placeholder) << info.name;
    const Image& img = bank.image(id);
    bool ink = false;
    for (size_t i = 3; i < img.pixels.size() && !ink; i += 4) ink = img.pixels[i] != 0;
    EXPECT_TRUE(ink) << info.name << " is fully transparent";
  }
}

}  // namespace
}  // namespace wd::gfx
