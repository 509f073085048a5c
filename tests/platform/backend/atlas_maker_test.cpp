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
                   "size " + std::to_string(size) + " " + std::to_string(size) + "\ncircle " + std::to_string(size / 2) +
                       " " + std::to_string(size / 2) + " " + std::to_string(size / 3) + " fill=#ff8800>#2200aa\n",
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
// hurried ones first, then in turn, each handed out once; a painter making a frame per call
// between frames needs one call per frame it has not drawn, and paints what a painter whose
// atlas was made at once paints.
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

TEST(AtlasMaker, APainterMakingItsAtlasAFrameACallPaintsTheSamePicture) {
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
        painter.uploadAtlas(4096, 1, true,
                            std::make_unique<gfx::AtlasMaker>(
                                bank, order, std::vector<float>(static_cast<size_t>(bank.frameCount()), 1.f), 1, 0,
                                1 << 20));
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
  EXPECT_EQ(calls, bank.frameCount() - 8);
  ASSERT_EQ(sliced.width, atOnce.width);
  EXPECT_EQ(sliced.pixels, atOnce.pixels);
  EXPECT_EQ(bank.rasterisedCount(), 0) << "the bank kept none of them";
}

}  // namespace
}  // namespace wd
