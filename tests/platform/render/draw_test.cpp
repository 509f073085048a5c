// The renderer on small hand-built scenes: what lands where in the draw list, and the
// painted picture (pixel colours at known spots) through the offscreen painter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/backend/offscreen.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/render/screen_shape.hpp"

#include "platform/render/particles.hpp"

namespace wd {
namespace {

using gfx::Rgba8;

// The background of the fixture's camera. Each channel times 255 is a whole number (0.2 gives 51,
// 0.4 gives 102, 0.6 gives 153), so kSkyPx below is exact; change the two together, since many
// tests use kSkyPx to mean "nothing was painted here".
constexpr gfx::Color kSky{0.2f, 0.4f, 0.6f, 1};
const Rgba8 kSkyPx{51, 102, 153, 255};

// Solid squares and a white one, 108 px = one world unit at ppu 108.
gfx::SpriteBank testSprites() {
  gfx::SpriteBank bank;
  bank.addSprite("t/white", "size 108 108\nrect 0 0 108 108 fill=#ffffff\n", "t/white.spr");
  bank.addSprite("t/red", "size 108 108\nrect 0 0 108 108 fill=#ff0000\n", "t/red.spr");
  bank.addSprite("t/half", "size 54 54\nppu 54\nrect 0 0 54 54 fill=#00ff00\n", "t/half.spr");  // one unit too
  // In a sprite file the pivot's y counts down from the top, so 1 is the bottom edge and the
  // picture stands on its object's position. UiImage::pivot counts the other way, from the bottom
  // left.
  bank.addSprite("t/foot", "size 108 108\npivot 0.5 1\nrect 0 0 108 108 fill=#0000ff\n", "t/foot.spr");
  return bank;
}

// Reads the real font asset from the source tree, so the text tests depend on the glyphs and
// metrics in that file.
gfx::Font testFont() { return gfx::Font::load(std::string(WD_SOURCE_DIR) + "/assets/font/western.font"); }

// The frame id is looked up in the given bank and means something only there: pass the bank that
// the Renderer and the painter use. A misspelt name gives kNoFrame, not a failure at this point.
SpriteRef ref(const gfx::SpriteBank& bank, const char* name) { return SpriteRef{name, bank.find(name)}; }

// Compares red, green and blue within tol and leaves alpha out. The 8-bit channels are promoted to
// int before the subtraction, so a negative difference does not wrap round.
bool near(Rgba8 a, Rgba8 b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Spells a colour out for failure messages; std::to_string promotes each 8-bit channel to int, so
// it prints as a number and not as a character.
std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
         ")";
}

// Fixture for the scene tests. GoogleTest builds a new one for each test, so every test starts
// with a world that holds only the camera. The helpers add objects to it, and then a test either
// calls paint() to look at pixels or builds the list itself to look at commands.
class DrawTest : public ::testing::Test {
 protected:
  DrawTest() : sprites(testSprites()), font(testFont()), painter(sprites, font) {
    GameObject& cam = world.createObject("Main Camera");
    camera = &cam.addComponent<Camera>();
    camera->background = kSky;
  }

  // Adds a world sprite at a position in world units. The first argument only names the object;
  // the second picks the picture from the bank. The object is returned so a test can turn, scale
  // or disable it before the world is flushed.
  GameObject& sprite(const char* name, const char* frame, Vec2 at, int layer = 0, int order = 0) {
    GameObject& o = world.createObject(name);
    o.setLocalPosition(at);
    auto& sr = o.addComponent<SpriteRenderer>();
    sr.sprite = ref(sprites, frame);
    sr.sortingLayer = layer;
    sr.orderInLayer = order;
    return o;
  }

  GameObject& canvas(int sortOrder = 0) {
    GameObject& c = world.createObject("Canvas");
    c.addComponent<Canvas>().sortOrder = sortOrder;
    return c;
  }

  // Adds an image under a canvas or under another object of one; position and size are in canvas
  // pixels. Without a sprite it is a plain rectangle of the colour. The component is returned, so
  // tests can still set its pivot or sprite, or reach its object through gameObject().
  UiImage& image(GameObject& parent, const char* name, Vec2 at, Vec2 size, gfx::Color color) {
    GameObject& o = world.createObject(name, &parent);
    o.setLocalPosition(at);
    auto& img = o.addComponent<UiImage>();
    img.size = size;
    img.color = color;
    return img;
  }

  // Runs the whole path: flush the world's pending changes, build the draw list, paint it
  // offscreen. The list stays in the fixture, so a test can check its commands after looking at
  // the picture. The picture comes back by reference, so read it before painting again.
  const gfx::Image& paint() {
    world.flush();
    Renderer r(sprites);
    r.build(world, list);
    return painter.paint(list);
  }

  World world;
  gfx::SpriteBank sprites;
  gfx::Font font;
  // Constructed from sprites and font, so it must stay declared after both: members are
  // initialised in the order of declaration, whatever the constructor's initialiser list says.
  OffscreenPainter painter;
  // Set by the constructor; the component itself belongs to the "Main Camera" object in world.
  Camera* camera = nullptr;
  gfx::DrawList list;
};

TEST_F(DrawTest, CameraMapsWorldUnitsToTheReferenceScreen) {
  camera->gameObject().setLocalPosition({1, -1});
  const CameraView v = CameraView::of(world);
  ASSERT_TRUE(v.found);
  EXPECT_FLOAT_EQ(v.pixelsPerUnit, 108);  // half height 5 units on 540 px
  // From the camera at (1, -1) the point (3, 0) is 2 units right and 1 unit up. Right adds 216 px
  // to the centre's 960; up takes 108 px off 540, because screen y grows downwards.
  const Vec2 s = v.worldToScreen({3, 0});
  EXPECT_FLOAT_EQ(s.x, 960 + 2 * 108);
  EXPECT_FLOAT_EQ(s.y, 540 - 108);
  const Vec2 back = v.screenToWorld(s);
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  camera->orthographicSize = 2.5f;  // zoomed in: twice the pixels per unit
  EXPECT_FLOAT_EQ(CameraView::of(world).pixelsPerUnit, 216);
  camera->orthographicSize = 0;  // nonsense keeps the default instead of dividing by zero
  EXPECT_FLOAT_EQ(CameraView::of(world).pixelsPerUnit, 108);
}

TEST_F(DrawTest, WorldSpritesLandWhereTheCameraSeesThem) {
  // With the camera at the origin, (2, 1) becomes x = 960 + 216 = 1176 and y = 540 - 108 = 432.
  sprite("Red", "t/red", {2, 1});
  sprite("Foot", "t/foot", {-3, 0});
  const gfx::Image& img = paint();
  ASSERT_EQ(img.width, 1920);
  ASSERT_EQ(img.height, 1080);
  // Red: one unit square centred on (1176, 432).
  EXPECT_TRUE(near(img.at(1176, 432), {255, 0, 0, 255})) << str(img.at(1176, 432));
  // The square reaches 54 px from its centre each way, so 50 px out is still red, while the 60 px
  // samples that follow are already sky.
  EXPECT_TRUE(near(img.at(1176 - 50, 432 - 50), {255, 0, 0, 255}));
  EXPECT_TRUE(near(img.at(1176 + 60, 432), kSkyPx)) << str(img.at(1236, 432));
  EXPECT_TRUE(near(img.at(1176, 432 + 60), kSkyPx));
  // Foot: pivot at the bottom middle, so it stands on y = 540 and rises above it.
  const int fx = 960 - 3 * 108;
  EXPECT_TRUE(near(img.at(fx, 540 - 10), {0, 0, 255, 255})) << str(img.at(fx, 530));
  EXPECT_TRUE(near(img.at(fx, 540 + 10), kSkyPx));
  // The foot sprite covers y from 432 to 540, so a sample 100 px above its base, at 440, is still
  // inside it.
  EXPECT_TRUE(near(img.at(fx, 540 - 100), {0, 0, 255, 255}));
  // Nothing else was painted: the corners show the camera's background.
  EXPECT_TRUE(near(img.at(5, 5), kSkyPx));
  EXPECT_TRUE(near(img.at(1914, 1074), kSkyPx));
}

TEST_F(DrawTest, SizesComeFromPixelsPerUnitScaleAndTheSizeField) {
  sprite("Half", "t/half", {0, 0});  // 54 px at ppu 54 = one unit = 108 screen px
  GameObject& b = sprite("Scaled", "t/red", {4, 0});
  // Scale multiplies the sprite's natural 108 px: 2 across gives 216, 0.5 down gives 54.
  b.setLocalScale({2, 0.5f});
  GameObject& c = sprite("Sized", "t/red", {-4, 0});
  // The size field is in world units and replaces the sprite's own size: 3 units are 324 px,
  // although the picture is only 108 px wide.
  c.getComponent<SpriteRenderer>()->size = {3, 1};
  world.flush();
  Renderer r(sprites);
  r.build(world, list);
  ASSERT_EQ(list.commands.size(), 3u);
  // Finds a command by its frame and its x within half a pixel, so the test does not depend on the
  // order of the list. If there is no match it records a failure and returns an empty sprite, so
  // the checks after it fail too instead of reading a missing command.
  auto spriteFor = [&](gfx::FrameId frame, float x) {
    for (const auto& cmd : list.commands)
      if (const auto* s = std::get_if<gfx::DrawSprite>(&cmd); s && s->frame == frame && std::fabs(s->x - x) < 0.5f)
        return *s;
    ADD_FAILURE() << "no sprite at x " << x;
    return gfx::DrawSprite{};
  };
  const gfx::DrawSprite sa = spriteFor(sprites.find("t/half"), 960);
  EXPECT_FLOAT_EQ(sa.width, 108);
  EXPECT_FLOAT_EQ(sa.height, 108);
  const gfx::DrawSprite sb = spriteFor(sprites.find("t/red"), 960 + 432);
  EXPECT_FLOAT_EQ(sb.width, 216);
  EXPECT_FLOAT_EQ(sb.height, 54);
  const gfx::DrawSprite sc = spriteFor(sprites.find("t/red"), 960 - 432);
  EXPECT_FLOAT_EQ(sc.width, 324);
  EXPECT_FLOAT_EQ(sc.height, 108);
}

TEST_F(DrawTest, RotationFlipAndColourReachTheDrawList) {
  GameObject& o = sprite("Turned", "t/red", {0, 0});
  o.setLocalRotation(30);  // counter-clockwise in the world
  // A mirrored scale must arrive as a flip flag with the width still positive; that is why the
  // width below is expected to be 108 and not -108.
  o.setLocalScale({-1, 1});
  auto* sr = o.getComponent<SpriteRenderer>();
  sr->color = {1, 0.5f, 0.25f, 0.75f};
  sr->flipY = true;
  world.flush();
  Renderer r(sprites);
  r.build(world, list);
  ASSERT_EQ(list.commands.size(), 1u);
  const auto& s = std::get<gfx::DrawSprite>(list.commands[0]);
  EXPECT_FLOAT_EQ(s.angleDeg, -30);  // clockwise on the y-down screen
  EXPECT_TRUE(s.flipX);              // from the negative scale
  EXPECT_TRUE(s.flipY);              // from the renderer's flag
  EXPECT_FLOAT_EQ(s.width, 108);
  EXPECT_EQ(s.tint, (gfx::Color{1, 0.5f, 0.25f, 0.75f}));
}

// Which of two overlapping sprites ends on top, for a table of layer / order pairs.
struct SortCase {
  const char* name;
  // "First" and "second" are the order of creation, which decides the result when layer and order
  // are both equal.
  int firstLayer, firstOrder, secondLayer, secondOrder;
  bool firstOnTop;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SortCase. Failures then show the case's name instead of a dump of the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortingTest : public DrawTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingTest, LayerThenOrderThenCreation) {
  const SortCase& c = GetParam();
  sprite("First", "t/red", {0, 0}, c.firstLayer, c.firstOrder);
  // Half a unit down puts this sprite's base at y = 540 + 54 = 594, and it rises 108 px to 486.
  // The red one, centred on 540, covers the same 486 to 594, so the sample at y = 520 lies in both
  // and its colour tells which was drawn last.
  sprite("Second", "t/foot", {0, -0.5f}, c.secondLayer, c.secondOrder);  // blue, covering the same centre
  const gfx::Image& img = paint();
  const Rgba8 centre = img.at(960, 540 - 20);
  if (c.firstOnTop) EXPECT_TRUE(near(centre, {255, 0, 0, 255})) << str(centre);
  else EXPECT_TRUE(near(centre, {0, 0, 255, 255})) << str(centre);
}

// In the first two rows layer and order pull opposite ways: layer 2 with order 0 must beat layer 1
// with order 9, so a sort that compared the order first would fail. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SortingTest,
                         ::testing::Values(SortCase{"higher_layer_wins", 2, 0, 1, 9, true},
                                           SortCase{"lower_layer_loses", 0, 9, 1, -5, false},
                                           SortCase{"same_layer_higher_order_wins", 1, 3, 1, 2, true},
                                           SortCase{"same_layer_lower_order_loses", 1, -1, 1, 0, false},
                                           SortCase{"tie_goes_to_the_later_one", 1, 1, 1, 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Four separate reasons not to draw: the object is off, its parent is off, its renderer is
// disabled, or the renderer has no sprite. The list must be empty, so a command from any one of
// them fails the test.
TEST_F(DrawTest, InactiveAndDisabledThingsAreNotDrawn) {
  GameObject& hidden = sprite("Hidden", "t/red", {0, 0});
  hidden.setActive(false);
  GameObject& parentOff = world.createObject("Off");
  GameObject& child = sprite("Child", "t/red", {3, 0});
  child.setParent(&parentOff);
  // Only the parent is switched off, after the child was attached; the child's own flag is not
  // touched, so it must be hidden through its parent.
  parentOff.setActive(false);
  GameObject& disabled = sprite("Disabled", "t/red", {-3, 0});
  disabled.getComponent<SpriteRenderer>()->setEnabled(false);
  GameObject& noSprite = world.createObject("NoSprite");
  noSprite.addComponent<SpriteRenderer>();
  world.flush();
  Renderer r(sprites);
  r.build(world, list);
  EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawTest, CanvasDrawsOverTheWorldInSortOrder) {
  sprite("Red", "t/red", {0, 0}, 99, 99);  // the highest world layer still goes under the canvas
  // The canvas with the higher sort order is created first, so drawing in order of creation would
  // put the white image on top and fail.
  GameObject& top = canvas(5);
  image(top, "Green", {0, 0}, {60, 60}, {0, 1, 0, 1});
  GameObject& low = canvas(1);
  image(low, "White", {0, 0}, {100, 100}, {1, 1, 1, 1});
  const gfx::Image& img = paint();
  EXPECT_TRUE(near(img.at(960, 540), {0, 255, 0, 255})) << str(img.at(960, 540));        // sort order 5 on top
  // From the centre, green reaches 30 px, white 50 px and the red sprite 54 px. A sample 40 px out
  // can therefore only show white, and one 52 px out only red.
  EXPECT_TRUE(near(img.at(960 + 40, 540), {255, 255, 255, 255}));                        // order 1 under it
  EXPECT_TRUE(near(img.at(960 + 52, 540), {255, 0, 0, 255})) << str(img.at(1012, 540));  // world at the bottom
}

TEST_F(DrawTest, CanvasPositionsAreCentredPixelsWithPivotFromBottomLeft) {
  GameObject& c = canvas();
  UiImage& bar = image(c, "Bar", {-600, 300}, {200, 100}, {1, 1, 0, 1});
  // With this pivot the 200 x 100 bar covers x from 360 to 560 and y from 140 to 240 on screen.
  // The samples sit about 5 px to either side of those edges.
  bar.pivot = {0, 0};  // bottom-left corner at the position
  GameObject& group = world.createObject("Group", &c);
  group.setLocalPosition({400, -200});
  // The child's offset adds to the group's: 400 + 50 = 450 across and -200 down. It reaches 20 px
  // from its centre, so the sample 25 px out is sky.
  image(group, "Child", {50, 0}, {40, 40}, {1, 0, 1, 1});  // children follow their parents
  const gfx::Image& img = paint();
  // (-600, 300) on the canvas is (360, 240) on screen; the bar reaches right and up from there.
  EXPECT_TRUE(near(img.at(365, 235), {255, 255, 0, 255})) << str(img.at(365, 235));
  EXPECT_TRUE(near(img.at(555, 145), {255, 255, 0, 255}));
  EXPECT_TRUE(near(img.at(355, 235), kSkyPx));
  EXPECT_TRUE(near(img.at(365, 245), kSkyPx));
  EXPECT_TRUE(near(img.at(565, 235), kSkyPx));
  // Child: (450, -200) -> screen (1410, 740).
  EXPECT_TRUE(near(img.at(1410, 740), {255, 0, 255, 255})) << str(img.at(1410, 740));
  EXPECT_TRUE(near(img.at(1410 + 25, 740), kSkyPx));
}

TEST_F(DrawTest, ALongerScreenKeepsTheCentreAndSeesMoreWhileAnchorsAndFullWidthImagesFollowTheEdges) {
  // A display of 2400 px in place of 1920 px, with the same height: 240 px more on each side and
  // the centre at 1200.
  world.setDisplay(Display{2400, false});
  camera->gameObject().setLocalPosition({0, 0});
  const CameraView v = CameraView::of(world);
  EXPECT_FLOAT_EQ(v.worldToScreen({0, 0}).x, 1200);
  EXPECT_FLOAT_EQ(v.worldToScreen({10, 0}).x, 1200 + 1080);  // 10 units out: off a 16:9 screen
  GameObject& c = canvas();
  UiImage& dim = image(c, "Dim", {0, 0}, {1920, 1080}, {0, 0, 1, 1});
  // At its own 1920 px the image would leave 240 px of sky at each side; with fullWidth it must
  // also cover the samples at x = 2 and x = 2397.
  dim.fullWidth = true;
  image(c, "Middle", {0, 0}, {40, 40}, {1, 0, 0, 1});
  UiImage& corner = image(c, "Corner", {900, 480}, {40, 40}, {0, 1, 0, 1});
  corner.gameObject().addComponent<EdgeAnchor>().side = 1;
  // paint() only flushes and builds, so the world is stepped first to let the anchor move its
  // image.
  world.step(1.f / 60);
  const gfx::Image& img = paint();
  ASSERT_EQ(img.width, 2400);
  EXPECT_TRUE(near(img.at(1200, 540), {255, 0, 0, 255})) << "the canvas centre stays in the middle";
  EXPECT_TRUE(near(img.at(2, 1000), {0, 0, 255, 255})) << str(img.at(2, 1000));
  EXPECT_TRUE(near(img.at(2397, 1000), {0, 0, 255, 255})) << str(img.at(2397, 1000));
  // 900 from the centre plus the 240 the screen grew on each side: 60 from the right edge.
  EXPECT_TRUE(near(img.at(2400 - 60, 60), {0, 255, 0, 255})) << str(img.at(2340, 60));
  // The tap area must move along with the picture. The full-width image lies under this point as
  // well, so the test also shows that the later image wins the tap.
  EXPECT_EQ(topTargetAt(world, {2340, 60}), &corner.gameObject());
}

TEST_F(DrawTest, ThePortraitNoticeShowsOnlyWhileTheScreenStandsUpright) {
  GameObject& holder = world.createObject("Notice");
  GameObject& panel = world.createObject("Panel", &holder);
  panel.setActive(false);
  // The notice sits on the parent and not on the panel it switches, so turning the panel off does
  // not turn off the object that has to turn it on again.
  holder.addComponent<PortraitNotice>().panel = Ref<GameObject>(panel);
  world.step(1.f / 60);
  EXPECT_FALSE(panel.activeSelf());
  // The width stays 1920 and only the upright flag changes. Further down, a wider display without
  // the flag must hide the panel again, so it is the flag that decides and not the width.
  world.setDisplay(Display{1920, true});
  world.step(1.f / 60);
  EXPECT_TRUE(panel.activeSelf());
  world.setDisplay(Display{2400, false});
  world.step(1.f / 60);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(DrawTest, MirroredImagesGrowTheOtherWayFromTheirPivot) {
  GameObject& c = canvas();
  UiImage& plain = image(c, "Plain", {0, 0}, {200, 100}, {1, 0, 0, 1});
  plain.pivot = {0, 0};
  plain.gameObject().setLocalScale({-1, 1});  // mirrored: reaches left of the position
  // The same mirroring for an image with a sprite, 200 px lower; its base is at screen y = 740,
  // hence the samples at 690.
  UiImage& sprite = image(c, "Sprite", {0, -200}, {200, 100}, {0, 0, 1, 1});
  sprite.sprite = ref(sprites, "t/white");
  sprite.pivot = {0, 0};
  sprite.gameObject().setLocalScale({-1, 1});
  const gfx::Image& img = paint();
  EXPECT_TRUE(near(img.at(960 - 100, 540 - 50), {255, 0, 0, 255})) << str(img.at(860, 490));
  EXPECT_TRUE(near(img.at(960 + 100, 540 - 50), kSkyPx));
  EXPECT_TRUE(near(img.at(960 - 100, 740 - 50), {0, 0, 255, 255})) << str(img.at(860, 690));
  EXPECT_TRUE(near(img.at(960 + 100, 740 - 50), kSkyPx));
  const auto r = screenRectOf(plain.gameObject());
  ASSERT_TRUE(r);
  // The rectangle comes back with its left edge and a positive width: a mirrored image of 200 px
  // at x = 960 covers 760 to 960.
  EXPECT_FLOAT_EQ(r->x, 760);
  EXPECT_FLOAT_EQ(r->width, 200);
}

// Fill amounts on a white sprite image, 200 x 100, centred at screen (960, 540).
struct FillCase {
  const char* name;
  FillMethod method;
  float amount;
  // Turns the fill round: from the right instead of the left, from the top instead of the bottom,
  // or counter-clockwise instead of clockwise.
  bool fromEnd;
  // Sample points relative to the image's top-left, and whether each must be painted.
  std::vector<std::pair<Vec2, bool>> samples;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// Takes its bank, painter and list from DrawTest; the test body builds its own worlds and leaves
// the fixture's unused.
class FillTest : public DrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsOnlyTheFilledPart) {
  const FillCase& c = GetParam();
  // Each case runs with a sprite and again as a plain colour, because the two may reach the draw
  // list as different commands but must fill alike.
  for (bool plain : {false, true}) {
    if (plain && c.method == FillMethod::radial) continue;  // radial fills need a sprite
    // A new world for each pass, so that the sprite image of the first pass cannot show through
    // where the plain one should be empty.
    World fresh;
    GameObject& cam = fresh.createObject("Camera");
    cam.addComponent<Camera>().background = kSky;
    GameObject& cv = fresh.createObject("Canvas");
    cv.addComponent<Canvas>();
    GameObject& o = fresh.createObject("Fill", &cv);
    auto& img = o.addComponent<UiImage>();
    if (!plain) img.sprite = ref(sprites, "t/white");
    img.size = {200, 100};
    img.fillMethod = static_cast<int>(c.method);
    img.fillAmount = c.amount;
    img.fillFromEnd = c.fromEnd;
    fresh.flush();
    Renderer r(sprites);
    r.build(fresh, list);
    const gfx::Image& pic = painter.paint(list);
    for (const auto& [at, painted] : c.samples) {
      // The samples count from the image's top-left corner: 960 - 200 / 2 = 860 and 540 - 100 / 2
      // = 490.
      const Rgba8 px = pic.at(860 + static_cast<int>(at.x), 490 + static_cast<int>(at.y));
      EXPECT_TRUE(near(px, painted ? Rgba8{255, 255, 255, 255} : kSkyPx))
          << (plain ? "plain " : "sprite ") << "sample (" << at.x << "," << at.y << ") " << str(px);
    }
  }
}

// Samples lie 5 px to either side of the expected edge. A quarter of 200 px is 50, so x = 45 is
// filled and 55 is not; from the right the edge is at 150. For the vertical cases 0.3 of 100 px is
// 30, which puts the edge at y = 70 from the bottom and y = 30 from the top.
INSTANTIATE_TEST_SUITE_P(
    Table, FillTest,
    ::testing::Values(
        FillCase{"horizontal_from_left",
                 FillMethod::horizontal,
                 0.25f,
                 false,
                 {{{20, 50}, true}, {{45, 50}, true}, {{55, 50}, false}, {{190, 50}, false}}},
        FillCase{"horizontal_from_right",
                 FillMethod::horizontal,
                 0.25f,
                 true,
                 {{{190, 50}, true}, {{155, 50}, true}, {{145, 50}, false}, {{10, 50}, false}}},
        FillCase{"vertical_from_bottom",
                 FillMethod::vertical,
                 0.3f,
                 false,
                 {{{100, 95}, true}, {{100, 75}, true}, {{100, 65}, false}, {{100, 5}, false}}},
        FillCase{"vertical_from_top",
                 FillMethod::vertical,
                 0.3f,
                 true,
                 {{{100, 5}, true}, {{100, 25}, true}, {{100, 35}, false}, {{100, 95}, false}}},
        FillCase{"empty_draws_nothing", FillMethod::horizontal, 0, false, {{{5, 50}, false}, {{100, 50}, false}}},
        FillCase{"full_draws_everything", FillMethod::horizontal, 1, false, {{{3, 3}, true}, {{196, 96}, true}}},
        // A quarter clockwise from 12 o'clock: the top-right quarter only.
        FillCase{"radial_quarter",
                 FillMethod::radial,
                 0.25f,
                 false,
                 {{{150, 25}, true}, {{50, 25}, false}, {{150, 75}, false}, {{50, 75}, false}}},
        FillCase{"radial_quarter_counter_clockwise",
                 FillMethod::radial,
                 0.25f,
                 true,
                 {{{50, 25}, true}, {{150, 25}, false}, {{50, 75}, false}}},
        FillCase{"radial_three_quarters",
                 FillMethod::radial,
                 0.75f,
                 false,
                 {{{150, 25}, true}, {{150, 75}, true}, {{50, 75}, true}, {{50, 25}, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DrawTest, TextLabelsKeepTheirTextAlignmentAndPlace) {
  GameObject& c = canvas();
  GameObject& o = world.createObject("Label", &c);
  o.setLocalPosition({-400, 200});
  auto& t = o.addComponent<UiText>();
  t.text = "¿Qué pasó, niño? ¡Acción!";
  t.color = {1, 1, 1, 1};
  t.fontSize = 60;
  t.align = static_cast<int>(TextAlign::left);
  // The box is centred on the object at screen x = 560, so its left edge, where left-aligned text
  // begins, is 560 - 300 = 260.
  t.width = 600;
  world.flush();
  Renderer r(sprites);
  r.build(world, list);
  ASSERT_EQ(list.commands.size(), 1u);
  const auto& d = std::get<gfx::DrawText>(list.commands[0]);
  EXPECT_EQ(d.text, t.text);
  EXPECT_EQ(d.align, gfx::Align::left);
  EXPECT_FLOAT_EQ(d.size, 60);
  EXPECT_FLOAT_EQ(d.width, 600);
  // A left-aligned box starts at the left edge of its 600 px box around the object.
  EXPECT_FLOAT_EQ(d.x, 960 - 400 - 300);
  EXPECT_FLOAT_EQ(d.y, 540 - 200);
  // The y handed over is the vertical middle of the text block, not its top or its baseline.
  EXPECT_TRUE(d.middle);
}

TEST_F(DrawTest, TextWithAccentsPaintsInItsColourInsideItsBlock) {
  for (char32_t cp : {U'á', U'é', U'í', U'ó', U'ú', U'ñ', U'ü', U'¿', U'¡', U'Ñ'})
    EXPECT_TRUE(font.has(cp)) << static_cast<int>(cp);
  GameObject& c = canvas();
  GameObject& o = world.createObject("Label", &c);
  auto& t = o.addComponent<UiText>();
  t.text = "¡Señor Ñandú!";
  t.color = {1, 0, 0, 1};
  t.fontSize = 80;
  const gfx::Image& img = paint();
  const gfx::Font::Extent e = font.blockSize(t.text, 80, 0);
  ASSERT_GT(e.width, 100);
  int inside = 0, outside = 0;
  // Looks at every second pixel in both directions, a quarter of the picture, which is still
  // plenty to find strokes at this font size.
  for (int y = 0; y < 1080; y += 2)
    for (int x = 0; x < 1920; x += 2) {
      // The wide tolerance lets in nearly pure red and drops the soft glyph edges, which are mixed
      // with the sky.
      if (!near(img.at(x, y), {255, 0, 0, 255}, 40)) continue;
      const bool in = std::fabs(static_cast<float>(x) - 960) <= e.width / 2 + 2 &&
                      std::fabs(static_cast<float>(y) - 540) <= e.height / 2 + 2;
      (in ? inside : outside)++;
    }
  // Both counts are needed: without the first, a label that painted nothing would pass, and
  // without the second, so would text that ran out of its block.
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(DrawTest, DisabledButtonIsDimmedAndPressedOneShrinksAndDarkens) {
  GameObject& c = canvas();
  UiImage& off = image(c, "Off", {-400, 0}, {200, 200}, {1, 1, 1, 1});
  off.gameObject().addComponent<Button>().interactable = false;
  GameObject& offLabel = world.createObject("Label", &off.gameObject());
  auto& label = offLabel.addComponent<UiText>();
  label.text = "NO";
  label.color = {1, 1, 1, 1};
  UiImage& held = image(c, "Held", {400, 0}, {200, 200}, {1, 1, 1, 1});
  held.gameObject().addComponent<Button>().pressed = true;
  UiImage& normal = image(c, "Normal", {0, 300}, {100, 100}, {1, 1, 1, 1});
  normal.gameObject().addComponent<Button>();
  const gfx::Image& img = paint();
  // Disabled: white shaded and partly transparent over the sky.
  const float a = kDisabledAlpha, k = kDisabledShade;
  // White is first darkened by the shade and then blended over the sky by alpha: 255 * k * a + sky
  // * (1 - a) for each channel.
  const Rgba8 dim{static_cast<uint8_t>(std::lround(255 * (k * a) + 51 * (1 - a))),
                  static_cast<uint8_t>(std::lround(255 * (k * a) + 102 * (1 - a))),
                  static_cast<uint8_t>(std::lround(255 * (k * a) + 153 * (1 - a))), 255};
  // Sampled near the button's corner, 90 px from its centre both ways, to stay clear of the
  // label's letters in the middle.
  EXPECT_TRUE(near(img.at(560 - 90, 540 - 90), dim, 4)) << str(img.at(470, 450)) << " vs " << str(dim);
  // The label under the disabled button is dimmed too.
  for (const auto& cmd : list.commands)
    if (const auto* t = std::get_if<gfx::DrawText>(&cmd)) {
      EXPECT_NEAR(t->color.a, kDisabledAlpha, 1e-5);
    }
  // Pressed: 95 % of its size about its centre, darker.
  const auto shade = static_cast<uint8_t>(std::lround(255 * kPressedShade));
  EXPECT_TRUE(near(img.at(1360, 540), {shade, shade, shade, 255})) << str(img.at(1360, 540));
  const int edge = static_cast<int>(100 * kPressedScale);  // 95 px from the centre
  // Two pixels inside and two outside the shrunken edge, so a rounding of the edge by one pixel
  // does not matter. Both points lie within the button's full 100 px, so one that did not shrink
  // fails the second check.
  EXPECT_TRUE(near(img.at(1360 + edge - 2, 540), {shade, shade, shade, 255}));
  EXPECT_TRUE(near(img.at(1360 + edge + 2, 540), kSkyPx)) << str(img.at(1360 + edge + 2, 540));
  // An ordinary button is drawn as it is.
  EXPECT_TRUE(near(img.at(960, 240), {255, 255, 255, 255}));
}

TEST_F(DrawTest, ScrollBarHandleFollowsItsValue) {
  GameObject& c = canvas();
  UiImage& track = image(c, "Scroll", {0, 0}, {40, 400}, {1, 1, 1, 1});
  auto& bar = track.gameObject().addComponent<ScrollBar>();
  // A quarter of the 400 px track is a handle of 100 px. The track covers y from 340 to 740, so
  // the handle covers 340 to 440 at value 0 and 640 to 740 at value 1.
  bar.handleSize = 0.25f;
  bar.value = 0;
  const Rgba8 handle{128, 128, 128, 255};
  {
    // This reference ends with its block, before the second paint() further down.
    const gfx::Image& img = paint();
    EXPECT_TRUE(near(img.at(960, 340 + 10), handle)) << str(img.at(960, 350));  // at the top
    EXPECT_TRUE(near(img.at(960, 740 - 10), {255, 255, 255, 255}));
  }
  bar.value = 1;
  const gfx::Image& img = paint();
  EXPECT_TRUE(near(img.at(960, 740 - 10), handle)) << str(img.at(960, 730));  // at the bottom
  EXPECT_TRUE(near(img.at(960, 340 + 10), {255, 255, 255, 255}));
}

TEST_F(DrawTest, HitTargetsAndScreenRects) {
  GameObject& zone = world.createObject("Zone");
  zone.setLocalPosition({-2, 1});
  zone.addComponent<Button>().size = {2, 1};  // a touch region in world units
  GameObject& c = canvas();
  UiImage& panel = image(c, "Panel", {0, 0}, {400, 300}, {1, 1, 1, 1});
  UiImage& deco = image(panel.gameObject(), "Deco", {0, 0}, {50, 50}, {1, 1, 1, 1});
  // Leaves the image visible but out of the tap list; together with the inactive button, that is
  // why only three targets are expected below.
  deco.raycastTarget = false;
  GameObject& bare = world.createObject("Bare", &c);
  bare.setLocalPosition({500, 0});
  bare.addComponent<Button>().size = {80, 40};
  GameObject& hiddenBtn = world.createObject("Hidden", &c);
  hiddenBtn.addComponent<Button>().size = {80, 40};
  hiddenBtn.setActive(false);
  world.flush();

  std::vector<HitTarget> targets;
  collectHitTargets(world, targets);
  ASSERT_EQ(targets.size(), 3u);
  // Targets are listed from bottom to top, so the last one that contains a point is the one a tap
  // should reach.
  EXPECT_EQ(targets[0].object, &zone);  // world regions come first (bottom)
  // The zone's centre is 2 units left and 1 up; half its width is 1 unit and half its height is
  // 0.5. Its left edge is thus 3 units from the middle and its top edge 1.5 units above it.
  EXPECT_FLOAT_EQ(targets[0].rect.x, 960 - 3 * 108);
  EXPECT_FLOAT_EQ(targets[0].rect.y, 540 - 1.5f * 108);
  EXPECT_FLOAT_EQ(targets[0].rect.width, 216);
  EXPECT_FLOAT_EQ(targets[0].rect.height, 108);
  EXPECT_EQ(targets[1].object, &panel.gameObject());
  EXPECT_EQ(targets[2].object, &bare);
  EXPECT_FLOAT_EQ(targets[2].rect.x, 960 + 500 - 40);

  const auto panelRect = screenRectOf(panel.gameObject());
  ASSERT_TRUE(panelRect);
  EXPECT_FLOAT_EQ(panelRect->x, 760);
  EXPECT_FLOAT_EQ(panelRect->y, 390);
  EXPECT_FLOAT_EQ(panelRect->width, 400);
  EXPECT_FLOAT_EQ(panelRect->height, 300);
  EXPECT_FALSE(screenRectOf(hiddenBtn));
  GameObject& red = sprite("Red", "t/red", {1, 0});
  EXPECT_FALSE(screenRectOf(red));  // sprites need the bank
  // A sprite renderer without a size of its own takes it from the picture, and that is known only
  // to the bank.
  const auto redRect = screenRectOf(red, &sprites);
  ASSERT_TRUE(redRect);
  EXPECT_FLOAT_EQ(redRect->centre().x, 960 + 108);
  EXPECT_FLOAT_EQ(redRect->width, 108);
}

TEST_F(DrawTest, TurnedTargetsCatchTapsInTheirBoundingBox) {
  GameObject& c = canvas();
  UiImage& img = image(c, "Turned", {0, 0}, {200, 20}, {1, 1, 1, 1});
  img.gameObject().setLocalRotation(90);
  const auto r = screenRectOf(img.gameObject());
  ASSERT_TRUE(r);
  // A quarter turn swaps width and height. The checks allow a small error because the sine and
  // cosine of 90 degrees are not exact in floating point.
  EXPECT_NEAR(r->width, 20, 1e-3);
  EXPECT_NEAR(r->height, 200, 1e-3);
  EXPECT_NEAR(r->centre().x, 960, 1e-3);
  EXPECT_NEAR(r->centre().y, 540, 1e-3);
}

TEST_F(DrawTest, RendererReusesItsBuffersAndGivesTheSameListEachFrame) {
  for (int i = 0; i < 20; ++i)
    sprite("S", "t/red", {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2}, i % 3, -i);
  GameObject& c = canvas();
  for (int i = 0; i < 10; ++i) image(c, "I", {static_cast<float>(i * 50), 0}, {40, 40}, {1, 1, 1, 1});
  world.flush();
  Renderer r(sprites);
  gfx::DrawList a, b;
  r.build(world, a);
  r.build(world, b);
  // 20 sprites and 10 images. The same Renderer builds both lists, so anything left in its buffers
  // from the first build would show as extra or moved commands in the second.
  ASSERT_EQ(a.commands.size(), 30u);
  ASSERT_EQ(b.commands.size(), a.commands.size());
  for (size_t i = 0; i < a.commands.size(); ++i) {
    if (const auto* sa = std::get_if<gfx::DrawSprite>(&a.commands[i])) {
      const auto* sb = std::get_if<gfx::DrawSprite>(&b.commands[i]);
      ASSERT_NE(sb, nullptr);
      EXPECT_EQ(sa->x, sb->x);
      EXPECT_EQ(sa->y, sb->y);
    }
  }
  EXPECT_EQ(a.clear, kSky);
}

TEST_F(DrawTest, NativeSizeComesFromTheSpriteBank) {
  sprites.addSprite("t/icon", "size 40 30\nui 1.5\nrect 0 0 40 30 fill=#ffffff\n", "t/icon.spr");
  GameObject& c = canvas();
  UiImage& img = image(c, "Icon", {0, 0}, {100, 100}, {1, 1, 1, 1});
  img.sprite = ref(sprites, "t/icon");
  {
    // Installs the static hook UiImage::nativeSizeOf for the length of this block. The hook is
    // shared by all images, so one that outlived its test would reach later tests and point to a
    // bank that is gone.
    const NativeSizesFrom sizes(sprites);
    img.setNativeSize();
    // The file's "ui 1.5" scales the 40 x 30 picture to 60 x 45.
    EXPECT_FLOAT_EQ(img.size.x, 60);
    EXPECT_FLOAT_EQ(img.size.y, 45);
  }
  EXPECT_FALSE(UiImage::nativeSizeOf) << "the hook ends with its guard";
  img.size = {100, 100};
  img.setNativeSize();  // without the bank the image keeps its size
  EXPECT_FLOAT_EQ(img.size.x, 100);
}

TEST_F(DrawTest, NonsensePositionsAndSizesDrawNothingAndCatchNoTaps) {
  const float nan = std::nanf("");
  GameObject& c = canvas();
  UiImage& bad = image(c, "Bad", {nan, 0}, {100, 100}, {1, 1, 1, 1});
  bad.gameObject().addComponent<Button>();
  image(c, "Huge", {0, 0}, {std::numeric_limits<float>::infinity(), 10}, {1, 1, 1, 1});
  sprite("Lost", "t/red", {nan, nan});
  const gfx::Image& img = paint();  // must not crash
  EXPECT_TRUE(near(img.at(960, 540), kSkyPx)) << str(img.at(960, 540));
  // The loop looks only for rectangles; the lost sprite is covered by the pixel check at the
  // centre above.
  for (const auto& cmd : list.commands)
    if (const auto* r = std::get_if<gfx::DrawRect>(&cmd)) ADD_FAILURE() << "rect at " << r->x << "," << r->y;
  std::vector<HitTarget> targets;
  collectHitTargets(world, targets);
  // The broken button may still be in the list; what counts is that its rectangle does not claim
  // the middle of the screen.
  for (const HitTarget& t : targets) EXPECT_FALSE(t.rect.contains({960, 540})) << t.object->name();
}

// Makes a burst whose picture can be foretold. With no speed, gravity or radius, each particle
// stays on the object's position; equal start and end values keep size and colour the same at any
// age; and the object is not destroyed when the burst is over.
ParticleBurst& still(GameObject& o, int count, float size, gfx::Color color) {
  auto& b = o.addComponent<ParticleBurst>();
  b.count = count;
  b.speedMin = b.speedMax = 0;
  b.gravity = {0, 0};
  b.radius = 0;
  b.lifetime = 10;
  b.startSize = b.endSize = size;
  b.startColor = b.endColor = color;
  b.destroyWhenDone = false;
  return b;
}

TEST_F(DrawTest, ParticlesSortAmongWorldSpritesAndFollowTheirSpace) {
  sprite("Under", "t/red", {5, 0}, 2, 0);
  sprite("Over", "t/red", {-5, 0}, 4, 0);
  GameObject& fx = world.createObject("Blood");
  fx.setLocalPosition({1, 1});
  ParticleBurst& burst = still(fx, 3, 0.5f, {1, 0, 0, 1});
  // Layer 3 lies between the two sprites' layers 2 and 4, so the three particles must be commands
  // 1 to 3, with a sprite on either side. The two canvas particles follow as 5 and 6.
  burst.sortingLayer = 3;
  GameObject& c = canvas();
  GameObject& coins = world.createObject("Coins", &c);
  coins.setLocalPosition({-100, 100});
  still(coins, 2, 20, {1, 1, 0, 1});  // under a canvas: pixels
  // A step of zero seconds lets the bursts emit without ageing or moving what they emit.
  world.step(0.f);
  Renderer r(sprites);
  r.build(world, list);
  ASSERT_EQ(list.commands.size(), 7u);
  EXPECT_NE(std::get_if<gfx::DrawSprite>(&list.commands[0]), nullptr);
  for (size_t i = 1; i <= 3; ++i) {
    const auto* rect = std::get_if<gfx::DrawRect>(&list.commands[i]);
    ASSERT_NE(rect, nullptr) << i;
    EXPECT_FLOAT_EQ(rect->width, 54);  // half a unit
    EXPECT_FLOAT_EQ(rect->x + rect->width / 2, 960 + 108);
    EXPECT_FLOAT_EQ(rect->y + rect->height / 2, 540 - 108);
  }
  EXPECT_NE(std::get_if<gfx::DrawSprite>(&list.commands[4]), nullptr);
  for (size_t i = 5; i <= 6; ++i) {
    const auto* rect = std::get_if<gfx::DrawRect>(&list.commands[i]);
    ASSERT_NE(rect, nullptr) << i;
    EXPECT_FLOAT_EQ(rect->width, 20);
    // Under a canvas the burst's units are pixels: the size stays 20, and the centre is 960 - 100
    // = 860 across and 540 - 100 = 440 down.
    EXPECT_FLOAT_EQ(rect->x + 10, 860);
    EXPECT_FLOAT_EQ(rect->y + 10, 440);
    EXPECT_EQ(rect->color, (gfx::Color{1, 1, 0, 1}));
  }
}

TEST_F(DrawTest, ParticleSpritesBlendAsTheBurstSays) {
  GameObject& fx = world.createObject("Sparks");
  ParticleBurst& burst = still(fx, 1, 1, {1, 1, 1, 1});
  // With a sprite set, the particle is a DrawSprite command and no longer a DrawRect; only the
  // sprite command's blend mode is checked here.
  burst.sprite = ref(sprites, "t/white");
  burst.additive = true;
  world.step(0.f);
  Renderer r(sprites);
  r.build(world, list);
  ASSERT_EQ(list.commands.size(), 1u);
  const auto& d = std::get<gfx::DrawSprite>(list.commands[0]);
  EXPECT_EQ(d.frame, sprites.find("t/white"));
  EXPECT_EQ(d.blend, gfx::Blend::add);
  EXPECT_FLOAT_EQ(d.width, 108);
}

}  // namespace
}  // namespace wd
