#include "platform/console/console.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/scene/engine_classes.hpp"

namespace wd {
namespace {

class Tally : public Component {
 public:
  WD_CLASS(Tally)
  int hits = 0;
  int last = 0;
  float speed = 1.5f;
  std::vector<int> seen;
  static void reflect(Reflect<Tally>& r) {
    r.field("hits", &Tally::hits).field("last", &Tally::last).field("speed", &Tally::speed).field("seen", &Tally::seen);
    r.op("hit", &Tally::hit);
    r.op<void(int)>("hitWith", &Tally::hitWith);
  }
  void hit() { ++hits; }
  void hitWith(int v) {
    ++hits;
    last = v;
  }
};

TEST(CommandLine, WordsQuotesAndTheRawRest) {
  CommandLine cl;
  std::string err;
  ASSERT_TRUE(cl.parse(R"(  set "Canvas/Play Button" UiText.text {"a": [1, 2]}  )", err));
  EXPECT_EQ(cl.name(), "set");
  ASSERT_GE(cl.size(), 3u);
  EXPECT_EQ(cl[0], "Canvas/Play Button");
  EXPECT_EQ(cl[1], "UiText.text");
  EXPECT_EQ(cl.rest(2), R"({"a": [1, 2]})");
  EXPECT_EQ(cl.rest(9), "");
  EXPECT_FALSE(cl.parse(R"(tap "Canvas/Open)", err));
  EXPECT_EQ(err, "unterminated quote");
  ASSERT_TRUE(cl.parse("   ", err));
  EXPECT_TRUE(cl.empty());
}

TEST(ConsoleValues, NumbersMatchWithinToleranceOtherValuesExactly) {
  using J = nlohmann::json;
  EXPECT_TRUE(console::sameValue(J(1.5f), J(1.5)));
  EXPECT_TRUE(console::sameValue(J(0.1f), J::parse("0.1")));
  EXPECT_TRUE(console::sameValue(J(3), J(3.0)));
  EXPECT_FALSE(console::sameValue(J(3), J(4)));
  EXPECT_FALSE(console::sameValue(J(1.5), J(1.51)));
  EXPECT_TRUE(console::sameValue(J::parse("[1, 2.0]"), J::parse("[1.0, 2]")));
  EXPECT_FALSE(console::sameValue(J::parse("[1, 2]"), J::parse("[1, 2, 3]")));
  EXPECT_FALSE(console::sameValue(J("1"), J(1)));
  EXPECT_FALSE(console::sameValue(J(true), J(1)));
  EXPECT_TRUE(console::sameValue(J::parse(R"({"a": 1})"), J::parse(R"({"a": 1.0})")));
  EXPECT_FALSE(console::sameValue(J::parse(R"({"a": 1})"), J::parse(R"({"b": 1})")));
}

// A menu screen built by hand: a play button with a label, a switched-off button, a locked
// one, and a button hidden under a panel.
class ConsoleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineClasses();
    registerClasses<Tally>();
    GameObject& logic = world.createObject("Logic");
    tally = &logic.addComponent<Tally>();
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    play = button(canvas, "Play", {0, 0});
    GameObject& label = world.createObject("Label", play);
    label.addComponent<UiText>().text = "Play";
    label.addComponent<UiImage>().size = {100, 40};
    GameObject* off = button(canvas, "Off", {400, 0});
    off->setActive(false);
    button(canvas, "Locked", {-400, 0})->getComponent<Button>()->interactable = false;
    button(canvas, "Under", {0, -300});
    GameObject& cover = world.createObject("Cover", &canvas);
    cover.setLocalPosition({0, -300});
    cover.addComponent<UiImage>().size = {600, 300};
    world.step(1.f / 60);
  }
  GameObject* button(GameObject& canvas, const char* name, Vec2 at) {
    GameObject& b = world.createObject(name, &canvas);
    b.setLocalPosition(at);
    b.addComponent<UiImage>().size = {200, 80};
    Button& btn = b.addComponent<Button>();
    btn.onClick.push_back(ButtonCall{Ref<GameObject>(&tally->gameObject()), "Tally", "hit", false, 0});
    return &b;
  }
  Reply run(const std::string& line) {
    ConsoleContext ctx{world, host};
    return CommandRegistry::global().execute(ctx, line);
  }

  World world;
  ConsoleHost host;
  Tally* tally = nullptr;
  GameObject* play = nullptr;
};

TEST_F(ConsoleWorld, TapClicksOnlyAVisibleInteractableUncoveredButton) {
  struct Case {
    const char* path;
    bool ok;
    const char* says;
  };
  const Case cases[] = {
      {"Canvas/Play", true, "tapped Canvas/Play at 960 540"},
      {"Canvas/Play/Label", true, "tapped Canvas/Play"},  // a label taps its button
      {"Canvas/Off", false, "'Canvas/Off' is inactive"},
      {"Canvas/Locked", false, "'Canvas/Locked' is not interactable"},
      {"Canvas/Under", false, "'Canvas/Under' is covered by Canvas/Cover"},
      {"Canvas/Nope", false, "no object at 'Canvas/Nope'"},
      {"Logic", false, "'Logic' has no button"},
  };
  int expectedHits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = run(std::string("tap ") + c.path);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_NE(r.text.find(c.says), std::string::npos) << r.line();
    if (c.ok) ++expectedHits;
    EXPECT_EQ(tally->hits, expectedHits);
  }
}

TEST_F(ConsoleWorld, TapXyUsesScreenPixels) {
  EXPECT_EQ(run("tapxy 960 540").line(), "ok tapped Canvas/Play");
  EXPECT_EQ(tally->hits, 1);
  // The covered button's centre lands on the cover, which takes the tap.
  EXPECT_EQ(run("tapxy 960 840").line(), "ok nothing clicked (top: Canvas/Cover)");
  EXPECT_EQ(run("tapxy 5 5").line(), "ok nothing clicked (top: nothing)");
  EXPECT_EQ(tally->hits, 1);
  EXPECT_FALSE(run("tapxy 5").ok);
  EXPECT_FALSE(run("tapxy a b").ok);
}

TEST_F(ConsoleWorld, GetSetAndExpectFields) {
  EXPECT_EQ(run("get Logic Tally.hits").line(), "ok 0");
  EXPECT_TRUE(run("set Logic Tally.hits 4").ok);
  EXPECT_EQ(tally->hits, 4);
  EXPECT_TRUE(run("set Logic Tally.seen [1, 2, 3]").ok);
  EXPECT_EQ(tally->seen, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(run("set Canvas/Play/Label UiText.text Jugar").ok);  // a bare word is a string
  EXPECT_EQ(play->findChild("Label")->getComponent<UiText>()->text, "Jugar");
  EXPECT_TRUE(run(R"(expect Canvas/Play/Label UiText.text "Jugar")").ok);
  EXPECT_TRUE(run("expect Logic Tally.speed 1.5").ok);

  Reply wrong = run("expect Logic Tally.hits 5");
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.text, "Logic Tally.hits is 4, expected 5");

  EXPECT_EQ(run("set Logic Tally.hits \"x\"").line(), "error: Tally.hits: expected an integer");
  EXPECT_EQ(tally->hits, 4);
  EXPECT_EQ(run("get Logic Tally.nope").line(), "error: Tally has no field 'nope'");
  EXPECT_EQ(run("get Logic Button.interactable").line(), "error: 'Logic' has no Button");
  EXPECT_EQ(run("get Logic Nope.x").line(), "error: no component class 'Nope'");
  EXPECT_EQ(run("get Logic hits").line(), "error: expected Component.field, got 'hits'");
}

TEST_F(ConsoleWorld, TheObjectsOwnFields) {
  EXPECT_EQ(run("get Canvas/Off GameObject.active").line(), "ok false");
  EXPECT_TRUE(run("set Canvas/Off GameObject.activeSelf true").ok);
  EXPECT_TRUE(world.find("Canvas/Off")->activeInHierarchy());
  EXPECT_TRUE(run("tap Canvas/Off").ok);
  EXPECT_TRUE(run("set Logic GameObject.pos [2, 3]").ok);
  EXPECT_TRUE(run("expect Logic GameObject.pos [2, 3]").ok);
  EXPECT_FALSE(run("set Logic GameObject.name \"x\"").ok);
}

TEST_F(ConsoleWorld, CallReachesOperationsByName) {
  EXPECT_EQ(run("call Logic hit").line(), "ok 1 call");
  EXPECT_EQ(run("call Logic Tally.hitWith 7").line(), "ok 1 call");
  EXPECT_EQ(tally->hits, 2);
  EXPECT_EQ(tally->last, 7);
  EXPECT_FALSE(run("call Logic nothing").ok);
  EXPECT_FALSE(run("call Logic Button.hit").ok);
  EXPECT_FALSE(run("call Logic hitWith seven").ok);
  EXPECT_EQ(tally->hits, 2);
}

TEST_F(ConsoleWorld, TreeAndFind) {
  EXPECT_EQ(run("tree").line(), "ok Logic Canvas{Play{Label} Off(off) Locked Under Cover}");
  EXPECT_EQ(run("tree Canvas/Play").line(), "ok Play{Label}");
  Reply f = run("find Canvas/Play");
  ASSERT_TRUE(f.ok);
  auto j = nlohmann::json::parse(f.text);
  EXPECT_EQ(j["path"], "Canvas/Play");
  EXPECT_EQ(j["components"], nlohmann::json::array({"UiImage", "Button"}));
  EXPECT_EQ(j["screen"], nlohmann::json::array({860.0, 500.0, 200.0, 80.0}));
}

TEST_F(ConsoleWorld, UnknownCommandsAndBadArgumentsAreErrors) {
  EXPECT_EQ(run("dance").line(), "error: unknown command 'dance' (try help)");
  EXPECT_FALSE(run("step").ok);
  EXPECT_FALSE(run("step -1").ok);
  EXPECT_FALSE(run("step 2x").ok);
  EXPECT_FALSE(run("wait soon").ok);
  EXPECT_FALSE(run("screenshot a.png").ok);  // no screenshot service in this host
  EXPECT_FALSE(run("log maybe").ok);
  EXPECT_TRUE(run("help").text.find("tapxy") != std::string::npos);
  EXPECT_EQ(run("help step").line(), "ok step <frames>: Runs that many frames of 1/60 s.");
}

TEST_F(ConsoleWorld, ModulesAddTheirOwnCommands) {
  CommandRegistry r;
  addBuiltinCommands(r);
  int seen = 0;
  r.add({"autoplay", "autoplay on|off", "Plays by itself.", [&](ConsoleContext&, const CommandLine& cl) {
           ++seen;
           return cl.size() == 1 && cl[0] == "on" ? Reply::success("on") : Reply::failure("usage: autoplay on|off");
         }});
  ConsoleContext ctx{world, host};
  EXPECT_EQ(r.execute(ctx, "autoplay on").line(), "ok on");
  EXPECT_EQ(r.execute(ctx, "autoplay").line(), "error: usage: autoplay on|off");
  EXPECT_EQ(seen, 2);
  EXPECT_NE(r.execute(ctx, "help").text.find("autoplay"), std::string::npos);
}

// Drives a session the way the game loop does: pump, one frame, afterFrame.
struct Driver {
  World& world;
  ConsoleSession& session;
  int frames = 0;
  void runUntilIdle(int limit = 10000) {
    for (int i = 0; i < limit; ++i) {
      session.pump();
      if (session.quitRequested() || session.idle()) return;
      world.step(1.f / 60);
      ++frames;
      session.afterFrame();
    }
    FAIL() << "the session never finished";
  }
};

TEST_F(ConsoleWorld, ScriptsWaitForFramesAndGameTime) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"# a comment", "", "step 3", "  wait 1  ", "wait 0.5", "scene"}, "t.console");
  Driver d{world, s};
  const double t0 = world.time();
  d.runUntilIdle();
  EXPECT_EQ(d.frames, 3 + 60 + 30);
  EXPECT_NEAR(world.time() - t0, 93.0 / 60, 1e-6);
  EXPECT_EQ(out, (std::vector<std::string>{"ok 3 frames", "ok 1 s", "ok 0.5 s", "ok"}));  // no scene was loaded by name
  EXPECT_FALSE(s.failed());
}

// Raises `hits` by one every frame once started.
class Ticker : public Component {
 public:
  WD_CLASS(Ticker)
  int hits = 0;
  static void reflect(Reflect<Ticker>& r) { r.field("hits", &Ticker::hits); }
  void update() override { ++hits; }
};

TEST_F(ConsoleWorld, WaitForRunsFramesUntilTheFieldHoldsOrTimesOut) {
  registerClasses<Ticker>();
  world.createObject("Clock").addComponent<Ticker>();
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"waitfor 5 Clock Ticker.hits 30", "waitfor 1 Logic Tally.hits 0", "waitfor 0.5 Clock Ticker.hits 0"},
               "t.console");
  Driver d{world, s};
  d.runUntilIdle();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "ok 30");
  EXPECT_EQ(d.frames, 30 + 30);  // ends the frame the field holds; the second line holds at once
  EXPECT_EQ(out[1], "ok 0");
  EXPECT_EQ(out[2],
            "error: Clock Ticker.hits did not become 0 within 0.5 s (it is 60) (t.console:3: waitfor 0.5 Clock Ticker.hits 0)");
  EXPECT_TRUE(s.failed());
}

TEST_F(ConsoleWorld, WaitForAnObjectThatAppearsLater) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.push("waitfor 2 Late GameObject.active true");
  s.pump();
  EXPECT_TRUE(s.waiting());
  for (int i = 0; i < 10; ++i) {
    world.step(1.f / 60);
    s.afterFrame();
  }
  EXPECT_TRUE(out.empty());
  world.createObject("Late");
  world.step(1.f / 60);
  s.afterFrame();
  EXPECT_EQ(out, (std::vector<std::string>{"ok true"}));
  s.push("waitfor 0.1 Gone GameObject.active true");
  Driver d{world, s};
  d.runUntilIdle();
  EXPECT_EQ(out.back(), "error: Gone GameObject.active did not become true within 0.1 s (no object at 'Gone')");
  EXPECT_FALSE(s.failed());  // typed, not scripted
}

TEST_F(ConsoleWorld, AScriptStopsAtItsFirstFailure) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"tap Canvas/Play", "expect Logic Tally.hits 2", "tap Canvas/Play"}, "t.console");
  Driver d{world, s};
  d.runUntilIdle();
  EXPECT_TRUE(s.failed());
  EXPECT_TRUE(s.quitRequested());
  EXPECT_EQ(tally->hits, 1);  // the third line never ran
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], "error: Logic Tally.hits is 1, expected 2 (t.console:2: expect Logic Tally.hits 2)");
}

TEST_F(ConsoleWorld, InteractiveErrorsDoNotStopTheSession) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.push("tap Canvas/Locked\n");
  s.push("tap Canvas/Play\r\n");
  s.push("quit");
  s.push("tap Canvas/Play");
  Driver d{world, s};
  d.runUntilIdle();
  EXPECT_FALSE(s.failed());
  EXPECT_TRUE(s.quitRequested());
  EXPECT_EQ(tally->hits, 1);  // nothing runs after quit
  EXPECT_EQ(out.size(), 3u);
}

// Scenes from code: "Menu" builds, "Broken" is found but fails to build.
class CodeScenes : public SceneSource {
 public:
  bool buildScene(World& w, std::string_view name) override {
    if (name != "Menu") return false;
    w.createObject("MenuRoot").addComponent<Tally>();
    return true;
  }
  bool hasTemplate(std::string_view) const override { return false; }
  GameObject* instantiate(World&, std::string_view, GameObject*) override { return nullptr; }
};

TEST_F(ConsoleWorld, LoadBuildsTheSceneAtOnceAndReportsFailure) {
  CodeScenes scenes;
  world.setSceneSource(&scenes);
  host.hasScene = [](std::string_view n) { return n == "Menu" || n == "Broken"; };
  EXPECT_EQ(run("load Nowhere").line(), "error: no scene named 'Nowhere'");
  EXPECT_NE(world.find("Logic"), nullptr);  // nothing was unloaded
  Reply r = run("load Menu");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(world.find("Logic"), nullptr);
  EXPECT_NE(world.find("MenuRoot"), nullptr);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(run("load Broken").line(), "error: the scene 'Broken' could not be built (the log says why)");
}

TEST_F(ConsoleWorld, TapReachesTouchRegionsInTheWorld) {
  GameObject& cam = world.createObject("Camera");
  cam.addComponent<Camera>();
  GameObject& zone = world.createObject("Zone");
  zone.setPosition({-5, 2});
  Button& b = zone.addComponent<Button>();
  b.size = {2, 2};
  b.onClick.push_back(ButtonCall{Ref<GameObject>(&tally->gameObject()), "", "hitWith", true, 9});
  world.step(1.f / 60);
  // 108 pixels per unit from the screen centre: x = 960 - 5 * 108, y = 540 - 2 * 108.
  EXPECT_EQ(run("tap Zone").line(), "ok tapped Zone at 420 324");
  EXPECT_EQ(tally->last, 9);
  EXPECT_EQ(run("tapxy 430 330").line(), "ok tapped Zone");
  EXPECT_EQ(tally->hits, 2);
  // A world button without a size has no area that catches taps.
  GameObject& flat = world.createObject("Flat");
  flat.setPosition({5, 0});
  flat.addComponent<Button>();
  EXPECT_EQ(run("tap Flat").line(), "error: 'Flat' has no area on the screen");
  EXPECT_EQ(tally->hits, 2);
}

TEST(ConsoleScriptFile, MissingFileIsAnError) {
  World world;
  ConsoleHost host;
  ConsoleSession s(world, host);
  std::string err;
  EXPECT_FALSE(s.loadScriptFile("/nonexistent/dir/x.console", err));
  EXPECT_NE(err.find("x.console"), std::string::npos);
}

}  // namespace
}  // namespace wd
