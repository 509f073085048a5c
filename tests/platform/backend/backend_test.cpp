// The device side: letterboxing, SDL events to InputEvents, the headless screenshot, and the
// real window (under a virtual display when there is one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend/letterbox.hpp"
#include "platform/backend/offscreen.hpp"
#include "platform/backend/video.hpp"
#include "platform/backend/window_backend.hpp"
#include "platform/backend/window_events.hpp"

namespace wd {
namespace {

struct BoxCase {
  const char* name;
  float windowW, windowH;
  float x, y, scale;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class LetterboxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(LetterboxTest, FitsTheCanvasCentred) {
  const BoxCase& c = GetParam();
  const Letterbox b = Letterbox::fit(c.windowW, c.windowH);
  EXPECT_NEAR(b.scale, c.scale, 1e-4);
  EXPECT_NEAR(b.x, c.x, 1e-3);
  EXPECT_NEAR(b.y, c.y, 1e-3);
  // The game area never leaves the window and touches two opposite sides.
  EXPECT_LE(b.x + b.width, c.windowW + 1e-3);
  EXPECT_LE(b.y + b.height, c.windowH + 1e-3);
  EXPECT_TRUE(std::fabs(b.width - c.windowW) < 1e-3 || std::fabs(b.height - c.windowH) < 1e-3);
  // Round trip of the canvas corners.
  const Vec2 corner = b.toCanvas(b.toWindow({1920, 1080}));
  EXPECT_NEAR(corner.x, 1920, 1e-2);
  EXPECT_NEAR(corner.y, 1080, 1e-2);
  const Vec2 origin = b.toCanvas({c.x, c.y});
  EXPECT_NEAR(origin.x, 0, 1e-2);
  EXPECT_NEAR(origin.y, 0, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Table, LetterboxTest,
                         ::testing::Values(BoxCase{"same_shape", 1280, 720, 0, 0, 1280.f / 1920},
                                           BoxCase{"reference", 1920, 1080, 0, 0, 1},
                                           BoxCase{"four_by_three_bars_top_and_bottom", 800, 600, 0, 75, 800.f / 1920},
                                           BoxCase{"phone_tall_notch_bars_on_the_sides", 2400, 1080, 240, 0, 1},
                                           BoxCase{"portrait", 1080, 1920, 0, 656.25f, 1080.f / 1920},
                                           BoxCase{"tiny", 16, 9, 0, 0, 16.f / 1920}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Letterbox, TheScreensShapeGivesTheWidthInReferencePixels) {
  struct Case {
    float w, h, width;
  };
  const Case cases[] = {{1280, 720, 1920},  {1920, 1080, 1920},   {1024, 768, 1920},  // 16:9 and squarer
                        {2400, 1080, 2400}, {2340, 1080, 2340},                       // 20:9, 19.5:9
                        {2520, 1080, 2520}, {3440, 1080, 2520},                       // 21:9 and past it
                        {1080, 2400, 486},  {1080, 1920, 607.5f}, {200, 2400, 440},   // upright
                        {0, 0, 1920},       {-5, 10, 1920}};                          // nonsense
  for (const Case& c : cases) EXPECT_FLOAT_EQ(viewWidthFor(c.w, c.h), c.width) << c.w << "x" << c.h;
  // A 20:9 window fills without bars; past 21:9 the bars are at the sides.
  const Letterbox full = Letterbox::fit(2400, 1080, viewWidthFor(2400, 1080));
  EXPECT_FLOAT_EQ(full.x, 0);
  EXPECT_FLOAT_EQ(full.width, 2400);
  const Letterbox wide = Letterbox::fit(3440, 1080, viewWidthFor(3440, 1080));
  EXPECT_FLOAT_EQ(wide.x, (3440 - 2520) / 2.f);
  // Upright, the screen is filled from top to bottom and side to side.
  const Letterbox upright = Letterbox::fit(1080, 2400, viewWidthFor(1080, 2400));
  EXPECT_NEAR(upright.x, 0, 1e-3);
  EXPECT_NEAR(upright.y, 0, 1e-3);
  EXPECT_NEAR(upright.height, 2400, 1e-2);
}

TEST(Letterbox, DegenerateWindowsGiveNoArea) {
  for (auto [w, h] : {std::pair{0.f, 720.f}, {1280.f, 0.f}, {-5.f, -5.f}}) {
    const Letterbox b = Letterbox::fit(w, h);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    EXPECT_EQ(b.toCanvas({10, 10}).x, 0);  // no division by zero
  }
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  e.button.button = button;
  return e;
}

SDL_Event motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

SDL_Event key(SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(WindowEvents, MouseAndFingersArriveInCanvasPixelsThroughTheBars) {
  WindowEvents ev;
  ev.setWindowSize(800, 600);  // scale 5/12, bars of 75 points above and below
  std::vector<InputEvent> out;
  ev.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 300), out);
  ev.translate(motion(0, 75), out);
  ev.translate(mouseButton(SDL_MOUSEBUTTONUP, 800, 525), out);
  ev.translate(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f), out);
  ev.translate(finger(SDL_FINGERUP, 42, 0.25f, 0.5f), out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::pointerDown);
  EXPECT_EQ(out[0].finger, -1);
  EXPECT_NEAR(out[0].canvas.x, 960, 1e-2);
  EXPECT_NEAR(out[0].canvas.y, 540, 1e-2);
  EXPECT_EQ(out[1].kind, InputEvent::Kind::pointerMove);
  EXPECT_NEAR(out[1].canvas.x, 0, 1e-2);
  EXPECT_NEAR(out[1].canvas.y, 0, 1e-2);
  EXPECT_EQ(out[2].kind, InputEvent::Kind::pointerUp);
  EXPECT_NEAR(out[2].canvas.x, 1920, 1e-2);
  EXPECT_NEAR(out[2].canvas.y, 1080, 1e-2);
  EXPECT_EQ(out[3].kind, InputEvent::Kind::pointerDown);
  EXPECT_EQ(out[3].finger, 42);
  EXPECT_NEAR(out[3].canvas.x, 480, 1e-2);
  EXPECT_NEAR(out[3].canvas.y, 540, 1e-2);
  EXPECT_EQ(out[4].kind, InputEvent::Kind::pointerUp);
}

// The replay viewer's keys: pause, one frame (held down it repeats), faster, slower.
TEST(WindowEvents, TheReplayViewersKeysArriveAsKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint8 repeat;
    int expected;  // 0: no key event
  };
  const Case cases[] = {{SDLK_SPACE, 0, ' '}, {SDLK_p, 0, ' '},      {SDLK_SPACE, 1, 0},  {SDLK_RIGHT, 0, '.'},
                        {SDLK_RIGHT, 1, '.'}, {SDLK_PERIOD, 0, '.'}, {SDLK_PLUS, 0, '+'}, {SDLK_EQUALS, 0, '+'},
                        {SDLK_UP, 0, '+'},    {SDLK_MINUS, 0, '-'},  {SDLK_DOWN, 0, '-'}, {SDLK_a, 0, 0}};
  for (const Case& c : cases) {
    WindowEvents ev;
    std::vector<InputEvent> out;
    ev.translate(key(c.sym, 0, c.repeat), out);
    if (c.expected == 0) {
      EXPECT_TRUE(out.empty()) << SDL_GetKeyName(c.sym);
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::key);
    EXPECT_EQ(out[0].key, c.expected) << SDL_GetKeyName(c.sym);
  }
}

TEST(WindowEvents, IgnoresMouseCopiesOfTouchesOtherButtonsAndIdleMotion) {
  WindowEvents ev;
  std::vector<InputEvent> out;
  ev.translate(motion(10, 10), out);  // no button held
  ev.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), out);
  ev.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT), out);
  ev.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), out);  // up without a down
  EXPECT_TRUE(out.empty());
}

TEST(WindowEvents, PausesOnceWhenHiddenOrUnfocusedAndResumesWhenBoth) {
  WindowEvents ev;
  std::vector<InputEvent> out;
  ev.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), out);
  ev.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), out);     // already paused: no second pause
  ev.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), out);  // still minimised
  EXPECT_TRUE(ev.paused());
  EXPECT_FALSE(ev.visible());
  ev.translate(windowEvent(SDL_WINDOWEVENT_RESTORED), out);
  EXPECT_FALSE(ev.paused());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::pause);
  EXPECT_EQ(out[1].kind, InputEvent::Kind::resume);
  // The phone sends the app to the background.
  out.clear();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  ev.translate(bg, out);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  ev.translate(bg, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::pause);
  EXPECT_EQ(out[1].kind, InputEvent::Kind::resume);
}

TEST(WindowEvents, NoPointerDownWhilePaused) {
  WindowEvents ev;
  std::vector<InputEvent> out;
  ev.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), out);
  ev.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), out);
  ev.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), out);  // the held button was let go with the pause
  ev.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::pointerDown);
  EXPECT_EQ(out[1].kind, InputEvent::Kind::pause);
}

TEST(WindowEvents, KeysGiveBackAndFullscreen) {
  WindowEvents ev;
  std::vector<InputEvent> out;
  EXPECT_EQ(ev.translate(key(SDLK_ESCAPE), out), WindowEvents::Action::none);
  ev.translate(key(SDLK_AC_BACK), out);
  ev.translate(key(SDLK_ESCAPE, 0, 1), out);  // auto-repeat is not a second back
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::back);
  EXPECT_EQ(out[1].kind, InputEvent::Kind::back);
  EXPECT_EQ(ev.translate(key(SDLK_F11), out), WindowEvents::Action::toggleFullscreen);
  EXPECT_EQ(ev.translate(key(SDLK_RETURN, KMOD_LALT), out), WindowEvents::Action::toggleFullscreen);
  EXPECT_EQ(ev.translate(key(SDLK_RETURN), out), WindowEvents::Action::none);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ev.translate(quit, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].kind, InputEvent::Kind::quit);
}

TEST(WindowEvents, ResizeMovesTheLetterboxAndTheScreensWidth) {
  struct Case {
    int w, h;
    float clickX;  // window x of the game area's left edge
    float width;   // reference pixels across the screen
  };
  // A 20:9 window is filled (more of the town); a longer one keeps bars at its sides.
  for (const Case c : {Case{2400, 1080, 0, 2400}, Case{3440, 1080, 460, 2520}, Case{1280, 720, 0, 1920}}) {
    SCOPED_TRACE(c.w);
    WindowEvents ev;
    std::vector<InputEvent> out;
    EXPECT_EQ(ev.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.w, c.h), out),
              WindowEvents::Action::windowResized);
    ev.translate(mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.clickX), 0), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].canvas.x, 0, 1e-3);
    EXPECT_NEAR(out[0].canvas.y, 0, 1e-3);
    EXPECT_FLOAT_EQ(ev.screenShape().width, c.width);
    EXPECT_FALSE(ev.screenShape().portrait);
  }
}

gfx::SpriteBank squareBank() {
  gfx::SpriteBank bank;
  bank.addSprite("t/red", "size 108 108\nrect 0 0 108 108 fill=#ff0000\n", "t/red.spr");
  return bank;
}

// A red square in the middle of a green canvas with a white rectangle at the top left.
gfx::DrawList testFrame(const gfx::SpriteBank& bank) {
  gfx::DrawList list;
  list.clear = {0, 1, 0, 1};
  gfx::DrawSprite s;
  s.frame = bank.find("t/red");
  s.x = 960;
  s.y = 540;
  s.width = s.height = 216;
  list.commands.emplace_back(s);
  list.commands.emplace_back(gfx::DrawRect{0, 0, 192, 108, {1, 1, 1, 1}});
  return list;
}

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(HeadlessBackend, ScreenshotIsThePaintedFrameAsPng) {
  const gfx::SpriteBank bank = squareBank();
  const gfx::Font font;
  auto backend = makeHeadlessBackend(bank, font);
  ASSERT_TRUE(backend);
  EXPECT_FALSE(backend->wantsFrames());
  std::vector<InputEvent> events;
  backend->pollEvents(events);
  EXPECT_TRUE(events.empty());
  const auto file = std::filesystem::temp_directory_path() / ("wd_headless_" + std::to_string(::getpid()) + ".png");
  const gfx::DrawList frame = testFrame(bank);
  backend->present(frame);
  ASSERT_TRUE(backend->screenshot(frame, file));
  const std::vector<uint8_t> bytes = readFile(file);
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(bytes[2], 'N');
  EXPECT_EQ(be32(bytes, 16), 1920u);  // IHDR width and height
  EXPECT_EQ(be32(bytes, 20), 1080u);
  std::filesystem::remove(file);
  // The same picture through the offscreen painter directly.
  OffscreenPainter painter(bank, font);
  const gfx::Image& img = painter.paint(frame);
  EXPECT_EQ(img.at(960, 540), (gfx::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.at(960 + 120, 540), (gfx::Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(img.at(100, 50), (gfx::Rgba8{255, 255, 255, 255}));
}

TEST(HeadlessBackend, UnwritableScreenshotFailsWithoutThrowing) {
  const gfx::SpriteBank bank = squareBank();
  const gfx::Font font;
  auto backend = makeHeadlessBackend(bank, font);
  EXPECT_FALSE(backend->screenshot(testFrame(bank), "/nonexistent-dir/for/sure/shot.png"));
}

// Packing the sprites into shared pages must not change a single pixel: every kind of
// sprite drawing, from straight copies to nine-slices, radial fills and turned sprites.
TEST(OffscreenPainter, AtlasPagesPaintTheSamePictureAsOwnTextures) {
  gfx::SpriteBank bank;
  bank.addSprite("t/grid", "palette\n  r #ff0000\n  g #00ff00\n  b #0000ff\nend\ngrid cell=4\nrgb\nbgr\nend\n",
                 "grid.spr");
  bank.addSprite("t/soft", "size 64 64\ncircle 32 32 30 fill=#ffcc00>#aa3300 outline=#000000 w=3\n", "soft.spr");
  bank.addSprite("t/panel",
                 "size 48 48\nui 1\nslice 12 12 12 12\nrrect 0 0 48 48 10 fill=#d9b38c outline=#4a2f1a w=4\n",
                 "panel.spr");
  bank.addSprite("t/tall", "size 20 300\nrect 0 0 20 300 fill=#336699>#99ccff\n", "tall.spr");
  bank.addSprite("t/anim",
                 "size 30 30\nframe a\nrect 0 0 30 15 fill=#ffffff\nend\nframe b\nrect 0 15 30 15 fill=#000000\nend\n",
                 "anim.spr");
  const gfx::Font font = gfx::Font::load(std::string(WD_SOURCE_DIR) + "/assets/font/western.font");
  gfx::DrawList list;
  list.clear = {0.3f, 0.3f, 0.35f, 1};
  float x = 100;
  for (const char* name : {"t/grid", "t/soft", "t/panel", "t/tall", "t/anim:a", "t/anim:b"}) {
    const gfx::FrameId id = bank.find(name);
    const gfx::FrameInfo& info = bank.info(id);
    auto base = [&](float y) {
      gfx::DrawSprite s;
      s.frame = id;
      s.x = x;
      s.y = y;
      s.width = info.targetWidth() * 1.5f;
      s.height = info.targetHeight() * 1.5f;
      return s;
    };
    list.commands.emplace_back(base(100));
    gfx::DrawSprite flipped = base(250);
    flipped.flipX = flipped.flipY = true;
    flipped.tint = {0.5f, 1, 0.8f, 0.7f};
    list.commands.emplace_back(flipped);
    gfx::DrawSprite stretched = base(420);
    stretched.width *= 2.5f;
    stretched.height *= 1.5f;
    list.commands.emplace_back(stretched);
    for (gfx::Fill fill : {gfx::Fill::horizontal, gfx::Fill::vertical, gfx::Fill::radial}) {
      gfx::DrawSprite f = base(600 + 150 * static_cast<float>(fill));
      f.fill = fill;
      f.fillAmount = 0.62f;
      f.fillFromEnd = fill == gfx::Fill::vertical;
      list.commands.emplace_back(f);
    }
    x += 260;
  }
  gfx::DrawText t;
  t.text = "¡Ñandú!";
  t.x = 1500;
  t.y = 900;
  t.size = 60;
  list.commands.emplace_back(t);

  OffscreenPainter own(bank, font, false), packed(bank, font, true);
  const gfx::Image a = own.paint(list);
  const gfx::Image& b = packed.paint(list);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  size_t differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
  EXPECT_EQ(differ, 0u);
  // The list painted something of every sprite, so the comparison means something.
  EXPECT_NE(a.at(100, 100), (gfx::Rgba8{77, 77, 89, 255}));
  EXPECT_NE(a.at(100 + 260 * 3, 100), (gfx::Rgba8{77, 77, 89, 255}));

  // Turned sprites sample the page with interpolated coordinates: the padding keeps their
  // edges clean, up to a rounding step of the software renderer.
  gfx::DrawList turned;
  turned.clear = list.clear;
  for (int i = 0; i < 6; ++i) {
    gfx::DrawSprite s = std::get<gfx::DrawSprite>(list.commands[static_cast<size_t>(i * 6)]);
    s.y = 500;
    s.angleDeg = 17.f + 23.f * static_cast<float>(i);
    turned.commands.emplace_back(s);
  }
  const gfx::Image c = own.paint(turned);
  const gfx::Image& d = packed.paint(turned);
  size_t off = 0;
  for (size_t i = 0; i < c.pixels.size(); ++i) off += std::abs(c.pixels[i] - d.pixels[i]) > 8;
  EXPECT_LT(off, 200u) << "pixels that differ clearly";
}

// Opens the real window. Without a display it is skipped, unless the run asks for one
// (the ctest entry that starts a virtual display sets WD_REQUIRE_DISPLAY).
TEST(WindowBackend, OpensPresentsLetterboxedAndTakesScreenshots) {
  const bool required = std::getenv("WD_REQUIRE_DISPLAY") != nullptr;
  if (!required && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  const gfx::SpriteBank bank = squareBank();
  const gfx::Font font;
  WindowOptions options;
  options.width = 800;  // 4:3: bars above and below the 16:9 canvas
  options.height = 600;
  options.vsync = false;
  auto backend = std::make_unique<WindowBackend>(bank, font, options);
  ASSERT_TRUE(backend->ok()) << "no window: " << SDL_GetError();
  EXPECT_TRUE(backend->wantsFrames());
  std::vector<InputEvent> events;
  backend->pollEvents(events);
  const gfx::DrawList frame = testFrame(bank);
  backend->captureNextPresent();
  backend->present(frame);
  const gfx::Image& img = backend->captured();
  const auto [w, h] = backend->outputSize();
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);
  // Scale w/1920; the canvas is centred vertically. The sprites were made at that scale (the
  // window shows no more of them), and still come out where and as they should.
  const float scale = static_cast<float>(w) / 1920;
  EXPECT_NEAR(backend->atlasScale(), scale, 1e-3);
  const int top = (h - static_cast<int>(1080 * scale)) / 2;
  ASSERT_GT(top, 10);
  EXPECT_EQ(img.at(w / 2, 3), (gfx::Rgba8{0, 0, 0, 255}));          // bar above
  EXPECT_EQ(img.at(w / 2, h - 3), (gfx::Rgba8{0, 0, 0, 255}));      // bar below
  EXPECT_EQ(img.at(w / 2, h / 2), (gfx::Rgba8{255, 0, 0, 255}));    // the square, in the middle
  EXPECT_EQ(img.at(w - 5, top + 5), (gfx::Rgba8{0, 255, 0, 255}));  // the canvas's clear colour
  EXPECT_EQ(img.at(static_cast<int>(50 * scale), top + static_cast<int>(30 * scale)), (gfx::Rgba8{255, 255, 255, 255}));
  const auto file = std::filesystem::temp_directory_path() / ("wd_window_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend->screenshot(frame, file));
  const std::vector<uint8_t> bytes = readFile(file);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(be32(bytes, 16), 1920u);  // screenshots are the canvas, without bars
  std::filesystem::remove(file);

  // Text is rasterised for the window's own pixels: the label in the shrunk window is the
  // same picture as the label painted at the shrunk size.
  gfx::DrawList text;
  text.clear = {0, 1, 0, 1};
  gfx::DrawText label;
  label.text = "¡Hola, Ñandú!";
  label.x = 960;
  label.y = 540;
  label.size = 120;
  label.color = {1, 1, 1, 1};
  label.outline = {0, 0, 0, 1};
  text.commands.emplace_back(label);
  const gfx::Font gameFont = gfx::Font::load(std::string(WD_SOURCE_DIR) + "/assets/font/western.font");
  WindowBackend lettering(bank, gameFont, options);
  ASSERT_TRUE(lettering.ok());
  lettering.captureNextPresent();
  lettering.present(text);
  const gfx::Image shown = lettering.captured();
  gfx::DrawList expected = text;
  expected.targetWidth = w;
  expected.targetHeight = h;
  auto& e = std::get<gfx::DrawText>(expected.commands[0]);
  e.x = 960 * scale;
  e.y = 540 * scale + static_cast<float>(top);
  e.size = 120 * scale;
  OffscreenPainter reference(bank, gameFont);
  const gfx::Image& want = reference.paint(expected);
  ASSERT_EQ(shown.width, want.width);
  int inked = 0, differ = 0;
  for (int y = top; y < h - top; ++y)
    for (int x = 0; x < w; ++x) {
      if (want.at(x, y) != (gfx::Rgba8{0, 255, 0, 255})) ++inked;
      if (shown.at(x, y) != want.at(x, y)) ++differ;
    }
  EXPECT_GT(inked, 1000);
  EXPECT_EQ(differ, 0);

  backend->setFullscreen(true);
  backend->present(frame);
  backend->setFullscreen(false);
  EXPECT_FALSE(backend->fullscreen());
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

// With no display SDL picks an invisible driver by itself; only an explicit request keeps it.
TEST(WindowBackend, RefusesInvisibleDriversUnlessAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;  // SDL_VIDEODRIVER; null: unset
    bool refused;
  };
  const Case cases[] = {
      {"x11", nullptr, false},           {"wayland", nullptr, false},
      {"offscreen", nullptr, true},      {"dummy", nullptr, true},
      {"offscreen", "offscreen", false}, {"dummy", "dummy", false},
      {"offscreen", "x11", true},        {"dummy", "", true},
      {"x11", "wayland", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refusesVideoDriver(c.driver, c.requested), c.refused)
        << c.driver << " with SDL_VIDEODRIVER=" << (c.requested ? c.requested : "(unset)");
}

}  // namespace
}  // namespace wd
