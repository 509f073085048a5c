#include <gtest/gtest.h>

#include "enemies/ctrl_bomba_random.hpp"
#include "enemies/ctrl_fat.hpp"
#include "enemies/ctrl_girl.hpp"
#include "enemies/ctrl_little_bony_random.hpp"
#include "enemies/ctrl_space_zombie.hpp"
#include "platform/anim/controller.hpp"
#include "platform/console/console.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/autoplay.hpp"
#include "tests/support/battle_pieces.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

TEST(AutoPlayZones, EachPointCodeIsTappedOnTheZoneThatCoversIt) {
  const char* expected[] = {"atacaV1",   "atacaV2",     "atacaV3",    "atacaPuerta",
                            "atacaBush", "atacaCactus", "atacaSkull", "atacaPuerta"};
  // Codes 3 and 7 share the door, so a zone does not identify its code. The values just outside
  // the range, 8 and -1, give null.
  for (int code = 0; code < 8; ++code) EXPECT_STREQ(AutoPlay::zoneFor(code), expected[code]) << code;
  EXPECT_EQ(AutoPlay::zoneFor(8), nullptr);
  EXPECT_EQ(AutoPlay::zoneFor(-1), nullptr);
}

class AutoPlayBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerBattlePieceClasses();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // half-built battle.
    ASSERT_TRUE(test::addBattlePieces(world, source));
    world.step(0.02f);
  }
  // Uses the global registry and returns the reply as one line of JSON. Host and context are new
  // for each call, so whether autoplay is on has to live outside them.
  std::string command(const std::string& line) {
    ConsoleHost host;
    ConsoleContext ctx{world, host};
    return CommandRegistry::global().execute(ctx, line).line("autoplay");
  }
  void run(double s) {
    for (double t = 0; t < s; t += 0.02) world.step(0.02f);
  }

  World world;
  // Rooted at the source directory, so the assets are found whatever the working directory is.
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(AutoPlayBattle, ShootsEveryExposedZombieBeforeItFires) {
  // With the pools off, the numbered slots p1 to p8 do the spawning, which the sum of the two kill
  // messages below relies on.
  for (const char* s : {"fatPool", "spacePool", "randomPool"}) world.find(std::string("Slots/") + s)->setActive(false);
  EXPECT_EQ(command("autoplay on"), R"({"cmd":"autoplay","ok":true,"value":true})");
  NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
  run(60);
  // At that rate 60 s would bring 80 to 120 zombies, so 30 is a loose lower bound.
  EXPECT_GE(bus.count("zombieMuerto"), 30);  // eight slots, each about one zombie per 4-6 s
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
  // A kill posts the general message and one for its kind, so the two kinds together must equal
  // the total.
  EXPECT_EQ(bus.count("corredorMuerto") + bus.count("PistoleroMuerto"), bus.count("zombieMuerto"));
  EXPECT_GT(bus.count("corredorMuerto"), 0);
  EXPECT_EQ(command("autoplay off"), R"({"cmd":"autoplay","ok":true,"value":false})");
  int killed = bus.count("zombieMuerto");
  run(20);
  EXPECT_EQ(bus.count("zombieMuerto"), killed);
  // The same slots do fire once autoplay is off, which shows that the zero above was its doing.
  EXPECT_GT(bus.count("DisparoZombie"), 0);
  EXPECT_EQ(command("autoplay maybe"), R"({"cmd":"autoplay","ok":false,"error":"usage: autoplay on|off"})");
}

// Stands in for the battle controller's continue button target.
class NextWaveCounter : public Component {
 public:
  WD_CLASS(NextWaveCounter)
  int calls = 0;
  static void reflect(Reflect<NextWaveCounter>& r) { r.op("nextWave", &NextWaveCounter::nextWave); }
  void nextWave() { ++calls; }
};

TEST_F(AutoPlayBattle, WearsDownTheFatAndSpaceZombiesWithQuickTaps) {
  // The reverse selection: fatPool and spacePool stay on, the slots that the first battle test
  // switches off.
  for (const char* s : {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "randomPool"})
    world.find(std::string("Slots/") + s)->setActive(false);
  command("autoplay on");
  NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
  run(60);
  EXPECT_GE(bus.count("obesoMuerto"), 4);
  EXPECT_GE(bus.count("astronautaEliminado"), 6);
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
}

TEST_F(AutoPlayBattle, ContinuesToTheNextWaveFromTheCompletedPanel) {
  auto& ctrl = world.createObject("Ctrl").addComponent<NextWaveCounter>();
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& button = world.createObject("Seguir", &canvas);
  button.setLocalPosition({300, -200});
  button.addComponent<UiImage>().size = {300, 100};
  button.addComponent<Button>().onClick = {ButtonCall{&ctrl.gameObject(), "", "nextWave"}};
  // Hidden before autoplay starts, so the first 2 s show that an inactive button is left alone.
  button.setActive(false);
  command("autoplay on");
  run(2);
  EXPECT_EQ(ctrl.calls, 0);
  button.setActive(true);  // the wave-completed panel shows
  run(0.2);
  EXPECT_EQ(ctrl.calls, 0) << "a human takes a moment";
  // Together with the 0.2 s above, this expects the press between 0.2 and 1.7 s after the button
  // appears.
  run(1.5);
  EXPECT_EQ(ctrl.calls, 1);
  run(3);
  EXPECT_EQ(ctrl.calls, 1) << "pressed once per showing";
  button.setActive(false);
  // A few frames with the button hidden end the first showing, so the next one earns a press of
  // its own.
  run(0.1);
  button.setActive(true);
  run(1.5);
  EXPECT_EQ(ctrl.calls, 2);
}

TEST_F(AutoPlayBattle, KeepsTappingAnEnemyThatTakesSeveralHitsWhileItStands) {
  // The real enemies, tough enough to stand through every tap: autoplay reads their class and fields.
  auto& fat = world.createObject("fat").addComponent<CtrlFat>();
  auto& space = world.createObject("space").addComponent<CtrlSpaceZombie>();
  fat.vidaZombie = 1000;
  space.vidaZombie = 1000;
  command("autoplay on");
  run(1);
  // Both enemies exist but are not on scene yet, and that alone must hold back the taps.
  EXPECT_EQ(bus.count("muertePuerta") + bus.count("muerteCielo"), 0);
  fat.onScene = true;
  space.onScene = true;
  run(3);
  EXPECT_GE(bus.count("muertePuerta"), 4);  // the door zone, one tap per reaction
  EXPECT_GE(bus.count("muerteCielo"), 4);   // the sky is reached by the upper band only
  // Two different ways to stop being a target, one enemy dead and the other off scene. The counts
  // are taken before the next step, so even a tap already planned would show up as a difference.
  fat.muerto = true;
  space.onScene = false;
  int door = bus.count("muertePuerta"), sky = bus.count("muerteCielo");
  run(2);
  EXPECT_EQ(bus.count("muertePuerta"), door);  // a tap on its way is dropped when the enemy is gone
  EXPECT_EQ(bus.count("muerteCielo"), sky);
}

TEST_F(AutoPlayBattle, HitsTheWalkingSkeletonAtTheDoorAndBlowsUpABombByTappingIt) {
  auto& skeleton = world.createObject("skeleton").addComponent<CtrlLittleBonyRandom>();
  skeleton.vidaZombie = 1000;  // stands through every door tap
  auto& bomb = world.createObject("bomb");
  bomb.setPosition({2, 0.5f});
  bomb.addComponent<CtrlBombaRandom>();
  // The bomb has its own touch region and is tapped where it lies, while the skeleton is hit
  // through the door zone.
  bomb.addComponent<Button>().size = {1.5f, 1.5f};
  bomb.getComponent<Button>()->onClick = {ButtonCall{&bomb, "CtrlBombaRandom", "explotaBomba"}};
  command("autoplay on");
  run(2);
  EXPECT_GE(bus.count("muertePuerta"), 2);
  EXPECT_EQ(bus.count("bombaDestruida"), 1);  // tapped once, and gone
  skeleton.muerto = true;
  int door = bus.count("muertePuerta");
  run(2);
  EXPECT_EQ(bus.count("muertePuerta"), door);
}

// A player's reaction runs from the first frame a zombie shows, while it still comes out (0.35 s
// before it can be hit); the game's own flags start the shipped autoplay's clock at the hit.
TEST_F(AutoPlayBattle, APlayersReactionRunsFromTheFirstFrameTheZombieShows) {
  struct Case {
    bool fromShow;
    double from, to;  // seconds from the zombie's release to its death
  };
  for (const Case& c : {Case{true, 1.0, 1.12}, Case{false, 1.35, 1.47}}) {
    for (const char* s : {"p1", "p3", "p4", "p5", "p6", "p7", "p8", "fatPool", "spacePool", "randomPool"})
      world.find(std::string("Slots/") + s)->setActive(false);
    command("autoplay on");
    auto* ap = world.find("AutoPlay")->getComponent<AutoPlay>();
    ap->fromShow = c.fromShow;
    ap->reactionMin = ap->reactionMax = 1.0f;
    ap->missChance = 0;
    bus.clear();
    NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
    double released = -1, died = -1;
    for (double t = 0; t < 10 && died < 0; t += 0.01) {
      world.step(0.01f);
      if (released < 0 && bus.count("zombieGenerado") > 0) released = world.time();
      if (bus.count("zombieMuerto") > 0) died = world.time();
    }
    ASSERT_GE(released, 0);
    ASSERT_GE(died, 0) << "fromShow " << c.fromShow;
    EXPECT_GE(died - released, c.from) << "fromShow " << c.fromShow;
    EXPECT_LE(died - released, c.to) << "fromShow " << c.fromShow;
    command("autoplay off");
    NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "endingWave");
    run(8);
  }
}

// The pieces in the battle scene's own order: the enemies' touch regions over the zones.
class AutoPlayInSceneOrder : public AutoPlayBattle {
 protected:
  void SetUp() override {
    test::registerBattlePieceClasses();
    ASSERT_TRUE(test::addBattlePieces(world, source, {"player/personaje", "player/zonas", "spawn/slots"}));
    world.step(0.02f);
  }
};

// Now and then a player takes the hostage for a zombie: with `hostageMistake` her appearances
// are tapped on herself (a life lost); without it she is never shot.
TEST_F(AutoPlayInSceneOrder, AHostageIsTappedByMistakeOnlyAsOftenAsTheProfileSays) {
  for (const char* s : {"p1", "p3", "p4", "p5", "p6", "p7", "p8", "fatPool", "spacePool", "randomPool"})
    world.find(std::string("Slots/") + s)->setActive(false);
  NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "girlActiva");  // V2 may bring her out
  for (const float mistake : {0.f, 1.f}) {
    command("autoplay on");
    auto* ap = world.find("AutoPlay")->getComponent<AutoPlay>();
    ap->fromShow = true;
    ap->hostageMistake = mistake;
    ap->hostageTaps = 0;
    bus.clear();
    NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
    run(90);
    EXPECT_GT(bus.count("zombieMuerto"), 10) << mistake;
    EXPECT_EQ(bus.count("girlMuerta"), ap->hostageTaps) << mistake;
    if (mistake > 0) EXPECT_GE(ap->hostageTaps, 1) << "no hostage came out in 90 s, or none was taken for a zombie";
    else EXPECT_EQ(ap->hostageTaps, 0);
    command("autoplay off");
    NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "endingWave");
    run(8);
  }
}

// A hostage at the door, her own touch region over the door zone's centre: the finger that
// would shoot the fat zombie through the zone holds its tap while she stands there.
TEST_F(AutoPlayBattle, HoldsATapThatWouldLandOnAHostage) {
  auto& fat = world.createObject("fat").addComponent<CtrlFat>();
  fat.vidaZombie = 1000;
  GameObject& girl = world.createObject("hostage");
  girl.setPosition({-0.4f, -2.5f});
  girl.addComponent<CtrlGirl>();
  girl.addComponent<Button>().size = {1.2f, 2.f};
  girl.getComponent<Button>()->onClick = {ButtonCall{&girl, "CtrlGirl", "girlMuerta"}};
  command("autoplay on");
  fat.onScene = true;
  run(3);
  EXPECT_EQ(bus.count("DisparoZombie"), 0) << "the hostage was shot";
  // The tap is held back entirely: it neither lands on her nor passes through to the door.
  EXPECT_EQ(bus.count("muertePuerta"), 0);
  girl.setActive(false);  // she has gone back in
  run(2);
  // The same zombie is hit as soon as she is gone, so he was a valid target all along and the zero
  // above came from her presence.
  EXPECT_GE(bus.count("muertePuerta"), 3);
}

TEST_F(AutoPlayBattle, APanelOverTheZonesBlocksItsTapsLikeAFinger) {
  // A full-screen panel that catches taps, as a pause or game-over panel does.
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& panel = world.createObject("Panel", &canvas);
  // The panel has an image and no Button: the image alone is enough to stop taps from reaching the
  // zones beneath.
  panel.addComponent<UiImage>().size = {1920, 1080};
  command("autoplay on");
  NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
  run(15);
  EXPECT_EQ(bus.count("zombieMuerto"), 0);
  // Zombies did stand exposed long enough to fire, so the absence of kills comes from blocked taps
  // and not from a lack of targets.
  EXPECT_GT(bus.count("DisparoZombie"), 0);
}

}  // namespace
}  // namespace wd
