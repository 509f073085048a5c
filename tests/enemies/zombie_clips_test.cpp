// The zombie clips of the game's data give the player a fair chance: each appearance makes the
// zombie hittable before it fires, with time to react, and every zombie leaves in the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/controller.hpp"

namespace wd {
namespace {

const char* const kClips[] = {"zombie", "zombie_blue", "zombie_red", "zombie_girl", "zombie_mohawk"};

// One of the game's zombie clips, read afresh from assets/anim.
anim::ControllerPtr clip(const char* name) {
  auto& lib = anim::ControllerLibrary::global();
  lib.setDirectory(std::string(WD_SOURCE_DIR) + "/assets/anim");
  lib.clear();
  return lib.get(name);
}

TEST(ZombieClips, EveryAppearanceIsHittableWellBeforeItsShotAndTheZombieLeaves) {
  for (const char* name : kClips) {
    anim::ControllerPtr c = clip(name);
    ASSERT_NE(c, nullptr) << name;
    int appearances = 0;
    bool leaves = false;
    for (const anim::State& s : c->states) {
      float hittableAt = -1;
      for (const anim::Event& e : s.events) {
        if (e.op.str() == "onPosition") hittableAt = e.time;
        if (e.op.str() == "dejaLibre") leaves = true;
        if (e.op.str() == "disparoZombie") {
          ASSERT_GE(hittableAt, 0.f) << name << " fires in " << s.name.str() << " before it can be hit";
          EXPECT_GE(e.time - hittableAt, 1.5f) << name << " " << s.name.str();
          ++appearances;
        }
      }
    }
    EXPECT_GE(appearances, 1) << name;
    EXPECT_TRUE(leaves) << name << " never frees its slot by itself";
    // "aSalir" brings it out and its reset (the death) sends it back from anywhere.
    int param = c->findParam(Name("aSalir"));
    ASSERT_GE(param, 0) << name;
    bool out = false, back = false;
    for (const anim::Transition& t : c->transitions)
      for (const anim::Condition& w : t.when)
        if (w.param == param) {
          if (w.value) out = true;
          else if (t.from == -1) back = true;
        }
    EXPECT_TRUE(out) << name;
    EXPECT_TRUE(back) << name;
  }
}

// Where a show/hide track stands at time t (true or false), or -1 before its first key.
int shownAt(const anim::Track& t, float at) {
  int v = -1;
  for (const anim::Key& k : t.keys)
    if (k.time <= at + 1e-4f) v = k.v[0] != 0 ? 1 : 0;
  return v;
}

// The warning before each shot does not rest on colour alone: the "!" badge (Body/Alert) shows
// for the last half second or more before every shot and is gone when it fires, and the other
// states keep it hidden (a zombie killed mid-warning comes back without it).
TEST(ZombieClips, EveryShotIsAnnouncedByTheBadgeAsWellAsTheFlush) {
  for (const char* name : kClips) {
    anim::ControllerPtr c = clip(name);
    ASSERT_NE(c, nullptr) << name;
    for (const anim::State& s : c->states) {
      const anim::Track* badge = nullptr;
      for (const anim::Track& t : s.tracks)
        if (t.path == "Body/Alert" && t.property == anim::Property::active) badge = &t;
      ASSERT_NE(badge, nullptr) << name << " " << s.name.str() << " leaves the badge as it was";
      bool fires = false;
      for (const anim::Event& e : s.events) {
        if (e.op.str() != "disparoZombie") continue;
        fires = true;
        for (const float before : {0.5f, 0.3f, 0.05f})
          EXPECT_EQ(shownAt(*badge, e.time - before), 1)
              << name << " " << s.name.str() << " " << before << " s before its shot";
        EXPECT_EQ(shownAt(*badge, e.time), 0) << name << " " << s.name.str() << " still warns as it fires";
        EXPECT_EQ(shownAt(*badge, e.time - 0.9f), 0)
            << name << " " << s.name.str() << " warns too early to mean anything";
      }
      if (!fires) {
        EXPECT_EQ(shownAt(*badge, 0), 0) << name << " " << s.name.str();
      }
    }
  }
}

}  // namespace
}  // namespace wd
