// The one live instance of a surviving component: the first copy keeps it, a later copy
// destroys itself, and it reads null once that instance is gone however the world ends.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/scene_singleton.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

class Keeper : public Component {
 public:
  WD_CLASS(Keeper)
  static inline SceneSingleton<Keeper> instance;
  void awake() override { instance.claim(*this); }
  void onDestroy() override { instance.release(*this); }
};

class SceneSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { Keeper::instance = nullptr; }
  void TearDown() override { Keeper::instance = nullptr; }
};

TEST_F(SceneSingletonTest, TheFirstCopyKeepsItAndSurvivesALoadASecondDestroysItself) {
  World world;
  GameObject& first = world.createObject("first");
  auto& a = first.addComponent<Keeper>();
  GameObject& second = world.createObject("second");
  const Ref<Keeper> b(second.addComponent<Keeper>());
  world.step(0.02f);
  EXPECT_EQ(Keeper::instance.get(), &a);
  EXPECT_TRUE(first.survivesLoad());
  EXPECT_FALSE(b.alive()) << "the second copy is gone at the end of the frame";
  EXPECT_EQ(Keeper::instance->gameObject().name(), "first");
}

TEST_F(SceneSingletonTest, ReadsNullOnceTheWorldIsGoneWithoutAQuit) {
  auto world = std::make_unique<World>();
  world->createObject("keeper").addComponent<Keeper>();
  world->step(0.02f);
  ASSERT_NE(Keeper::instance.get(), nullptr);
  world.reset();  // no shutdown, no onDestroy: the components just go
  EXPECT_EQ(Keeper::instance.get(), nullptr);
  EXPECT_FALSE(Keeper::instance);

  World next;
  auto& fresh = next.createObject("keeper").addComponent<Keeper>();
  next.step(0.02f);
  EXPECT_EQ(Keeper::instance.get(), &fresh) << "a new world's copy claims it again";
}

TEST_F(SceneSingletonTest, ReleaseLetsGoOnlyForTheInstanceItself) {
  World world;
  auto& a = world.createObject("a").addComponent<Keeper>();
  world.step(0.02f);
  Keeper stranger;
  Keeper::instance.release(stranger);
  EXPECT_EQ(Keeper::instance.get(), &a);
  Keeper::instance.release(a);
  EXPECT_EQ(Keeper::instance.get(), nullptr);
}

}  // namespace
}  // namespace wd
