/*
 * Sends console lines to a registry and checks each reply against the animator the line names. The
 * fixture registers a two-state controller, steps the world once and then adds the commands; tests
 * pass text through run() and compare the reply with what `anim` shows directly.
 */
#include "platform/anim/anim_commands.hpp"

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

class AnimCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(anim::ControllerLibrary::global().add("t_console", R"({
      "parameters": {"go": false},
      "states": {"Idle": {"length": 1, "loop": true}, "Run": {"length": 0.5}},
      "transitions": [{"from": "Idle", "to": "Run", "when": {"go": true}}]})"));
    GameObject& o = world.createObject("Zombie");
    anim = &o.addComponent<Animator>();
    anim->controller = "t_console";
    world.createObject("Plain");
    // This first step makes Idle current and gives the 0.25 that the first reply reports.
    world.step(0.25f);
    addAnimCommands(registry);
  }
  Reply run(const char* line) { return registry.execute(ctx, line); }

  World world{1};
  Animator* anim = nullptr;
  CommandRegistry registry;
  ConsoleHost host;
  // Built from world and host, so it must stay declared after them.
  ConsoleContext ctx{world, host};
};

TEST_F(AnimCommandsTest, ShowsPlaysAndExpectsStates) {
  Reply r = run("anim Zombie");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, nlohmann::json::parse(R"({"state":"Idle","time":0.25,"finished":false,"enabled":true})"));
  EXPECT_TRUE(run("expectanim Zombie Idle").ok);
  EXPECT_FALSE(run("expectanim Zombie Run").ok);
  ASSERT_TRUE(run("animplay Zombie Run").ok);
  EXPECT_EQ(anim->currentStateName(), "Run");
  // Run lasts 0.5 s, does not loop and has no next state, so a whole second leaves it finished
  // with its time held at 0.5.
  world.step(1.f);
  EXPECT_EQ(run("anim Zombie").value,
            nlohmann::json::parse(R"({"state":"Run","time":0.5,"finished":true,"enabled":true})"));
}

TEST_F(AnimCommandsTest, SetsBoolsThatDriveTransitions) {
  ASSERT_TRUE(run("animbool Zombie go true").ok);
  world.step(0.1f);
  EXPECT_EQ(anim->currentStateName(), "Run");
}

TEST_F(AnimCommandsTest, RefusesWhatCannotBeDone) {
  // Unknown object, object without an Animator, unknown state, unknown parameter, a value that is
  // no bool, then two lines short of an argument.
  const char* bad[] = {
      "anim Nobody",       "anim Plain", "animplay Zombie Fly", "animbool Zombie jump true", "animbool Zombie go maybe",
      "expectanim Zombie", "anim"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Reply r = run(line);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_EQ(anim->currentStateName(), "Idle");  // nothing changed
}

}  // namespace
}  // namespace wd
