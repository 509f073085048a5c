// The cost of a whole frame on screen: a battle-sized scene of 300 game sprites, 40 labels and
// two running particle bursts, stepped, turned into a draw list by our renderer and shown by our
// backend (the SDL window, or the offscreen painter of headless runs), against a bare SDL loop
// that only copies the same textures to the same rectangles (no world, no draw list, labels
// rasterised once). The window pair needs a display: run it in a virtual one with software
// drawing for figures that compare across machines:
//
//   SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/window_bench
//
// After Google Benchmark's lines it prints frames per second, wall and CPU (this thread) time
// per frame of each pair and the ratio ours / bare.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend/offscreen.hpp"
#include "platform/backend/video.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/particles.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"

namespace wd {
namespace {

constexpr float kStep = 1.f / 60;
constexpr int kSprites = 300, kLabels = 40, kBursts = 2;

struct Assets {
  gfx::SpriteBank sprites;
  gfx::Font font;
  Assets() {
    const std::string root = WD_SOURCE_DIR;
    sprites.loadFolder(root + "/assets/sprites");
    font = gfx::Font::load(root + "/assets/font/western.font");
  }
};
Assets& assets() {
  static Assets a;
  return a;
}

// The scene: the battle's town backdrop (its template: sky, mesas, ground, house, windows...), then
// zombies, player, item and effect sprites spread over the camera's view up to 300 sprites, a canvas of HUD-sized
// labels (one of them, the clock, changes every frame, as the score and the bonus timer do), and two bursts that throw
// again whenever half their particles are gone.
struct Scene {
  World world{1};
  std::vector<ParticleBurst*> bursts;
  UiText* clock = nullptr;
  int frame = 0;

  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};

  // Fewer pieces for the breakdown benchmarks (0 sprites: the town backdrop alone).
  explicit Scene(int sprites = kSprites, int labels = kLabels, int burstCount = kBursts) {
    const gfx::SpriteBank& bank = assets().sprites;
    AssetLookup lookup;
    lookup.sprite = [&bank](std::string_view n) { return bank.find(n); };
    world.setAssets(lookup);
    world.setSceneSource(&source);
    std::vector<std::string> names;
    for (const std::string& n : bank.spriteNames())
      for (const char* prefix : {"enemies/", "player/", "items/", "fx/"})
        if (n.starts_with(prefix)) names.push_back(n);
    if (names.empty()) names = bank.spriteNames();
    world.createObject("Camera").addComponent<Camera>();
    int backdrop = 0;
    if (GameObject* town = world.instantiate("town/backdrop", {0, 0}))
      for (GameObject* piece : town->children()) backdrop += piece->getComponent<SpriteRenderer>() ? 1 : 0;
    for (int i = backdrop; i < sprites; ++i) {
      GameObject& o = world.createObject("S" + std::to_string(i));
      o.setLocalPosition({static_cast<float>(i % 20) * 0.9f - 8.5f, static_cast<float>(i / 20) * 0.65f - 4.6f});
      auto& sr = o.addComponent<SpriteRenderer>();
      const std::string& name = names[static_cast<size_t>(i) % names.size()];
      sr.sprite = {name, bank.find(name)};
      sr.sortingLayer = 20 + i % 4;
      sr.orderInLayer = i;
      sr.flipX = i % 7 == 0;
    }
    for (int b = 0; b < burstCount; ++b) {
      GameObject& o = world.createObject("Burst" + std::to_string(b));
      o.setLocalPosition({b == 0 ? -4.f : 4.f, 0.f});
      auto& p = o.addComponent<ParticleBurst>();
      p.count = 80;
      p.lifetime = 1.2f;
      p.speedMin = 1;
      p.speedMax = 4;
      p.startSize = 0.25f;
      p.endSize = 0.05f;
      p.destroyWhenDone = false;
      p.sortingLayer = 10;
      p.additive = b == 1;
      if (b == 1) p.sprite = {"fx/spark", bank.find("fx/spark")};
      bursts.push_back(&p);
    }
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < labels; ++i) {
      GameObject& o = world.createObject("L" + std::to_string(i), &canvas);
      o.setLocalPosition({static_cast<float>(i % 5) * 360 - 720, static_cast<float>(i / 5) * 120 - 420});
      auto& t = o.addComponent<UiText>();
      t.text = i % 2 == 0 ? "Oleada " + std::to_string(i + 1) : "Score: " + std::to_string(i * 137);
      t.fontSize = 36 + static_cast<float>(i % 3) * 14;
      if (i % 2 == 0) t.outline = {0, 0, 0, 1};
      if (i == 0) clock = &t;
    }
    world.step(kStep);
  }

  // One game frame: particles move, the clock label changes, the bursts throw again.
  void advance() {
    ++frame;
    if (clock) clock->text = std::to_string(frame / 60) + ":" + std::to_string(frame % 60);
    for (ParticleBurst* p : bursts)
      if (p->liveCount() < static_cast<size_t>(p->count) / 2) p->emit();
    world.step(kStep);
  }
};

// The picture flattened to texture copies for the bare loop: the same frames' pixels, the same
// destination rectangles and angles, labels as textures made once.
struct BareFrame {
  struct Copy {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    SDL_Rect src{0, 0, 0, 0};  // w 0: the whole texture
    bool opaque = false;
  };
  // How the bare loop may imitate the painter, to find what costs: `atlas` packs the frames into
  // shared 4096-pixel pages (shelves) and copies sub-rectangles; `modes` sets each copy's blend
  // mode (none for opaque frames, as the painter does) and colour and alpha modulation.
  struct Variant {
    bool atlas = false, modes = false;
  };
  std::vector<SDL_Texture*> owned;
  std::vector<Copy> copies;
  std::vector<SDL_FRect> squares;  // plain particles, drawn as filled rectangles
  gfx::Color clear;

  Variant variant;

  BareFrame(SDL_Renderer* r, const gfx::DrawList& list, Variant v) : clear(list.clear), variant(v) {
    const gfx::SpriteBank& bank = assets().sprites;
    std::map<gfx::FrameId, SDL_Texture*> textures;
    std::map<gfx::FrameId, SDL_Rect> placed;
    if (v.atlas) {
      // Shelves of the frames the list uses, each frame once, in pages of 4096 x 4096.
      constexpr int kPage = 4096;
      gfx::Image page(kPage, kPage);
      int x = 0, y = 0, shelf = 0;
      auto flush = [&] {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
        SDL_UpdateTexture(t, nullptr, page.pixels.data(), kPage * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        owned.push_back(t);
        for (auto& [id, tex] : textures)
          if (!tex) tex = t;
        page = gfx::Image(kPage, kPage);
        x = y = shelf = 0;
      };
      for (const gfx::DrawCommand& c : list.commands) {
        const auto* sp = std::get_if<gfx::DrawSprite>(&c);
        if (!sp || !bank.valid(sp->frame) || placed.count(sp->frame)) continue;
        const gfx::Image& img = bank.image(sp->frame);
        if (img.width > kPage || img.height > kPage) continue;
        if (x + img.width > kPage) x = 0, y += shelf, shelf = 0;
        if (y + img.height > kPage) flush();
        for (int row = 0; row < img.height; ++row)
          std::copy_n(img.pixels.begin() + static_cast<long>(row) * img.width * 4, img.width * 4,
                      page.pixels.begin() + (static_cast<long>(y + row) * kPage + x) * 4);
        placed[sp->frame] = {x, y, img.width, img.height};
        textures[sp->frame] = nullptr;
        x += img.width + 1;
        shelf = std::max(shelf, img.height + 1);
      }
      flush();
    }
    auto upload = [&](const gfx::Image& img) {
      SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
      if (!t) return t;
      SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      owned.push_back(t);
      return t;
    };
    for (const gfx::DrawCommand& c : list.commands) {
      if (const auto* s = std::get_if<gfx::DrawSprite>(&c)) {
        if (!bank.valid(s->frame)) continue;
        auto [it, fresh] = textures.try_emplace(s->frame, nullptr);
        if (fresh) it->second = upload(bank.image(s->frame));
        if (!it->second) continue;
        const SDL_FRect dst{s->x - s->pivotX * s->width, s->y - s->pivotY * s->height, s->width, s->height};
        Copy copy{it->second, dst, s->angleDeg, s->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE};
        if (const auto p = placed.find(s->frame); p != placed.end()) copy.src = p->second;
        copy.opaque = bank.opaque(s->frame);
        copies.push_back(copy);
      } else if (const auto* q = std::get_if<gfx::DrawRect>(&c)) {
        squares.push_back({q->x, q->y, q->width, q->height});
      } else if (const auto* t = std::get_if<gfx::DrawText>(&c)) {
        const gfx::Font& font = assets().font;
        const float scale = font.scaleFor(t->size);
        const gfx::Image img =
            gfx::rasterizeText(font.layout(t->text, t->size, t->width, t->align), scale, t->color, t->outline);
        if (img.empty()) continue;
        SDL_Texture* tex = upload(img);
        if (!tex) continue;
        const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
        copies.push_back({tex, {t->x - w / 2, t->y - h / 2, w, h}, 0, SDL_FLIP_NONE});
      }
    }
  }
  ~BareFrame() {
    for (SDL_Texture* t : owned) SDL_DestroyTexture(t);
  }
  void draw(SDL_Renderer* r) const {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    SDL_SetRenderDrawColor(r, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderClear(r);
    for (const Copy& c : copies) {
      if (variant.modes) {
        SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.angle, nullptr, c.flip);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 200, 120, 200);
    if (!squares.empty()) SDL_RenderFillRectsF(r, squares.data(), static_cast<int>(squares.size()));
  }
};

// Wall and CPU time of the timed frames of each run, for the summary.
struct Figures {
  double wallMs = 0, cpuMs = 0;
  long frames = 0;
  std::string note;
};
std::map<std::string, Figures>& results() {
  static std::map<std::string, Figures> r;
  return r;
}

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <class Frame>
void timeFrames(benchmark::State& state, const std::string& key, const std::string& note, Frame&& frame) {
  for (int i = 0; i < 10; ++i) frame();  // label textures, atlas and caches warm
  long n = 0;
  const double cpu0 = threadCpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frame();
    ++n;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = threadCpuSeconds() - cpu0;
  results()[key] = {wall * 1e3 / static_cast<double>(n), cpu * 1e3 / static_cast<double>(n), n, note};
  state.counters["fps"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

std::string driverName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return r && SDL_GetRendererInfo(r, &info) == 0 ? info.name : "?";
}

void BM_OursWindow(benchmark::State& state) {
  Scene scene;
  WindowOptions options;
  options.width = 1920;
  options.height = 1080;
  options.vsync = false;
  std::unique_ptr<VideoBackend> window = makeWindowBackend(assets().sprites, assets().font, options);
  if (!window) {
    state.SkipWithError("no window (run under xvfb-run)");
    return;
  }
  Renderer renderer(assets().sprites);
  gfx::DrawList list;
  std::vector<InputEvent> events;
  timeFrames(state, "window ours", "", [&] {
    events.clear();
    window->pollEvents(events);
    scene.advance();
    renderer.build(scene.world, list);
    window->present(list);
  });
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_OursWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_BareSdlWindow(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  if (!r) {
    state.SkipWithError("no renderer");
  } else {
    Scene scene;
    gfx::DrawList list;
    buildDrawList(scene.world, assets().sprites, list);
    {
      BareFrame bare(r, list, BareFrame::Variant{});
      timeFrames(state, "window bare", driverName(r), [&] {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        bare.draw(r);
        SDL_RenderPresent(r);
      });
      state.counters["copies"] = static_cast<double>(bare.copies.size() + bare.squares.size());
    }
    SDL_DestroyRenderer(r);
  }
  if (w) SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareSdlWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Argument 0: one texture per frame (as the game paints offscreen); 1: sprites packed in atlas
// pages (as the window draws).
void BM_OursOffscreen(benchmark::State& state) {
  Scene scene;
  Renderer renderer(assets().sprites);
  gfx::DrawList list;
  const bool atlas = state.range(0) != 0;
  OffscreenPainter painter(assets().sprites, assets().font, atlas);
  timeFrames(state, atlas ? "offscreen ours, atlas" : "offscreen ours", "software", [&] {
    scene.advance();
    renderer.build(scene.world, list);
    benchmark::DoNotOptimize(painter.paintOnly(list));
  });
}
BENCHMARK(BM_OursOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Where the offscreen frame goes: the town backdrop alone (it covers the screen about three
// times, drawn scaled from low-resolution pixels), then with the other sprites, then everything.
void BM_OursOffscreenParts(benchmark::State& state) {
  const int part = static_cast<int>(state.range(0));
  Scene scene(part == 0 ? 0 : kSprites, part == 2 ? kLabels : 0, part == 2 ? kBursts : 0);
  Renderer renderer(assets().sprites);
  gfx::DrawList list;
  OffscreenPainter painter(assets().sprites, assets().font);
  const char* names[] = {"part backdrop", "part +sprites", "part +labels+fx"};
  timeFrames(state, names[part], "software", [&] {
    scene.advance();
    renderer.build(scene.world, list);
    benchmark::DoNotOptimize(painter.paintOnly(list));
  });
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_OursOffscreenParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Argument: 0 own textures, one blend mode; 1 with the painter's modes; 2 atlas pages; 3 both.
void BM_BareSdlOffscreen(benchmark::State& state) {
  const int arg = static_cast<int>(state.range(0));
  const BareFrame::Variant variant{(arg & 2) != 0, (arg & 1) != 0};
  const char* names[] = {"offscreen bare", "bare +modes", "bare +atlas", "bare +atlas+modes"};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    state.SkipWithError("no software renderer");
  } else {
    Scene scene;
    gfx::DrawList list;
    buildDrawList(scene.world, assets().sprites, list);
    {
      BareFrame bare(r, list, variant);
      timeFrames(state, names[arg], "software", [&] {
        bare.draw(r);
        SDL_RenderFlush(r);
      });
    }
    SDL_DestroyRenderer(r);
  }
  if (surface) SDL_FreeSurface(surface);
}
BENCHMARK(BM_BareSdlOffscreen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void printSummary() {
  const char* env = SDL_getenv("SDL_RENDER_DRIVER");
  std::printf("\nframe of %d sprites, %d labels, %d particle bursts at 1920x1080 (SDL_RENDER_DRIVER=%s)\n", kSprites,
              kLabels, kBursts, env ? env : "unset");
  std::printf("%-16s %9s %12s %12s %8s  %s\n", "", "fps", "wall_ms", "cpu_ms", "frames", "driver");
  for (const auto& [key, f] : results())
    std::printf("%-16s %9.1f %12.3f %12.3f %8ld  %s\n", key.c_str(), f.wallMs > 0 ? 1e3 / f.wallMs : 0.0, f.wallMs,
                f.cpuMs, f.frames, f.note.c_str());
  for (const char* place : {"window", "offscreen"}) {
    const auto ours = results().find(std::string(place) + " ours"), bare = results().find(std::string(place) + " bare");
    if (ours == results().end() || bare == results().end() || bare->second.wallMs <= 0) continue;
    std::printf("%s: ours / bare = %.2f wall, %.2f cpu\n", place, ours->second.wallMs / bare->second.wallMs,
                bare->second.cpuMs > 0 ? ours->second.cpuMs / bare->second.cpuMs : 0.0);
  }
}

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  wd::log::setThreshold(wd::log::Level::info);  // the window names its drawing driver
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  wd::registerEngineClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wd::printSummary();
  return 0;
}
