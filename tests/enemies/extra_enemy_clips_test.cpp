// The special zombies' clips give the player a fair chance: hittable well before each shot, the
// rifle zombie's clip names its own point, the hostage never fires, and every one leaves by itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/controller.hpp"

namespace wd {
namespace {

struct ClipRow {
  const char* clip;
  int point;   // the argument its onPosition key frames pass; -1: none
  bool fires;  // calls disparoZombie
};

TEST(SpecialClips, HittableWellBeforeEachShotAndEveryOneLeaves) {
  auto& lib = anim::ControllerLibrary::global();
  lib.setDirectory(std::string(WD_SOURCE_DIR) + "/assets/anim");
  lib.clear();
  const ClipRow rows[] = {{"rifle_v1", 1, true},   {"rifle_v2", 2, true}, {"rifle_v3", 3, true},
                          {"rifle_door", 4, true}, {"fat", -1, true},     {"space_zombie", -1, true},
                          {"girl", -1, false}};
  for (const ClipRow& r : rows) {
    SCOPED_TRACE(r.clip);
    anim::ControllerPtr c = lib.get(r.clip);
    ASSERT_NE(c, nullptr);
    int shots = 0, reloads = 0, hittable = 0, calls = 0;
    bool leaves = false;
    for (const anim::State& s : c->states) {
      float hittableAt = -1;
      for (const anim::Event& e : s.events) {
        const std::string op = e.op.str();
        if (op == "onPosition") {
          hittableAt = e.time;
          ++hittable;
          EXPECT_EQ(e.hasArg, r.point >= 0) << s.name.str();
          if (r.point >= 0) {
            EXPECT_EQ(e.arg, r.point) << s.name.str();
          }
        }
        if (op == "dejaLibre") leaves = true;
        if (op == "recargaRifle") ++reloads;
        if (op == "girlOut") ++calls;
        if (op == "disparoZombie") {
          ASSERT_GE(hittableAt, 0.f) << "fires in " << s.name.str() << " before it can be hit";
          EXPECT_GE(e.time - hittableAt, 1.5f) << s.name.str();
          ++shots;
        }
      }
    }
    EXPECT_EQ(shots > 0, r.fires);
    if (r.point >= 0) {
      EXPECT_EQ(reloads, shots) << "the rifle zombie reloads after each shot";
    }
    if (r.fires) {
      EXPECT_GE(hittable, 1);
    }
    if (!r.fires) {
      EXPECT_EQ(calls, 1) << "the hostage calls out once as she comes out";
    }
    EXPECT_TRUE(leaves) << "never frees its slot by itself";
    ASSERT_GE(c->findParam(Name("aSalir")), 0);
  }
}

}  // namespace
}  // namespace wd
