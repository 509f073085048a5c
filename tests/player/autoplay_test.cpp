#include <gtest/gtest.h>

#include "enemies/classes.hpp"
#include "platform/anim/controller.hpp"
#include "platform/console/console.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/autoplay.hpp"
#include "player/classes.hpp"
#include "spawn/classes.hpp"
#include "tests/spawn/bus_recorder.hpp"

namespace wd {
namespace {

TEST(AutoPlayZones, EachPointCodeIsTappedOnTheZoneThatCoversIt) {
  const char* expected[] = {"atacaV1",   "atacaV2",     "atacaV3",    "atacaPuerta",
                            "atacaBush", "atacaCactus", "atacaSkull", "atacaPuerta"};
  for (int code = 0; code < 8; ++code) EXPECT_STREQ(AutoPlay::zoneFor(code), expected[code]) << code;
  EXPECT_EQ(AutoPlay::zoneFor(8), nullptr);
  EXPECT_EQ(AutoPlay::zoneFor(-1), nullptr);
}

class AutoPlayBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineClasses();
    registerSpawnClasses();
    registerEnemiesClasses();
    registerPlayerClasses();
    anim::ControllerLibrary::global().setDirectory(std::string(WD_SOURCE_DIR) + "/assets/anim");
    world.setSceneSource(&source);
    ASSERT_NE(world.instantiate("player/personaje", {2.75f, -5.f}), nullptr) << source.lastError();
    ASSERT_NE(world.instantiate("spawn/slots", {0, 0}), nullptr) << source.lastError();
    ASSERT_NE(world.instantiate("player/zonas", {0, 0}), nullptr) << source.lastError();
    world.step(0.02f);
  }
  std::string command(const std::string& line) {
    ConsoleHost host;
    ConsoleContext ctx{world, host};
    return CommandRegistry::global().execute(ctx, line).line();
  }
  void run(double s) {
    for (double t = 0; t < s; t += 0.02) world.step(0.02f);
  }

  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(AutoPlayBattle, ShootsEveryExposedZombieBeforeItFires) {
  EXPECT_EQ(command("autoplay on"), "ok autoplay on");
  NotificationCenter::DefaultCenter()->PostNotification(nullptr, "startWave");
  run(60);
  EXPECT_GE(bus.count("zombieMuerto"), 30);  // eight slots, each about one zombie per 4-6 s
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
  EXPECT_EQ(bus.count("corredorMuerto") + bus.count("PistoleroMuerto"), bus.count("zombieMuerto"));
  EXPECT_GT(bus.count("corredorMuerto"), 0);
  EXPECT_EQ(command("autoplay off"), "ok autoplay off");
  int killed = bus.count("zombieMuerto");
  run(20);
  EXPECT_EQ(bus.count("zombieMuerto"), killed);
  EXPECT_GT(bus.count("DisparoZombie"), 0);
  EXPECT_EQ(command("autoplay maybe"), "error: usage: autoplay on|off");
}

TEST_F(AutoPlayBattle, APanelOverTheZonesBlocksItsTapsLikeAFinger) {
  // A full-screen panel that catches taps, as a pause or game-over panel does.
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& panel = world.createObject("Panel", &canvas);
  panel.addComponent<UiImage>().size = {1920, 1080};
  command("autoplay on");
  NotificationCenter::DefaultCenter()->PostNotification(nullptr, "startWave");
  run(15);
  EXPECT_EQ(bus.count("zombieMuerto"), 0);
  EXPECT_GT(bus.count("DisparoZombie"), 0);
}

}  // namespace
}  // namespace wd
