// The window's atlas made in the background: every frame handed out once, as the bank would
// make it, whether a helper made it or the painter claimed it first; and a painter whose atlas
// is still being made paints the same picture as one whose atlas was made before.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/backend/atlas_maker.hpp"
#include "platform/backend/painter.hpp"
#include "platform/backend/read_pixels.hpp"
#include "platform/backend/sdl_paint_device.hpp"

namespace wd {
namespace {

gfx::SpriteBank manySprites(int count) {
  gfx::SpriteBank bank;
  for (int i = 0; i < count; ++i) {
    const int size = 20 + 7 * i;
    bank.addSprite("t/s" + std::to_string(i),
                   "size " + std::to_string(size) + " " + std::to_string(size) + "\ncircle " +
                       std::to_string(size / 2) + " " + std::to_string(size / 2) + " " + std::to_string(size / 3) +
                       " fill=#ff8800>#2200aa\n",
                   "s.spr");
  }
  return bank;
}

TEST(AtlasMaker, HandsOutEveryFrameOnceAsTheBankMakesIt) {
  const gfx::SpriteBank bank = manySprites(40);
  std::vector<gfx::FrameId> order;
  std::vector<float> scales(static_cast<size_t>(bank.frameCount()), 0.5f);
  for (gfx::FrameId id = 0; id < bank.frameCount(); ++id) order.push_back(id);
  // A small waiting budget makes the helpers pause and go on again.
  gfx::AtlasMaker maker(bank, order, scales, 0.5f, 3, 20000);
  std::map<gfx::FrameId, gfx::Image> got;
  std::vector<std::pair<gfx::FrameId, gfx::Image>> finished;
  // Claimed from the end while the helpers work from the start; the finished ones taken as
  // they come, until everything is handed out.
  for (gfx::FrameId id = bank.frameCount() - 1; id >= 0; id -= 3) {
    if (got.count(id)) continue;  // taken already, finished by a helper
    gfx::Image picture = maker.claim(id);
    got.emplace(id, std::move(picture));
    maker.takeFinished(finished);
    for (auto& [fid, pic] : finished) EXPECT_TRUE(got.emplace(fid, std::move(pic)).second) << "twice: " << fid;
    finished.clear();
  }
  while (!maker.done()) {
    maker.takeFinished(finished);
    for (auto& [fid, pic] : finished) EXPECT_TRUE(got.emplace(fid, std::move(pic)).second) << "twice: " << fid;
    finished.clear();
  }
  ASSERT_EQ(got.size(), static_cast<size_t>(bank.frameCount()));
  for (const auto& [id, picture] : got) {
    const gfx::Image want = bank.rasterized(id, 0.5f);
    EXPECT_EQ(picture.width, want.width) << id;
    EXPECT_EQ(picture.pixels, want.pixels) << id;
  }
  EXPECT_EQ(bank.rasterisedCount(), 0) << "the bank kept none of them";
}

TEST(AtlasMaker, APainterWhoseAtlasIsStillBeingMadePaintsTheSamePicture) {
  const gfx::SpriteBank bank = manySprites(24);
  const gfx::Font font;
  gfx::DrawList list;
  list.clear = {0.2f, 0.3f, 0.3f, 1};
  for (gfx::FrameId id = 0; id < bank.frameCount(); id += 2) {
    gfx::DrawSprite s;
    s.frame = id;
    s.x = 60.f + 75.f * static_cast<float>(id);
    s.y = 300.f + 10.f * static_cast<float>(id);
    s.width = bank.info(id).targetWidth();
    s.height = bank.info(id).targetHeight();
    list.commands.emplace_back(s);
  }
  const auto paintWith = [&](bool inBackground, int frames) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    gfx::Image shown;
    {
      gfx::SdlPaintDevice device(renderer);
      gfx::Painter painter(device, bank, font);
      painter.uploadAtlas(4096, 1, inBackground);
      for (int i = 0; i < frames; ++i) painter.paint(list);  // the first one claims what it draws
      shown = gfx::readPixels(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return shown;
  };
  const gfx::Image before = paintWith(false, 1);
  ASSERT_FALSE(before.empty());
  for (int frames : {1, 3}) {
    const gfx::Image meanwhile = paintWith(true, frames);
    ASSERT_EQ(meanwhile.width, before.width);
    EXPECT_EQ(meanwhile.pixels, before.pixels) << "after " << frames << " frames";
  }
  EXPECT_NE(before.at(60, 300), (gfx::Rgba8{51, 77, 77, 255})) << "the list painted something";
}

// Without helper threads (the web page) the frames are made on the painter's thread: the
// hurried ones first, then in turn, each handed out once; a painter making its atlas with no
// time to spare between frames needs one call per band of rows of each frame it has not drawn,
// and paints what a painter whose atlas was made at once paints.
TEST(AtlasMaker, WithoutHelpersMakesTheHurriedFramesFirstThenTheRestInTurn) {
  const gfx::SpriteBank bank = manySprites(10);
  std::vector<gfx::FrameId> order;
  for (gfx::FrameId id = bank.frameCount() - 1; id >= 0; --id) order.push_back(id);
  gfx::AtlasMaker maker(bank, order, std::vector<float>(static_cast<size_t>(bank.frameCount()), 1.f), 1, 0, 1 << 20);
  EXPECT_EQ(maker.claim(9).width, bank.info(9).width);
  maker.hurry({2, 5});
  std::vector<gfx::FrameId> made;
  gfx::FrameId id = gfx::kNoFrame;
  gfx::Image picture;
  while (maker.makeNext(id, picture)) {
    made.push_back(id);
    EXPECT_EQ(picture.pixels, bank.rasterized(id, 1).pixels) << id;
  }
  EXPECT_EQ(made, (std::vector<gfx::FrameId>{2, 5, 8, 7, 6, 4, 3, 1, 0}));
  EXPECT_TRUE(maker.done());
}

// Made a band of rows at a time, a frame has exactly the pixels of the frame made whole, for
// bands of one row, of a few, and of the whole height: shapes and grids, at full and at a
// smaller scale, on the game's own sprites (the largest backdrops among them).
TEST(BandRaster, BandsMakeTheSamePixelsAsTheWholeFrame) {
  gfx::SpriteBank bank;
  bank.loadFolder(std::string(WD_SOURCE_DIR) + "/assets/sprites");
  ASSERT_GT(bank.frameCount(), 100);
  // The largest few and a spread of the rest (all of them at one row a band would take long).
  std::vector<gfx::FrameId> ids;
  for (gfx::FrameId id = 0; id < bank.frameCount(); id += 11) ids.push_back(id);
  gfx::FrameId largest = 0;
  for (gfx::FrameId id = 0; id < bank.frameCount(); ++id)
    if (bank.info(id).width * bank.info(id).height > bank.info(largest).width * bank.info(largest).height) largest = id;
  ids.push_back(largest);
  for (const float scale : {1.f, 0.45f})
    for (const gfx::FrameId id : ids) {
      const gfx::Image whole = bank.rasterized(id, scale);
      for (const int rows : {1, 7, 100000}) {
        const auto bands = bank.rasterInBands(id, scale);
        ASSERT_TRUE(bands) << id;
        int calls = 0;
        while (!bands->next(rows)) ++calls;
        EXPECT_EQ(calls + 1, (bands->height() + rows - 1) / rows) << id << " " << rows;
        const gfx::Image made = bands->take();
        ASSERT_EQ(made.width, whole.width);
        EXPECT_TRUE(made.pixels == whole.pixels) << bank.info(id).name << " in bands of " << rows << " at " << scale;
      }
    }
}

// Without helpers and with a small budget a call, frames are made a band at a time: each is
// handed out once, with its whole picture, after as many calls as its bands take; one drawn
// (claimed) while it is being made comes whole at once, and is not handed out again.
TEST(AtlasMaker, WithoutHelpersAFrameIsMadeOverSeveralSlices) {
  const gfx::SpriteBank bank = manySprites(12);
  std::vector<gfx::FrameId> order;
  for (gfx::FrameId id = bank.frameCount() - 1; id >= 0; --id) order.push_back(id);
  gfx::AtlasMaker maker(bank, order, std::vector<float>(static_cast<size_t>(bank.frameCount()), 1.f), 1, 0, 1 << 20);
  std::vector<gfx::FrameId> made;
  int calls = 0, callsForFirst = 0;
  bool claimed = false;
  for (bool got = false;;) {
    gfx::FrameId id = gfx::kNoFrame;
    gfx::Image picture;
    if (!maker.makeSome(0, got, id, picture)) break;
    ++calls;
    if (!got && made.size() == 1 && !claimed) {  // the second frame is half made: it is drawn now
      claimed = true;
      const gfx::Image drawn = maker.claim(order[1]);
      EXPECT_EQ(drawn.pixels, bank.rasterized(order[1], 1).pixels);
      made.push_back(order[1]);
    }
    if (!got) continue;
    if (made.empty()) callsForFirst = calls;
    made.push_back(id);
    EXPECT_EQ(picture.pixels, bank.rasterized(id, 1).pixels) << id;
  }
  // The largest frame (97 rows, bands of 8) took 13 calls of a zero budget.
  EXPECT_EQ(callsForFirst, (bank.info(order[0]).height + 7) / 8);
  EXPECT_TRUE(claimed);
  std::vector<gfx::FrameId> expected = order;
  EXPECT_EQ(made, expected);
  EXPECT_TRUE(maker.done());
}

TEST(AtlasMaker, APainterMakingItsAtlasABandACallPaintsTheSamePicture) {
  const gfx::SpriteBank bank = manySprites(24);
  const gfx::Font font;
  const auto listOf = [&](int every) {
    gfx::DrawList list;
    list.clear = {0.2f, 0.3f, 0.3f, 1};
    for (gfx::FrameId id = 0; id < bank.frameCount(); id += every) {
      gfx::DrawSprite s;
      s.frame = id;
      s.x = 40.f + 38.f * static_cast<float>(id);
      s.y = 200.f + 20.f * static_cast<float>(id % 5);
      s.width = bank.info(id).targetWidth();
      s.height = bank.info(id).targetHeight();
      list.commands.emplace_back(s);
    }
    return list;
  };
  const gfx::DrawList some = listOf(3), all = listOf(1);
  const auto paintWith = [&](bool sliced, int& calls) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    gfx::Image shown;
    {
      gfx::SdlPaintDevice device(renderer);
      gfx::Painter painter(device, bank, font);
      calls = 0;
      if (sliced) {
        std::vector<gfx::FrameId> order;
        for (gfx::FrameId id = 0; id < bank.frameCount(); ++id) order.push_back(id);
        painter.uploadAtlas(
            4096, 1, true,
            std::make_unique<gfx::AtlasMaker>(
                bank, order, std::vector<float>(static_cast<size_t>(bank.frameCount()), 1.f), 1, 0, 1 << 20));
        painter.paint(some);  // makes the eight frames it draws
        for (++calls; !painter.makeSome(0); ++calls) {
        }
      } else {
        painter.uploadAtlas(4096, 1, false);
      }
      painter.paint(all);
      shown = gfx::readPixels(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return shown;
  };
  int calls = 0;
  const gfx::Image atOnce = paintWith(false, calls);
  const gfx::Image sliced = paintWith(true, calls);
  int bands = 0;  // of 8 rows, in the 16 frames the first paint did not draw
  for (gfx::FrameId id = 0; id < bank.frameCount(); ++id)
    if (id % 3 != 0) bands += (bank.info(id).height + 7) / 8;
  EXPECT_EQ(calls, bands);
  ASSERT_EQ(sliced.width, atOnce.width);
  EXPECT_EQ(sliced.pixels, atOnce.pixels);
  EXPECT_EQ(bank.rasterisedCount(), 0) << "the bank kept none of them";
}

}  // namespace
}  // namespace wd
