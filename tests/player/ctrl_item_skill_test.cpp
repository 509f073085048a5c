/*
 * Calls each attack zone's method by name on one component and compares the recorded kill posts,
 * order included, with a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/ctrl_item_skill.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

TEST(CtrlItemSkill, EachZonePostsTheKillsOfItsPointsInOrder) {
  // The last three zones cover all eight points between them, and muerteCielo is reached only
  // through atacaSuperior.
  const std::vector<std::pair<std::string, std::vector<std::string>>> zones = {
      {"atacaV1", {"muerteV1"}},
      {"atacaV2", {"muerteV2"}},
      {"atacaV3", {"muerteV3"}},
      {"atacaPuerta", {"muertePuerta"}},
      {"atacaBush", {"muerteBush"}},
      {"atacaCactus", {"muerteCactus"}},
      {"atacaSkull", {"muerteSkull"}},
      {"atacaInferior", {"muerteV3", "muertePuerta", "muerteSkull"}},
      {"atacaMedio", {"muerteCactus", "muerteBush"}},
      {"atacaSuperior", {"muerteV1", "muerteV2", "muerteCielo"}},
  };
  World world;
  test::BusRecorder bus;
  auto& skill = world.createObject("zones").addComponent<CtrlItemSkill>();
  for (const auto& [op, posts] : zones) {
    bus.clear();
    ASSERT_TRUE(skill.call(Name(op))) << op;  // reached by name, as a zone's button does
    EXPECT_EQ(bus.posts, posts) << op;
    // The recorder is not cleared before this tap, so the total doubles: atacaInferior goes from 3
    // posts to 6.
    skill.call(Name(op));  // a second tap posts the same again
    EXPECT_EQ(bus.posts.size(), 2 * posts.size()) << op;
  }
}

}  // namespace
}  // namespace wd
