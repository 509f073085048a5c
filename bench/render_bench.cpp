// The cost of a frame's picture: a battle-sized scene of 300 world sprites and 100 UI widgets
// (images, labels, buttons, bars), turned into a draw list and painted offscreen at the
// 1920 x 1080 reference size, the way the headless run paints its screenshots.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/backend/offscreen.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"

namespace wd {
namespace {

// Times the building of a draw list, the offscreen painting of it, and both together with the
// pixels handed back, on one fixed synthetic scene. The benchmarks share that scene's sprite bank,
// font and world, while each makes its own Renderer and DrawList. The Renderer turns the world
// into draw commands, which the painter then consumes. Rotations stay in the shared world from one
// benchmark to the next, so each benchmark sets them with turnEvery before its first build.
struct Scene {
  gfx::SpriteBank sprites;
  gfx::Font font = gfx::Font::load(std::string(WD_SOURCE_DIR) + "/assets/font/western.font");
  World world;
  std::vector<GameObject*> worldSprites;

  // Turns every n-th world sprite a little (0: none). Turned sprites cost the software
  // renderer much more than straight ones.
  void turnEvery(int n) {
    // Every sprite gets a value, 0 included, so an earlier call leaves nothing behind. With n =
    // 10, sprites 9, 19 ... 299 turn, 30 in all; sprite 9 gets 5 + 2 * 3 = 11 degrees. The n > 0
    // test comes first because it keeps the modulo from dividing by zero.
    for (size_t i = 0; i < worldSprites.size(); ++i)
      worldSprites[i]->setLocalRotation(n > 0 && i % static_cast<size_t>(n) == static_cast<size_t>(n - 1)
                                            ? 5.f + static_cast<float>(i % 7) * 3
                                            : 0.f);
  }

  Scene() {
    // Drops log messages from here on; the font is a member initialiser, so it has already loaded
    // by now.
    log::setSink([](log::Level, std::string_view) {});
    sprites.addSprite("b/zombie",
                      "size 96 160\npivot 0.5 1\nrrect 8 8 80 150 12 fill=#5a8a3c>#2e4a1e outline=#1a1a1a w=3\n"
                      "circle 48 40 26 fill=#7fae5a outline=#1a1a1a w=3\n",
                      "zombie.spr");
    sprites.addSprite("b/house",
                      "size 640 420\nrect 0 60 640 360 fill=#8b5a2b>#5c3a1a\npoly 0 60 320 0 640 60 fill=#6b3a1a\n",
                      "house.spr");
    sprites.addSprite("b/panel",
                      "size 96 96\nui 1\nslice 24 24 24 24\nrrect 0 0 96 96 20 fill=#d9b38c outline=#4a2f1a w=6\n",
                      "panel.spr");
    sprites.addSprite("b/coin", "size 40 40\nui 1.2\ncircle 20 20 19 fill=#ffd84a>#c89b1e outline=#3a2a0a w=2\n",
                      "coin.spr");
    // Look the ids up only after all four sprites are added; the components below store them
    // beside the names.
    const gfx::FrameId zombie = sprites.find("b/zombie"), house = sprites.find("b/house");
    const gfx::FrameId panel = sprites.find("b/panel"), coin = sprites.find("b/coin");

    world.createObject("Camera").addComponent<Camera>();
    for (int i = 0; i < 300; ++i) {
      GameObject& o = world.createObject(std::string("S").append(std::to_string(i)));
      // 20 columns by 15 rows: x runs from -8.5 to 8.6, y from -4.5 to 3.9.
      o.setLocalPosition({static_cast<float>(i % 20) * 0.9f - 8.5f, static_cast<float>(i / 20) * 0.6f - 4.5f});
      auto& sr = o.addComponent<SpriteRenderer>();
      // Ten houses (0, 30 ... 270) among 290 zombies.
      const bool big = i % 30 == 0;
      sr.sprite = {big ? "b/house" : "b/zombie", big ? house : zombie};
      sr.sortingLayer = i % 4;
      // The order falls as creation advances, and no two sprites share a value, so there are no
      // ties within a layer.
      sr.orderInLayer = -i;
      // The world owns the object; turnEvery relies on this pointer, so world sprites must not be
      // destroyed.
      worldSprites.push_back(&o);
    }
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
      GameObject& o = world.createObject(std::string("W").append(std::to_string(i)), &canvas);
      // A 10 by 10 grid centred on the canvas origin, x from -810 to 810 and y from -450 to 450.
      o.setLocalPosition({static_cast<float>(i % 10) * 180 - 810, static_cast<float>(i / 10) * 100 - 450});
      // 25 widgets of each kind.
      switch (i % 4) {
        case 0: {
          auto& img = o.addComponent<UiImage>();
          img.sprite = {"b/panel", panel};
          img.size = {170, 90};
          o.addComponent<Button>().pressed = i % 8 == 0;
          break;
        }
        case 1: {
          auto& t = o.addComponent<UiText>();
          // Both forms occur: widget 9 reads "¡Puntos: 333!", widget 1 "Oleada 1".
          t.text = i % 3 == 0 ? "¡Puntos: " + std::to_string(i * 37) + "!" : "Oleada " + std::to_string(i);
          t.fontSize = 36;
          t.outline = {0, 0, 0, 1};
          break;
        }
        case 2: {
          auto& img = o.addComponent<UiImage>();
          img.sprite = {"b/coin", coin};
          img.size = {60, 60};
          img.fillMethod = static_cast<int>(FillMethod::radial);
          // Only even i get here, so the fill is 0, 0.2, 0.4, 0.6 or 0.8: widget 10 is empty and
          // none is full.
          img.fillAmount = static_cast<float>(i % 10) / 10;
          break;
        }
        default: {
          auto& img = o.addComponent<UiImage>();
          img.size = {160, 24};
          img.color = {0.2f, 0.8f, 0.2f, 1};
          img.fillMethod = static_cast<int>(FillMethod::horizontal);
          img.fillAmount = 0.6f;
        }
      }
    }
    world.flush();
  }
};

Scene& scene() {
  // Built on the first call, before that benchmark's timed loop starts, and then kept until exit.
  static Scene s;
  return s;
}

void BM_BuildDrawList(benchmark::State& state) {
  Scene& s = scene();
  s.turnEvery(10);
  Renderer renderer(s.sprites);
  gfx::DrawList list;
  for (auto _ : state) {
    renderer.build(s.world, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// Argument: every n-th world sprite is turned (0 = none, 10 = a few shots and effects, 1 = all).
void BM_PaintHeadless1080p(benchmark::State& state) {
  Scene& s = scene();
  s.turnEvery(static_cast<int>(state.range(0)));
  Renderer renderer(s.sprites);
  gfx::DrawList list;
  // Built once, after the turning, so the angles are in the list and the loop times painting
  // alone.
  renderer.build(s.world, list);
  OffscreenPainter painter(s.sprites, s.font);
  painter.paintOnly(list);  // textures and labels warm
  for (auto _ : state) benchmark::DoNotOptimize(painter.paintOnly(list));
}
BENCHMARK(BM_PaintHeadless1080p)->Arg(0)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

// A whole headless frame: the list, the paint, and the read-back a screenshot needs.
void BM_FrameWithReadBack(benchmark::State& state) {
  Scene& s = scene();
  s.turnEvery(10);
  Renderer renderer(s.sprites);
  gfx::DrawList list;
  OffscreenPainter painter(s.sprites, s.font);
  renderer.build(s.world, list);
  // An untimed first frame keeps first-use work out of the measurements.
  painter.paint(list);
  for (auto _ : state) {
    renderer.build(s.world, list);
    benchmark::DoNotOptimize(painter.paint(list).pixels.data());
  }
}
BENCHMARK(BM_FrameWithReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wd

BENCHMARK_MAIN();
