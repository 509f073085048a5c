/*
 * Runs console lines through a command registry against a live World and checks the replies of
 * state, setstate and post. The fixture registers the classes and commands, then points the device
 * at a scratch folder, so the store's saves land there. A test adds its component to the world and
 * steps it once before sending lines that depend on it. Replies are compared as JSON values or
 * error texts, and the component is inspected directly to confirm the effect.
 */
#include "game/game_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/bus/notification_center.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

class Listener : public Component {
 public:
  WD_CLASS(Listener)
  int heard = 0;
  int lastData = -1;
  // AddObserver in start() is given only a name, so the name bound here has to match it exactly.
  static void reflect(Reflect<Listener>& r) { r.op<void(const Notification&)>("consoleTestPing", &Listener::ping); }
  void start() override { NotificationCenter::DefaultCenter(world())->AddObserver(this, "consoleTestPing"); }
  void ping(const Notification& n) {
    ++heard;
    // The pointer form of any_cast yields null when the data holds no int, so a post without data
    // counts in heard but leaves lastData alone.
    if (const int* v = std::any_cast<int>(&n.data)) lastData = *v;
  }
};

class GameCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses<EstadoJuego, Listener>();
    addBuiltinCommands(registry);
    addGameCommands(registry);
    // Per process: other build folders may run this test at the same moment.
    dir = std::filesystem::temp_directory_path() / ("wd_game_commands_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Set before a test creates the store. The false means not Spanish, which is why
    // languageDetected is expected to be 1 later.
    state::overrideDevice(state::DeviceOverride{dir, false});
  }
  // The world shuts down while the override still stands, so whatever components do on the way out
  // still sees the scratch folder, which is deleted last.
  void TearDown() override {
    world.shutdown();
    state::overrideDevice(std::nullopt);
    std::filesystem::remove_all(dir);
  }
  Reply run(const std::string& line) {
    ConsoleContext ctx{world, host};
    return registry.execute(ctx, line);
  }
  CommandRegistry registry;
  World world;
  ConsoleHost host;
  std::filesystem::path dir;
};

TEST_F(GameCommands, StateNeedsTheStore) {
  EXPECT_EQ(run("state").line("state"), R"({"cmd":"state","ok":false,"error":"no game state store in this scene"})");
  EXPECT_EQ(run("setstate coins 5").error, "no game state store in this scene");
}

TEST_F(GameCommands, SetStateWritesTheFieldAndSavesIt) {
  world.createObject("Estado").addComponent<EstadoJuego>();
  world.step(1.f / 60);
  ASSERT_NE(EstadoJuego::estadoJuego, nullptr);
  const auto file = dir / "datos.dat";
  // Removed so that finding the file after setstate proves the command wrote it, not the store's
  // start.
  std::filesystem::remove(file);
  // The short name coins is answered under the field's own name, coinsState; gatlingState below is
  // given in full.
  EXPECT_EQ(run("setstate coins 77").value, nlohmann::json::parse(R"({"coinsState":77})"));
  EXPECT_EQ(EstadoJuego::estadoJuego->coinsState, 77);
  EXPECT_TRUE(std::filesystem::exists(file));  // saved at once
  EXPECT_EQ(run("setstate gatlingState 3").value, nlohmann::json::parse(R"({"gatlingState":3})"));
  EXPECT_EQ(run("setstate muteMusic true").value, nlohmann::json::parse(R"({"muteMusic":true})"));

  const nlohmann::json j = run("state").value;
  EXPECT_EQ(j["coinsState"], 77);
  EXPECT_EQ(j["gatlingState"], 3);
  EXPECT_EQ(j["muteMusic"], true);
  EXPECT_EQ(j["languageDetected"], 1);  // the device override says English

  EXPECT_EQ(run("setstate coins lots").error, "coinsState: expected an integer");
  EXPECT_EQ(EstadoJuego::estadoJuego->coinsState, 77);
  EXPECT_EQ(run("setstate nothing 1").error, "EstadoJuego has no field 'nothing'");
  EXPECT_FALSE(run("setstate coins").ok);
}

TEST_F(GameCommands, PostReachesTheObserversWithOptionalData) {
  GameObject& o = world.createObject("Ear");
  Listener& l = o.addComponent<Listener>();
  world.step(1.f / 60);
  EXPECT_EQ(run("post consoleTestPing").value, nlohmann::json::parse(R"({"observers":1})"));
  EXPECT_EQ(l.heard, 1);
  EXPECT_EQ(run("post consoleTestPing 12").value, nlohmann::json::parse(R"({"observers":1})"));
  EXPECT_EQ(l.heard, 2);
  EXPECT_EQ(l.lastData, 12);
  EXPECT_EQ(run("post consoleTestPing twelve").error, "post: the data must be an integer");
  // Still 2: the bad argument was refused before anything was posted.
  EXPECT_EQ(l.heard, 2);
  EXPECT_EQ(run("post nobodyListens").value, nlohmann::json::parse(R"({"observers":0})"));
}

}  // namespace
}  // namespace wd
