// The enemies of the saloon's windows and door and of the bush and the skull never show their
// boots or shadow on the wall, the boardwalk or the ground in front of what hides them: frame by
// frame through their real clips, every visible pixel of the enemy is covered by the sprite in
// front of its point, seen through that sprite's opening (window, doorway), or stands above the
// top of the bush or skull. The fat zombie, who stands on the boardwalk in front of the door,
// draws over the door front, and his hit sparks start on his body.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/ctrl_fat.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/controller.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "tests/support/battle_pieces.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

constexpr int kSolid = 200;   // front pixels at least this opaque hide what is behind them
constexpr int kVisible = 32;  // enemy pixels at least this opaque can be seen

// A sprite drawn in front of a point, as pixels placed in the world.
struct Front {
  const gfx::FrameInfo* info = nullptr;
  const gfx::Image* image = nullptr;
  Vec2 pos, scale{1, 1};
  std::vector<char> hole;  // transparent pixels closed off from the top, left and right edges
  int topRow(int x) const {
    for (int y = 0; y < image->height; ++y)
      if (image->at(x, y).a >= kSolid) return y;
    return -1;
  }
  bool solid(int x, int y) const { return image->at(x, y).a >= kSolid; }
  // World point -> pixel of the front (may fall outside its canvas).
  void toPixel(Vec2 w, int& x, int& y) const {
    x = static_cast<int>(
        std::floor((w.x - pos.x) / scale.x * info->ppu + info->pivotX * static_cast<float>(info->width)));
    y = static_cast<int>(
        std::floor(info->pivotY * static_cast<float>(info->height) - (w.y - pos.y) / scale.y * info->ppu));
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < image->width && y < image->height; }
};

// An opening (window, doorway) is the see-through part the front's frame closes in. A doorway
// reaches the threshold at the bottom edge, so only the top, left and right edges count as open.
std::vector<char> holeOf(const gfx::Image& img) {
  const int w = img.width, h = img.height;
  std::vector<char> outside(static_cast<size_t>(w * h), 0);
  std::deque<std::pair<int, int>> todo;
  auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    char& o = outside[static_cast<size_t>(y * w + x)];
    if (o || img.at(x, y).a >= kSolid) return;
    o = 1;
    todo.emplace_back(x, y);
  };
  for (int x = 0; x < w; ++x) push(x, 0);
  for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop_front();
    push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
  }
  std::vector<char> hole(outside.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      hole[static_cast<size_t>(y * w + x)] = !outside[static_cast<size_t>(y * w + x)] && img.at(x, y).a < kSolid;
  return hole;
}

enum class Cover { opening, prop };

struct PointCase {
  const char* slot;
  const char* marker;
  const char* front;  // object of the town backdrop
  Cover cover;
};

class HiddenFeet : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerBattlePieceClasses();
    bank.loadFolder(std::string(WD_SOURCE_DIR) + "/assets/sprites");
    ASSERT_TRUE(test::addBattlePieces(world, source, {"town/backdrop", "player/personaje", "spawn/slots"}));
    world.step(0.02f);
  }

  Front frontOf(const char* path) {
    Front f;
    GameObject* o = world.find(path);
    if (!o) return f;
    auto* r = o->getComponent<SpriteRenderer>();
    gfx::FrameId id = r ? bank.find(r->sprite.name) : gfx::kNoFrame;
    if (!bank.valid(id)) return f;
    f.info = &bank.info(id);
    f.image = &bank.image(id);
    f.pos = o->position();
    f.scale = o->lossyScale();
    f.hole = holeOf(*f.image);
    return f;
  }

  // Pixels of the enemy's sprites (drawn under the front's layer) that show where they must not;
  // one line for the first such pixel of each renderer.
  std::vector<std::string> shownPixels(GameObject& body, const Front& f, Cover cover, int frontLayer) {
    std::vector<std::string> out;
    std::vector<SpriteRenderer*> rs;
    body.getComponentsInChildren(rs);
    for (SpriteRenderer* r : rs) {
      if (r->sortingLayer >= frontLayer || r->sprite.empty()) continue;
      gfx::FrameId id = bank.find(r->sprite.name);
      if (!bank.valid(id)) {
        out.push_back("unknown sprite " + r->sprite.name);
        continue;
      }
      const gfx::FrameInfo& in = bank.info(id);
      const gfx::Image& img = bank.image(id);
      const GameObject& o = r->gameObject();
      const Vec2 p = o.position(), s = o.lossyScale();
      for (int py = 0; py < img.height; ++py)
        for (int px = 0; px < img.width; ++px) {
          if (img.at(px, py).a < kVisible) continue;
          const float lx = (static_cast<float>(px) + 0.5f - in.pivotX * static_cast<float>(in.width)) / in.ppu *
                           (r->flipX ? -1.f : 1.f);
          const float ly = (in.pivotY * static_cast<float>(in.height) - (static_cast<float>(py) + 0.5f)) / in.ppu;
          const Vec2 w{p.x + lx * s.x, p.y + ly * s.y};
          int fx = 0, fy = 0;
          f.toPixel(w, fx, fy);
          bool ok = false;
          if (cover == Cover::opening) {
            ok = f.inside(fx, fy) && (f.solid(fx, fy) || f.hole[static_cast<size_t>(fy * f.image->width + fx)]);
          } else if (fx >= 0 && fx < f.image->width) {
            const int top = f.topRow(fx);
            ok = top < 0 ? fy < 0 : (fy < top || (f.inside(fx, fy) && f.solid(fx, fy)));
          } else {
            ok = fy < 0;  // beside the prop only above its top
          }
          if (!ok) {
            std::ostringstream line;
            line << r->sprite.name << " pixel (" << px << ", " << py << ") at (" << w.x << ", " << w.y << ")";
            out.push_back(line.str());
            py = img.height;  // one line per renderer is enough
            break;
          }
        }
    }
    return out;
  }

  // Where the opaque pixels of a sprite renderer lie in the world: x0, y0, x1, y1.
  std::array<float, 4> drawnBox(const SpriteRenderer& r) const {
    std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
    const gfx::FrameId id = bank.find(r.sprite.name);
    if (!bank.valid(id)) return b;
    const gfx::FrameInfo& in = bank.info(id);
    const gfx::Image& img = bank.image(id);
    const Vec2 p = r.gameObject().position(), s = r.gameObject().lossyScale();
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        if (img.at(x, y).a < kSolid) continue;
        const float wx = p.x + (static_cast<float>(x) + 0.5f - in.pivotX * static_cast<float>(in.width)) / in.ppu * s.x;
        const float wy =
            p.y + (in.pivotY * static_cast<float>(in.height) - (static_cast<float>(y) + 0.5f)) / in.ppu * s.y;
        b = {std::min(b[0], wx), std::min(b[1], wy), std::max(b[2], wx), std::max(b[3], wy)};
      }
    return b;
  }

  gfx::SpriteBank bank;
  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(HiddenFeet, EnemiesAtTheHouseBushAndSkullShowNothingBelowWhatHidesThem) {
  const PointCase cases[] = {
      {"p1", "v1ON", "Town/WindowV1", Cover::opening}, {"p2", "v2ON", "Town/WindowV2", Cover::opening},
      {"p3", "v3ON", "Town/WindowV3", Cover::opening}, {"p4", "puertaON", "Town/Door", Cover::opening},
      {"p5", "bushON", "Town/Bush", Cover::prop},      {"p7", "skullON", "Town/Skull", Cover::prop},
  };
  for (const PointCase& c : cases) {
    GameObject* slot = world.find(std::string("Slots/") + c.slot);
    ASSERT_NE(slot, nullptr) << c.slot;
    GameObject* marker = slot->findChild(c.marker);
    ASSERT_NE(marker, nullptr) << c.marker;
    const Front f = frontOf(c.front);
    ASSERT_NE(f.image, nullptr) << c.front;
    const int frontLayer = world.find(c.front)->getComponent<SpriteRenderer>()->sortingLayer;
    int enemies = 0;
    std::vector<GameObject*> inSlot;  // copied: stepping the world may change the slot's children
    inSlot.reserve(slot->children().size());
    for (GameObject* child : slot->children()) inSlot.push_back(child);
    for (GameObject* z : inSlot) {
      auto* anim = z->getComponent<Animator>();
      GameObject* body = z->findChild("Body");
      if (!anim || !body) continue;
      ++enemies;
      z->setPosition(marker->position());
      anim->setBool("aSalir", true);
      // Every frame of its visit: out, exposed, cover, again, and away (or 15 s).
      int shownFrames = 0;
      bool wasOut = false;
      std::vector<std::string> first;
      for (int frame = 0; frame < 15 * 60; ++frame) {
        world.step(1.f / 60);
        if (body->activeInHierarchy()) {
          wasOut = true;
          auto shown = shownPixels(*body, f, c.cover, frontLayer);
          if (!shown.empty()) {
            if (first.empty()) {
              first = shown;
              first.insert(first.begin(), "state " + anim->currentStateName());
            }
            ++shownFrames;
          }
        } else if (wasOut && anim->currentStateName() == "Hidden") {
          break;
        }
      }
      EXPECT_TRUE(wasOut) << c.slot << "/" << z->name() << " never came out";
      std::string detail;
      for (const auto& s : first) detail += "\n  " + s;
      EXPECT_EQ(shownFrames, 0) << c.slot << "/" << z->name() << " shows below " << c.front << detail;
      anim->setBool("aSalir", false);
      z->setPosition({marker->position().x, -9.f});
      world.step(1.f / 60);
    }
    EXPECT_GT(enemies, 0) << c.slot;
  }
}

// Him and his fall: both overlap the door front's open leaf, so the layers decide who is in front.
TEST_F(HiddenFeet, TheFatZombieAndHisFallDrawInFrontOfTheDoorFront) {
  GameObject* fat = world.find("Slots/fatPool/Z0");
  GameObject* point = world.find("Slots/fatPool/fatON");
  GameObject* door = world.find("Town/Door");
  ASSERT_NE(fat, nullptr);
  ASSERT_NE(point, nullptr);
  ASSERT_NE(door, nullptr);
  const auto* front = door->getComponent<SpriteRenderer>();
  const auto doorBox = drawnBox(*front);
  fat->setPosition(point->position());
  fat->getComponent<Animator>()->setBool("aSalir", true);
  for (int frame = 0; frame < 60; ++frame) world.step(1.f / 60);
  GameObject* body = fat->findChild("Body");
  ASSERT_TRUE(body && body->activeInHierarchy());
  GameObject* fall = world.instantiate("enemies/fat_dead", body->position() + Vec2{0, 1});
  ASSERT_NE(fall, nullptr) << source.lastError();
  for (GameObject* o : {body, fall->findChild("Cuerpo")}) {
    ASSERT_NE(o, nullptr);
    const auto* r = o->getComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    const auto b = drawnBox(*r);
    ASSERT_TRUE(b[0] < doorBox[2] && doorBox[0] < b[2] && b[1] < doorBox[3] && doorBox[1] < b[3])
        << o->name() << " does not overlap the door front";
    EXPECT_GT(r->sortingLayer, front->sortingLayer) << o->name() << " is drawn behind the door front";
  }
}

// Every hit's sparks start on his body (inside his opaque pixels' box), and his fall lands where he
// stood, whatever the random offset of each hit.
TEST_F(HiddenFeet, TheFatZombieSparksStartOnHisBodyAndHeFallsWhereHeStood) {
  GameObject* fat = world.find("Slots/fatPool/Z0");
  GameObject* point = world.find("Slots/fatPool/fatON");
  ASSERT_NE(fat, nullptr);
  ASSERT_NE(point, nullptr);
  auto* ctrl = fat->getComponent<CtrlFat>();
  ASSERT_NE(ctrl, nullptr);
  fat->setPosition(point->position());
  fat->getComponent<Animator>()->setBool("aSalir", true);
  for (int frame = 0; frame < 60; ++frame) world.step(1.f / 60);
  GameObject* body = fat->findChild("Body");
  ASSERT_TRUE(body && body->activeInHierarchy());
  const auto box = drawnBox(*body->getComponent<SpriteRenderer>());
  auto copies = [&](const char* name) {
    std::vector<GameObject*> out;
    for (GameObject* o : world.roots())
      if (o->name() == name) out.push_back(o);
    return out;
  };
  for (int hit = 0; hit < 40; ++hit) {
    ctrl->vidaZombie = 5;
    ctrl->recibeDisparo();  // the copies are made at once, so none has burnt out when they are read
  }
  const auto sparks = copies("Chispa");
  ASSERT_EQ(sparks.size(), 40u);
  for (GameObject* s : sparks) {
    const Vec2 at = s->position();
    EXPECT_TRUE(at.x >= box[0] && at.x <= box[2] && at.y >= box[1] && at.y <= box[3])
        << "a spark starts at (" << at.x << ", " << at.y << "), off the body (" << box[0] << ", " << box[1] << ") .. ("
        << box[2] << ", " << box[3] << ")";
  }
  const Vec2 feet = body->position();
  ctrl->vidaZombie = 1;
  ctrl->recibeDisparo();
  const auto falls = copies("Muerte");
  ASSERT_EQ(falls.size(), 1u);
  GameObject* fallen = falls[0]->findChild("Cuerpo");
  ASSERT_NE(fallen, nullptr);
  EXPECT_NEAR(fallen->position().x, feet.x, 0.01f);
  EXPECT_NEAR(fallen->position().y, feet.y, 0.01f);
}

}  // namespace
}  // namespace wd
