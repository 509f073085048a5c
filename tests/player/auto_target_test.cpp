// Autoplay against marked targets (a boss fight): a boss's body tapped again and again, a
// threat first and the body left alone while one shows, and nothing tapped that something
// else covers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "player/auto_target.hpp"
#include "player/autoplay.hpp"
#include "player/classes.hpp"
#include "platform/scene/engine_classes.hpp"

namespace wd {
namespace {

// Counts the taps that reached each marked object.
class TapCounter : public Component {
 public:
  WD_CLASS(TapCounter)
  static void reflect(Reflect<TapCounter>& r) { r.op("hit", &TapCounter::hit); }
  void hit() { ++taps; }
  int taps = 0;
};

class AutoTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineClasses();
    registerPlayerClasses();
    AutoPlay::enable(world).missChance = 0;
  }
  // A touch region at `at` (world units) whose taps are counted; marked unless `marked` is false.
  TapCounter& region(const std::string& name, Vec2 at, bool threat, bool repeat, bool marked = true) {
    GameObject& piece = world.createObject(name);
    piece.setPosition(at);
    auto& counter = piece.addComponent<TapCounter>();
    GameObject& touch = world.createObject("Toque", &piece);
    touch.addComponent<Button>().size = {2, 2};
    touch.getComponent<Button>()->onClick = {ButtonCall{&piece, "", "hit"}};
    if (marked) {
      auto& t = touch.addComponent<AutoTarget>();
      t.threat = threat;
      t.repeat = repeat;
    }
    return counter;
  }
  void run(double s) {
    for (double t = 0; t < s; t += 1.0 / 60) world.step(1.f / 60);
  }

  World world;
};

TEST_F(AutoTargets, ABossBodyIsTappedAgainAndAgainAfterAReaction) {
  TapCounter& body = region("boss", {-4, 1}, false, true);
  run(0.2);
  EXPECT_EQ(body.taps, 0) << "a human takes a moment";
  run(2);
  EXPECT_GE(body.taps, 7);  // one tap every 0.12 to 0.25 s
  EXPECT_LE(body.taps, 17);
}

TEST_F(AutoTargets, WhileAThreatShowsTheBodyWaits) {
  TapCounter& body = region("boss", {-4, 1}, false, true);
  run(1);
  ASSERT_GT(body.taps, 0);
  TapCounter& ball = region("ball", {3, 1}, true, true);  // a threat that takes many taps
  run(0.7);
  const int bodyBefore = body.taps;
  run(2);
  EXPECT_EQ(body.taps, bodyBefore) << "the finger stays on the threat";
  EXPECT_GE(ball.taps, 8);
  ball.gameObject().setActive(false);  // the threat is gone
  run(1);
  EXPECT_GT(body.taps, bodyBefore);
}

TEST_F(AutoTargets, AThreatIsTappedOnceUnlessItTakesMoreTaps) {
  TapCounter& bomb = region("bomb", {3, 1}, true, false);
  run(3);
  EXPECT_EQ(bomb.taps, 1);
}

TEST_F(AutoTargets, NothingCoveredIsTapped) {
  TapCounter& body = region("boss", {-4, 1}, false, true);
  // Something unmarked made later lies over the body's centre (the reward TV, a panel).
  TapCounter& cover = region("tv", {-4, 1}, false, false, false);
  run(2);
  EXPECT_EQ(body.taps, 0);
  EXPECT_EQ(cover.taps, 0) << "and the cover is not tapped in its place";
  cover.gameObject().setActive(false);
  run(1);
  EXPECT_GT(body.taps, 0);
}

}  // namespace
}  // namespace wd
