// The attack zones' rings are seen whole: none lies under a piece of the battle HUD (wave banner,
// score, lives, coins, boss bar, TV, menu button). The astronaut hovers inside the sky zone's
// ring and within the sky zone's touch region, so the one zone that reaches the sky is where it is.
// The runner never runs under the HUD (the TV sits at the road's left end), comes from beyond
// the edge of the widest screen and runs off it again, facing the way he runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.hpp"
#include "platform/anim/controller.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "tests/support/battle_pieces.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// Measures the battle scene as boxes in world units: the HUD template's image rectangles on one
// side, the opaque pixels of sprites in a stepped world on the other. The fixture loads the
// sprites and scene pieces before each test; the tests then place an enemy at its slot point, set
// its animator flag and compare boxes frame by frame. The factor that puts canvas pixels on the
// world's scale is 1080 / 10 = 108.
constexpr float kPixelsPerUnit = 108;                          // the 1920 x 1080 canvas over the 17.78 x 10 camera
constexpr float kWidestHalfWidth = 2520 / 2 / kPixelsPerUnit;  // a 21:9 screen, world units

// Starts inside out, so the first point added sets both corners and a box that got no point
// reports itself empty.
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // world units
  void add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
  // An empty b is not neutral: its corners at 1e9 and -1e9 would stretch this box over that whole
  // range.
  void add(const Box& b) { add(Vec2{b.x0, b.y0}), add(Vec2{b.x1, b.y1}); }
  bool empty() const { return x1 < x0; }
  // Strict comparisons let boxes that merely share an edge pass as clear. An empty box overlaps
  // nothing, so a test must rule out emptiness before trusting a negative answer.
  bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  bool within(const Box& b) const { return x0 >= b.x0 && x1 <= b.x1 && y0 >= b.y0 && y1 <= b.y1; }
  Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "x " << b.x0 << " .. " << b.x1 << ", y " << b.y0 << " .. " << b.y1;
}

struct HudPiece {
  std::string name;
  Box box;
};

// The HUD's images as the canvas shows them (origin at the centre, y up), in world units.
std::vector<HudPiece> hudPieces() {
  std::ifstream in(std::string(WD_SOURCE_DIR) + "/assets/templates/battle/hud.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // The last two arguments turn exceptions off and allow comments in the JSON. A missing or
  // malformed file therefore ends as an empty list, which the callers catch by requiring at least
  // five pieces.
  const auto hud = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
  std::vector<HudPiece> out;
  if (hud.is_discarded()) return out;
  // Only the direct children of the root are visited, and each UiImage component yields its own
  // piece.
  for (const auto& child : hud.value("children", nlohmann::json::array())) {
    const auto pos = child.value("pos", std::vector<float>{0, 0});
    for (const auto& c : child.value("components", nlohmann::json::array())) {
      if (c.value("type", "") != "UiImage") continue;
      const auto size = c.value("size", std::vector<float>{100, 100});
      const auto pivot = c.value("pivot", std::vector<float>{0.5f, 0.5f});
      Box b;
      // The pivot is the fraction of the size lying left of and below pos: with pos 0, size 100
      // and pivot 0.5 the box runs from -50 to 50 pixels, about -0.46 to 0.46 units.
      b.add(Vec2{(pos[0] - pivot[0] * size[0]) / kPixelsPerUnit, (pos[1] - pivot[1] * size[1]) / kPixelsPerUnit});
      b.add(Vec2{(pos[0] + (1 - pivot[0]) * size[0]) / kPixelsPerUnit,
                 (pos[1] + (1 - pivot[1]) * size[1]) / kPixelsPerUnit});
      out.push_back({child.value("name", "?"), b});
    }
  }
  return out;
}

class ZoneRings : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerBattlePieceClasses();
    bank.loadFolder(std::string(WD_SOURCE_DIR) + "/assets/sprites");
    ASSERT_TRUE(test::addBattlePieces(world, source));
    world.step(0.02f);
  }

  // Where the opaque pixels of one sprite renderer lie in the world.
  Box drawn(const SpriteRenderer& r) const {
    // Stays empty when the bank does not know the sprite or no pixel is opaque. Position and scale
    // are applied, rotation is not.
    Box b;
    const gfx::FrameId id = bank.find(r.sprite.name);
    if (!bank.valid(id)) return b;
    const gfx::FrameInfo& in = bank.info(id);
    const gfx::Image& img = bank.image(id);
    const Vec2 p = r.gameObject().position(), s = r.gameObject().lossyScale();
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        if (img.at(x, y).a == 0) continue;
        // All four corners count, so the box reaches the pixels' outer edges; bit 0 of corner
        // picks the right side, bit 1 the lower one.
        for (int corner = 0; corner < 4; ++corner) {
          const float lx = (static_cast<float>(x + (corner & 1)) - in.pivotX * static_cast<float>(in.width)) / in.ppu;
          // Image rows run downwards and world y upwards, hence the subtraction from the pivot:
          // with height 64, pivotY 0.5 and ppu 32, the top edge of row 0 lies at (32 - 0) / 32 = 1
          // unit above the pivot.
          const float ly = (in.pivotY * static_cast<float>(in.height) - static_cast<float>(y + (corner >> 1))) / in.ppu;
          b.add(Vec2{p.x + lx * s.x, p.y + ly * s.y});
        }
      }
    return b;
  }
  Box drawnUnder(GameObject& o) const {
    Box b;
    std::vector<SpriteRenderer*> rs;
    o.getComponentsInChildren(rs);
    for (SpriteRenderer* r : rs)
      if (!r->sprite.empty()) b.add(drawn(*r));
    return b;
  }
  // The button's size is taken as world units centred on the zone, without its scale; the zone
  // must have a Button.
  static Box touchRegion(GameObject& zone) {
    Box b;
    const Vec2 c = zone.position(), s = zone.getComponent<Button>()->size;
    b.add(Vec2{c.x - s.x / 2, c.y - s.y / 2});
    b.add(Vec2{c.x + s.x / 2, c.y + s.y / 2});
    return b;
  }

  gfx::SpriteBank bank;
  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(ZoneRings, NoZoneRingLiesUnderTheHud) {
  const std::vector<HudPiece> hud = hudPieces();
  ASSERT_GE(hud.size(), 5u) << "the HUD template could not be read";
  GameObject* zonas = world.find("Zonas");
  ASSERT_NE(zonas, nullptr);
  int rings = 0;
  for (GameObject* zone : zonas->children()) {
    GameObject* ring = zone->findChild("Ring");
    if (!ring) continue;
    ++rings;
    const Box b = drawnUnder(*ring);
    ASSERT_FALSE(b.empty()) << zone->name();
    for (const HudPiece& h : hud)
      EXPECT_FALSE(b.overlaps(h.box)) << zone->name() << " ring (" << b << ") under " << h.name << " (" << h.box << ")";
  }
  // Children without a "Ring" are skipped above, so this count keeps a missing or renamed ring
  // from passing unnoticed.
  EXPECT_EQ(rings, 8);
}

TEST_F(ZoneRings, TheAstronautHoversInsideTheSkyZoneAndItsRing) {
  GameObject* sky = world.find("Zonas/ZonaCielo");
  GameObject* z = world.find("Slots/spacePool/Z0");
  GameObject* point = world.find("Slots/spacePool/spaceOn");
  ASSERT_NE(sky, nullptr);
  ASSERT_NE(z, nullptr);
  ASSERT_NE(point, nullptr);
  const Box zone = touchRegion(*sky);
  const Box ring = drawnUnder(*sky->findChild("Ring"));
  const float ringRadius = (ring.x1 - ring.x0) / 2;
  // The test itself puts the astronaut at its point and raises the flag that starts its animation.
  z->setPosition(point->position());
  auto* anim = z->getComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  anim->setBool("aSalir", true);
  int exposedFrames = 0;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    world.step(1.f / 60);
    // The other states are not measured; only the exposed astronaut has to stay in the zone.
    if (anim->currentStateName() != "Exposed") continue;
    ++exposedFrames;
    const Box body = drawnUnder(*z->findChild("Body"));
    const Vec2 c = body.centre(), r = ring.centre();
    ASSERT_TRUE(body.within(zone)) << "astronaut " << body << " sticks out of the sky zone " << zone;
    ASSERT_LT(std::hypot(c.x - r.x, c.y - r.y), ringRadius / 2) << "astronaut at (" << c.x << ", " << c.y << ")";
  }
  // Requires over a second of exposure at 60 steps per second, so the checks in the loop cannot
  // pass by never running.
  EXPECT_GT(exposedFrames, 60);
}

TEST_F(ZoneRings, TheRunnerRunsClearOfTheHudFromAndToBeyondTheWidestScreen) {
  const std::vector<HudPiece> hud = hudPieces();
  ASSERT_GE(hud.size(), 5u) << "the HUD template could not be read";
  GameObject* z = world.find("Slots/p8/Z0");
  GameObject* point = world.find("Slots/p8/mohawkON");
  ASSERT_NE(z, nullptr);
  ASSERT_NE(point, nullptr);
  GameObject* body = z->findChild("Body");
  auto* anim = z->getComponent<Animator>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(anim, nullptr);
  z->setPosition(point->position());
  anim->setBool("aSalir", true);
  Box first, last;
  float lastX = 0;
  int runFrames = 0;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    world.step(1.f / 60);
    const std::string state = anim->currentStateName();
    // A hidden body means two things: before the first sighting the loop keeps waiting, after it
    // the run is over.
    if (!body->activeInHierarchy()) {
      if (!last.empty()) break;
      continue;
    }
    const Box b = drawnUnder(*body);
    ASSERT_FALSE(b.empty()) << state;
    if (first.empty()) first = b;
    last = b;
    for (const HudPiece& h : hud)
      ASSERT_FALSE(b.overlaps(h.box)) << "runner (" << b << ", " << state << ") under " << h.name;
    const float x = body->position().x;
    // The first running frame is only counted, as it has no earlier running position to compare
    // with; frames without horizontal movement say nothing about direction.
    if ((state == "RunIn" || state == "RunOut") && runFrames++ > 0 && x != lastX) {
      // Moving left must go with a negative x scale: from x 3.0 to 2.9 the body has to be
      // mirrored.
      ASSERT_EQ(x < lastX, body->lossyScale().x < 0) << "the runner runs backwards in " << state;
    }
    lastX = x;
  }
  ASSERT_FALSE(last.empty()) << "the runner never came out";
  EXPECT_GT(runFrames, 60);
  // The first and last visible boxes must each lie wholly past one screen edge, beyond 11.67 or
  // below -11.67; either side will do.
  for (const Box& b : {first, last})
    EXPECT_TRUE(b.x0 > kWidestHalfWidth || b.x1 < -kWidestHalfWidth) << "the runner shows on a 21:9 screen at " << b;
}

}  // namespace
}  // namespace wd
