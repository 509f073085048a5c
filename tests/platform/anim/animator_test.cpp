/*
 * Steps animators through chosen frame lengths and checks the values they write to objects, the
 * key-frame calls they make and the states they pass through. A test takes a controller from a
 * file or adds one as JSON text, and a Listener beside the animator logs the operations its keys
 * call. The controller library is global and outlives each test, so tests that point it at a
 * scratch folder have the usual folder set again afterwards, and controllers added as text go by
 * names of their own. The last groups cover the library's cache, the problem reports made without
 * playing, very long frames and switching controllers.
 */
#include "platform/anim/animator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd {
namespace {

using gfx::test::LogCapture;

// Records the key-frame calls it receives, with the animator's time when they came.
class Listener : public Component {
 public:
  WD_CLASS(Listener)
  struct Call {
    std::string op;
    int arg;
    double at;
  };
  std::vector<Call> calls;
  Ref<Animator> playOnCall;  // replays a state from inside a key frame
  std::string playState;
  bool disableOnCall = false;
  // Key frames name their operation as text, so a handler is reachable only under the string given
  // here. dejaLibre is the one that receives the key's int, hence its written-out signature.
  static void reflect(Reflect<Listener>& r) {
    r.op("onPosition", &Listener::onPosition);
    r.op("disparoZombie", &Listener::disparoZombie);
    r.op("outPosition", &Listener::outPosition);
    r.op<void(int)>("dejaLibre", &Listener::dejaLibre);
    r.op("first", &Listener::first);
    r.op("second", &Listener::second);
  }
  // The stamp is the world's clock, not the time within the animator's state. An arg of -1 marks
  // an operation that takes none.
  void record(std::string op, int arg = -1) { calls.push_back({std::move(op), arg, world().time()}); }
  void onPosition() { record("onPosition"); }
  void disparoZombie() { record("disparoZombie"); }
  void outPosition() { record("outPosition"); }
  void dejaLibre(int slot) { record("dejaLibre", slot); }
  // Acts on the animator while it is still working through a frame's keys. The call is recorded
  // first, so it counts even when the replay or the disabling cuts the frame short. disableOnCall
  // needs playOnCall to be set too, as it goes through that reference.
  void first() {
    record("first");
    if (Animator* a = playOnCall.get(); a && !playState.empty()) a->play(playState);
    if (disableOnCall) playOnCall->setEnabled(false);
  }
  void second() { record("second"); }
  [[nodiscard]] int count(const std::string& op) const {
    int n = 0;
    for (const auto& c : calls) n += c.op == op;
    return n;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 60.f;
  World world{7};
  GameObject* zombie = nullptr;
  GameObject* body = nullptr;
  GameObject* arm = nullptr;
  SpriteRenderer* bodySprite = nullptr;
  Listener* listener = nullptr;
  Animator* anim = nullptr;

  // An absolute path from the source tree, so the controller files are found whatever folder the
  // tests are run from.
  void SetUp() override { anim::ControllerLibrary::global().setDirectory(WD_SOURCE_DIR "/assets/anim"); }
  void TearDown() override { anim::ControllerLibrary::global().setDirectory("assets/anim"); }

  // Zombie (Animator, Listener) / Body (SpriteRenderer) / Arm.
  void build(const std::string& controller) {
    zombie = &world.createObject("Zombie");
    body = &world.createObject("Body", zombie);
    arm = &world.createObject("Arm", body);
    bodySprite = &body->addComponent<SpriteRenderer>();
    listener = &zombie->addComponent<Listener>();
    anim = &zombie->addComponent<Animator>();
    // Only names the controller. A test can still set defaultState and bools after build(),
    // because the animator starts with the first step, which is why many tests call world.step(0)
    // before any timed step.
    anim->controller = controller;
  }
  void run(double seconds, float dt = kStep) {
    // Adding 0.5 rounds to the nearest whole frame: run(0.5) at 1/60 s makes 30 steps even if the
    // division comes out a hair under 30.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
  // Adds a controller under a made-up name from JSON text.
  static std::string inline_(const std::string& name, const std::string& json) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(anim::ControllerLibrary::global().add(name, json)) << json;
    return name;
  }
};

TEST_F(AnimatorTest, ComesOutWhenTheBoolIsSetAndCallsOnPositionOnceAtTheKey) {
  build("example_zombie");
  world.step(kStep);
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  EXPECT_FALSE(body->activeSelf());

  anim->setBool("aSalir", true);
  EXPECT_TRUE(anim->getBool("aSalir"));
  // The transition is taken within this step and the whole 0.25 s then counts in ComeOut, so
  // stateTime below is 0.25 and not 0.
  world.step(0.25f);
  EXPECT_EQ(anim->currentStateName(), "ComeOut");
  EXPECT_TRUE(body->activeSelf());
  EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-5f);
  EXPECT_NEAR(body->localPosition().y, -0.5f, 1e-4f);  // halfway between the keys
  EXPECT_EQ(bodySprite->sprite.name, "zombie/basic:walk2");
  EXPECT_EQ(listener->count("onPosition"), 0);

  // 0.75 s since the bool was set: past ComeOut's 0.5 s and about 0.25 s into Aim.
  run(0.5);
  EXPECT_EQ(listener->count("onPosition"), 1);
  EXPECT_EQ(anim->currentStateName(), "Aim");  // the clip's next state
  EXPECT_FLOAT_EQ(body->localPosition().y, 0.f);
}

TEST_F(AnimatorTest, LoopEventFiresOncePerPassWhateverTheFrameStep) {
  // 3 s of the 1 s aiming loop hold its shot key (0.8 s) three times, however the time is cut.
  for (float dt : {1.f / 60.f, 0.1f, 0.25f, 0.5f, 0.75f, 1.f, 1.5f, 3.f}) {
    SCOPED_TRACE(dt);
    // A new world for each step length, so neither the clock nor the listener's calls carry over
    // from the previous one.
    World w(1);
    GameObject& o = w.createObject("Zombie");
    w.createObject("Body", &o).addComponent<SpriteRenderer>();
    w.createObject("Arm", o.findChild("Body"));
    auto& l = o.addComponent<Listener>();
    auto& a = o.addComponent<Animator>();
    a.controller = "example_zombie";
    a.defaultState = "Aim";
    a.setBool("aSalir", true);  // stays out
    w.step(0);                  // starts the components; no time passes
    // Each step length divides 3 s evenly, from 180 frames of 1/60 s down to a single frame of 3
    // s. That last one holds three whole passes, so one step has to fire the same key three times.
    const int frames = static_cast<int>(3.0 / dt + 0.5);
    for (int i = 0; i < frames; ++i) w.step(dt);
    EXPECT_EQ(l.count("disparoZombie"), 3);
    EXPECT_EQ(a.currentStateName(), "Aim");
    // Three whole passes: back at the loop's start (just before or just after it).
    EXPECT_LT(std::min(a.stateTime(), 1.f - a.stateTime()), 1e-3f);
  }
}

TEST_F(AnimatorTest, OneLongStepThroughAClipAndItsNextStateFiresEachKeyOnce) {
  build("example_zombie");
  anim->defaultState = "ComeOut";
  anim->setBool("aSalir", true);
  world.step(0);
  world.step(1.4f);  // ComeOut (0.5 s, onPosition at its end) then 0.9 s into Aim (shot at 0.8)
  EXPECT_EQ(listener->count("onPosition"), 1);
  EXPECT_EQ(listener->count("disparoZombie"), 1);
  EXPECT_EQ(anim->currentStateName(), "Aim");
  EXPECT_NEAR(anim->stateTime(), 0.9f, 1e-4f);
}

TEST_F(AnimatorTest, EventsPassTheirIntArgumentAndAKeyAtZeroFiresOnEntry) {
  build("example_zombie");
  anim->defaultState = "Aim";
  anim->setBool("aSalir", true);
  world.step(kStep);
  anim->setBool("aSalir", false);  // Aim -> GoBack
  world.step(kStep);
  EXPECT_EQ(anim->currentStateName(), "GoBack");
  // The key sits at time 0, so entering the state has to fire it; waiting for time to move past
  // the key would miss it. The second check further down shows that later frames do not fire it
  // again.
  ASSERT_EQ(listener->count("outPosition"), 1);
  run(0.5);
  ASSERT_EQ(listener->count("dejaLibre"), 1);
  // Calls without an argument are logged with -1, so a 3 here shows both that dejaLibre came last
  // and that its key's number reached the handler.
  EXPECT_EQ(listener->calls.back().arg, 3);
  EXPECT_EQ(listener->count("outPosition"), 1);
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  EXPECT_FALSE(body->activeSelf());
}

TEST_F(AnimatorTest, StepTracksJumpAndLinearTracksGlide) {
  build("example_zombie");
  anim->defaultState = "GoBack";
  world.step(0);
  // The y position falls by 2.5 a second: 0.1 s gives -0.25 and 0.25 s gives -0.625. The scale, on
  // a step track, stays at exactly 1 until its key and then is exactly 0.8, with no value between.
  world.step(0.1f);
  EXPECT_FLOAT_EQ(body->localScale().x, 1.f);
  EXPECT_NEAR(body->localPosition().y, -0.25f, 1e-4f);
  world.step(0.15f);  // 0.25 s: past the step key at 0.2
  EXPECT_FLOAT_EQ(body->localScale().x, 0.8f);
  EXPECT_NEAR(body->localPosition().y, -0.625f, 1e-4f);
}

TEST_F(AnimatorTest, RotationAndTintFollowTheirKeysOnChildren) {
  build("example_zombie");
  anim->defaultState = "Aim";
  anim->setBool("aSalir", true);
  world.step(0);
  world.step(0.25f);
  EXPECT_NEAR(arm->localRotation(), 15.f, 1e-3f);
  EXPECT_NEAR(bodySprite->color.g, 0.75f, 1e-4f);
  EXPECT_NEAR(bodySprite->color.a, 1.f, 1e-4f);
  world.step(0.5f);
  EXPECT_NEAR(arm->localRotation(), 15.f, 1e-3f);  // on the way back
  EXPECT_NEAR(bodySprite->color.r, 1.f, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsBeginning) {
  build("example_zombie");
  anim->defaultState = "Aim";
  anim->setBool("aSalir", true);
  world.step(0);
  world.step(0.9f);
  EXPECT_EQ(listener->count("disparoZombie"), 1);
  anim->play("Aim");
  // play() resets the time at once, without waiting for the next step.
  EXPECT_FLOAT_EQ(anim->stateTime(), 0.f);
  // Long enough to tell a restart from a continued pass. From 0 the step ends at 0.85 and crosses
  // the key at 0.8; carried on from 0.9 it would end at 0.75 of the next pass and the count would
  // stay at 1.
  world.step(0.85f);
  EXPECT_EQ(listener->count("disparoZombie"), 2);  // the key fires again on the new pass
}

TEST_F(AnimatorTest, DisabledAnimatorPausesAndResumesWhereItWas) {
  build("example_zombie");
  anim->defaultState = "Aim";
  anim->setBool("aSalir", true);
  world.step(0);
  world.step(0.5f);
  anim->setEnabled(false);
  // Had time kept running from 0.5 to 2.5 s, the shot key would have fired twice, at 0.8 and 1.8.
  run(2.0);
  EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-5f);
  EXPECT_EQ(listener->count("disparoZombie"), 0);
  anim->setEnabled(true);
  world.step(0.4f);
  EXPECT_NEAR(anim->stateTime(), 0.9f, 1e-4f);
  EXPECT_EQ(listener->count("disparoZombie"), 1);
}

TEST_F(AnimatorTest, KeyFrameThatReplaysAStateStopsTheOldPass) {
  const std::string name = inline_("t_replay", R"({
    "states": {
      "A": {"length": 1, "events": [{"time": 0.2, "op": "first"}, {"time": 0.3, "op": "second"}]},
      "B": {"length": 1, "loop": true}
    }})");
  build(name);
  listener->playOnCall = Ref<Animator>(anim);
  listener->playState = "B";
  world.step(0);
  world.step(0.5f);  // both keys lie inside this step; the first one leaves the state
  EXPECT_EQ(listener->count("first"), 1);
  EXPECT_EQ(listener->count("second"), 0);
  EXPECT_EQ(anim->currentStateName(), "B");
  // The 0.3 s left of the step after the key at 0.2 are not handed to B, which starts at 0.
  EXPECT_FLOAT_EQ(anim->stateTime(), 0.f);
}

TEST_F(AnimatorTest, KeyFrameThatDisablesTheAnimatorLeavesTheRestForLater) {
  const std::string name = inline_("t_disable", R"({
    "states": {"A": {"length": 1, "events": [{"time": 0.2, "op": "first"}, {"time": 0.3, "op": "second"}]}}})");
  build(name);
  listener->playOnCall = Ref<Animator>(anim);
  listener->disableOnCall = true;
  world.step(0);
  world.step(0.5f);
  EXPECT_EQ(listener->count("second"), 0);
  listener->disableOnCall = false;
  anim->setEnabled(true);
  // A frame of 1/60 s is far shorter than the 0.1 s between the two keys, so the second can fire
  // here only because the long step left it pending.
  world.step(kStep);
  EXPECT_EQ(listener->count("first"), 1);
  EXPECT_EQ(listener->count("second"), 1);  // fired once on resuming, not lost and not repeated
}

TEST_F(AnimatorTest, TransitionsFromAnyStateAndTheFirstMatchWins) {
  const std::string name = inline_("t_any", R"({
    "parameters": {"hit": false, "dead": false},
    "states": {"Idle": {"length": 1, "loop": true}, "Hurt": {"length": 0.2, "next": "Idle"}, "Dead": {}},
    "transitions": [
      {"from": "any", "to": "Dead", "when": {"dead": true}},
      {"from": "Idle", "to": "Hurt", "when": {"hit": true, "dead": false}}
    ]})");
  build(name);
  world.step(kStep);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->setBool("hit", true);
  world.step(kStep);
  EXPECT_EQ(anim->currentStateName(), "Hurt");
  // Hurt has no transition of its own, so the entry from "any" is what leaves it before its 0.2 s
  // are over. hit is still true, but the other entry starts only from Idle and asks for dead to be
  // false.
  anim->setBool("dead", true);
  world.step(kStep);
  EXPECT_EQ(anim->currentStateName(), "Dead");
  run(1.0);
  EXPECT_EQ(anim->currentStateName(), "Dead");  // a held condition does not restart the state
  // Dead has neither a length nor a next state, so it counts as finished while it stays current.
  EXPECT_TRUE(anim->stateFinished());
}

TEST_F(AnimatorTest, SpriteNamesAreResolvedOnceThroughTheWorldsAssets) {
  int lookups = 0;
  // Counts the calls, and is set before the first step so that the controller's sprite names are
  // looked up through it.
  world.setAssets({[&](std::string_view n) -> gfx::FrameId {
                     ++lookups;
                     return n == "zombie/basic:walk1" ? 11 : n == "zombie/basic:walk2" ? 12 : gfx::kNoFrame;
                   },
                   nullptr});
  build("example_zombie");
  anim->defaultState = "ComeOut";
  anim->setBool("aSalir", true);
  world.step(0);
  world.step(0.1f);
  EXPECT_EQ(bodySprite->sprite.frame, 11);
  world.step(0.2f);
  EXPECT_EQ(bodySprite->sprite.frame, 12);
  const int afterBinding = lookups;
  EXPECT_EQ(afterBinding, 2);
  anim->play("ComeOut");
  // Goes through ComeOut again and on into later states; sprites written on the way must use the
  // frames already found, so the count stays at 2.
  run(2.0);
  EXPECT_EQ(lookups, afterBinding);
}

TEST_F(AnimatorTest, BlinksAUiButton) {
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& o = world.createObject("Reward", &canvas);
  GameObject& arrow = world.createObject("Arrow", &o);
  auto& img = o.addComponent<UiImage>();
  auto& a = o.addComponent<Animator>();
  a.controller = "example_blink";
  world.step(kStep);
  EXPECT_EQ(a.currentStateName(), "Still");  // the first state of the file
  a.play("Blink");
  world.step(0.25f);
  // Midway between full alpha and 64/255, about 0.6255.
  EXPECT_NEAR(img.color.a, (1.f + 64.f / 255.f) / 2, 1e-3f);
  EXPECT_NEAR(o.localScale().x, 1.05f, 1e-4f);
  EXPECT_TRUE(arrow.activeSelf());
  world.step(0.5f);
  EXPECT_FALSE(arrow.activeSelf());
  arrow.setActive(true);  // game code may show it again between the keys
  // 0.85 s since play(): no arrow key falls inside this frame, so the value set by game code
  // stays.
  world.step(0.1f);
  EXPECT_TRUE(arrow.activeSelf());
  arrow.setActive(false);
  world.step(0.25f);  // the next pass shows it from its first key
  EXPECT_TRUE(arrow.activeSelf());
}

// A step track writes on the frame its key changes and leaves the object to game code until the
// next key; a frame inside a key's span does nothing for it. Checked at the spans' edges, across
// a loop and after the state is replayed while its first key still holds.
TEST_F(AnimatorTest, StepKeysWriteOnlyWhenTheKeyChangesAndAgainAfterAReplay) {
  const std::string name = inline_("t_steps", R"({
    "states": {"Blink": {"length": 1, "loop": true, "tracks": [
      {"path": "Body", "property": "active", "keys": [[0, true], [0.5, false], [0.75, true]]}]}}})");
  build(name);
  enum class Before { nothing, hide, show, replay };
  struct Frame {
    // What game code does to Body just before the step; `shown` is then checked after it.
    Before before;
    float dt;
    bool shown;  // Body after the frame
  };
  // The steps are multiples of 1/8 s, which a float holds exactly, so the sums land right on the
  // keys at 0.5 and 0.75 and the edge itself is tested. The row after 0.875 adds 0.25, reaching
  // 1.125, which is 0.125 of the second pass.
  const Frame frames[] = {
      {Before::nothing, 0.f, true},     // t 0: the first key
      {Before::hide, 0.25f, false},     // t 0.25: game code hid it, the key holds
      {Before::nothing, 0.25f, false},  // t 0.5: exactly the second key
      {Before::show, 0.125f, true},     // t 0.625: shown by game code inside the second key
      {Before::nothing, 0.125f, true},  // t 0.75: the third key (shows)
      {Before::hide, 0.125f, false},    // t 0.875
      {Before::nothing, 0.25f, true},   // t 0.125 of the next pass: the first key again
      {Before::hide, 0.125f, false},    // t 0.25
      {Before::replay, 0.f, true},      // replayed: its first key is written afresh
      {Before::hide, 0.25f, false},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    const Frame& f = frames[i];
    if (f.before == Before::hide) body->setActive(false);
    if (f.before == Before::show) body->setActive(true);
    if (f.before == Before::replay) anim->play("Blink");
    world.step(f.dt);
    EXPECT_EQ(body->activeSelf(), f.shown);
  }
}

TEST_F(AnimatorTest, MissingChildSkipsOnlyItsTrack) {
  const std::string name = inline_("t_missing_child", R"({
    "states": {"S": {"length": 1, "tracks": [
      {"path": "Nope", "property": "position", "keys": [[0, [5, 5]]]},
      {"path": "Body", "property": "position", "keys": [[0, [2, 3]]]}]}}})");
  // Must exist before the first step, when the tracks are bound to their children and the missing
  // one is reported.
  LogCapture logs;
  build(name);
  world.step(kStep);
  EXPECT_EQ(body->localPosition(), (Vec2{2, 3}));
  EXPECT_EQ(logs.count(log::Level::warn), 1);
}

struct BadController {
  const char* text;
  const char* complaint;  // part of the log line
};

TEST_F(AnimatorTest, BadControllerLogsOneLineAndTheAnimatorStaysStill) {
  // Each text holds one mistake, so the complaint can be matched to it.
  const BadController cases[] = {
      {"{ not json", "not valid JSON"},
      {R"({"states": {}})", "states missing"},
      {R"({"states": {"A": {"length": 1, "next": "Z"}}})", "no state 'Z'"},
      {R"({"states": {"A": {"length": 0, "loop": true}}})", "needs a length above 0"},
      {R"({"states": {"A": {"length": 1, "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})", "unknown property"},
      {R"({"states": {"A": {"length": 1, "tracks": [{"property": "position", "keys": [[0, 1]]}]}}})",
       "expected [x, y]"},
      {R"({"states": {"A": {"length": 1, "events": [{"time": 2, "op": "x"}]}}})", "outside the state's length"},
      {R"({"states": {"A": {}}, "transitions": [{"to": "A", "when": {"ghost": true}}]})", "no parameter 'ghost'"},
      {R"({"states": {"A": {}}, "defaultState": "B"})", "no state 'B'"},
  };
  const auto dir = test::scratchFolder("wd_anim_bad");
  std::filesystem::create_directories(dir);
  anim::ControllerLibrary::global().setDirectory(dir.string());
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new name for each case, because the library keeps its result by name and would not read a
    // second file under the same one.
    const std::string name = "bad" + std::to_string(i++);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // animator asks for it.
    std::ofstream(dir / (name + ".json")) << c.text;
    LogCapture logs;
    World w(1);
    GameObject& o = w.createObject("Thing");
    auto& a = o.addComponent<Animator>();
    a.controller = name;
    w.step(kStep);
    // Calls on an animator without a controller must do nothing. They must also log nothing, as
    // the single error expected below covers both steps and these two calls.
    a.play("A");
    a.setBool("ghost", true);
    w.step(kStep);
    EXPECT_FALSE(a.valid());
    EXPECT_TRUE(a.currentStateName().empty());
    ASSERT_EQ(logs.count(log::Level::error), 1);
    EXPECT_NE(LogCapture::first().find(c.complaint), std::string::npos) << LogCapture::first();
    EXPECT_NE(LogCapture::first().find(name + ".json"), std::string::npos) << LogCapture::first();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(AnimatorTest, MissingFileIsReportedOnceForManyAnimators) {
  LogCapture logs;
  for (int i = 0; i < 3; ++i) {
    GameObject& o = world.createObject("Thing" + std::to_string(i));
    o.addComponent<Animator>().controller = "no_such_controller";
  }
  // Six frames for three animators, yet one error: the failed read is remembered by name and not
  // tried again on each frame or for each object.
  run(0.1);
  EXPECT_EQ(logs.count(log::Level::error), 1);
}

TEST(ControllerLibrary, ParsesAFileOnceAndSharesIt) {
  const auto dir = test::scratchFolder("wd_anim_cache");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "c.json") << R"({"states": {"A": {"length": 1}}})";
  auto& lib = anim::ControllerLibrary::global();
  lib.setDirectory(dir.string());
  auto first = lib.get("c");
  ASSERT_NE(first, nullptr);
  // If the file were read again, the result would be null, so getting the same pointer back proves
  // that it came from the cache.
  std::ofstream(dir / "c.json") << "{ broken";
  EXPECT_EQ(lib.get("c"), first);  // not read again
  // This test has no fixture to set the folder back, and later tests share the library.
  lib.setDirectory("assets/anim");
  std::filesystem::remove_all(dir);
}

// Read a file at a time between frames (the web page's way): one per call when given no time,
// one asked for before its turn not read again, and every one cached once the list is done;
// a broken one is logged once, when read, and stays null.
TEST(ControllerLibrary, ReadsItsFolderInSlicesAFileACall) {
  const auto dir = test::scratchFolder("wd_anim_slices");
  std::filesystem::create_directories(dir);
  for (const char* name : {"a", "b", "c"})
    std::ofstream(dir / (std::string(name) + ".json")) << R"({"states": {"A": {"length": 1}}})";
  std::ofstream(dir / "broken.json") << "{ broken";
  std::ofstream(dir / "notes.txt") << "not a controller";
  auto& lib = anim::ControllerLibrary::global();
  lib.setDirectory(dir.string());
  lib.readInSlices();
  // Read out of turn, so the slices must pass over it: four .json files, but three calls.
  const auto askedFirst = lib.get("b");
  ASSERT_NE(askedFirst, nullptr);
  LogCapture logs;
  // Starts at 1 because the call that returns true ends the loop without being counted in its
  // body. Here two calls return false and the third returns true.
  int calls = 1;
  while (!lib.readSome(0)) ++calls;
  EXPECT_EQ(calls, 3) << "a, broken and c";
  EXPECT_EQ(logs.count(log::Level::error), 1);
  // With the folder gone, what get() returns from here on can only come from the cache, including
  // the null kept for the broken file.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(lib.get("b"), askedFirst);
  EXPECT_NE(lib.get("a"), nullptr);
  EXPECT_NE(lib.get("c"), nullptr);
  EXPECT_EQ(lib.get("broken"), nullptr);
  EXPECT_EQ(logs.count(log::Level::error), 1) << "nothing read again";
  lib.setDirectory("assets/anim");
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

TEST(AnimatorCheck, ReportsWhatWouldGoWrongInTheScene) {
  ASSERT_TRUE(anim::ControllerLibrary::global().add("t_check", R"({
    "states": {"S": {"length": 1, "tracks": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 0]]]},
      {"path": "Ghost", "property": "position", "keys": [[0, [0, 0]]]},
      {"path": "Body", "property": "color", "keys": [[0, "#ffffff"]]}]}}})"));
  World world(1);
  world.beginBatch();  // as the data check builds scenes: nothing wakes
  GameObject& o = world.createObject("Zombie");
  world.createObject("Body", &o);
  auto& a = o.addComponent<Animator>();
  a.controller = "t_check";
  a.defaultState = "Nope";
  std::vector<std::string> problems;
  a.check("scene X: Zombie", problems);
  // Must stop the test if it fails, since the lines below index three entries. They are expected
  // in order: the default state first, then the tracks as the controller lists them. Body's
  // position track is fine and adds none.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("no state 'Nope'"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("no child 'Ghost'"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("no SpriteRenderer or UiImage"), std::string::npos) << problems[2];
  // rfind with position 0 can match only at the start, so this checks that each problem begins
  // with the label passed to check().
  for (const auto& p : problems) EXPECT_EQ(p.rfind("scene X: Zombie: ", 0), 0u) << p;

  o.findChild("Body")->addComponent<SpriteRenderer>();
  o.findChild("Body")->setName("Body");
  world.createObject("Ghost", &o);
  a.defaultState = "S";
  problems.clear();
  a.check("scene X: Zombie", problems);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(AnimatorCheck, ControllerFilesOfAFolderAreAllParsed) {
  const auto dir = test::scratchFolder("wd_anim_check");
  // Files left by an earlier run would add problems of their own and upset the count.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "good.json") << R"({"states": {"A": {}}})";
  std::ofstream(dir / "bad.json") << R"({"states": {"A": {"next": "B"}}})";
  // Not a .json file, so it must be passed over rather than reported as bad JSON.
  std::ofstream(dir / "notes.txt") << "not a controller";
  std::vector<std::string> problems;
  anim::checkControllerFiles(dir, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("bad.json: state 'A' next: no state 'B'"), std::string::npos) << problems[0];
  std::filesystem::remove_all(dir);
}

TEST(AnimatorCheck, TheGamesControllersAllParse) {
  std::vector<std::string> problems;
  anim::checkControllerFiles(WD_SOURCE_DIR "/assets/anim", problems);
  // One failure for each problem, so a single run lists every controller that needs attention.
  for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

TEST(AnimatorChains, ClipsThatHandOnToEachOtherKeepGoingAfterAHugeFrame) {
  ASSERT_TRUE(anim::ControllerLibrary::global().add("t_chain", R"({
    "states": {"A": {"length": 0.1, "next": "B", "events": [{"time": 0.05, "op": "first"}]},
               "B": {"length": 0.1, "next": "A"}}})"));
  World world(1);
  GameObject& o = world.createObject("Chain");
  auto& l = o.addComponent<Listener>();
  auto& a = o.addComponent<Animator>();
  a.controller = "t_chain";
  world.step(0);
  // 100 s would take 1000 clips of 0.1 s. The animator stops short of that within one frame, and
  // must then still be running, not left finished or stuck.
  world.step(100.f);  // far more clips than one frame plays through
  EXPECT_FALSE(a.stateFinished());
  // How many clips the long frame gets through is left open; this count is only the starting point
  // for the check after it.
  const int afterStall = l.count("first");
  EXPECT_GE(afterStall, 1);
  for (int i = 0; i < 60; ++i) world.step(0.1f);  // 6 s more at 0.2 s per A-B round
  // 6 s at 0.2 s a round is 30 rounds with one call each. The margin of 1 allows for where in a
  // round the long frame stopped and for rounding at the clip ends.
  EXPECT_NEAR(l.count("first") - afterStall, 30, 1);
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

TEST(AnimatorSwitch, SetControllerStartsOverAndRebindFindsNewChildren) {
  ASSERT_TRUE(anim::ControllerLibrary::global().add("t_one", R"({
    "parameters": {"p": true}, "states": {"A": {"length": 1, "loop": true}}})"));
  ASSERT_TRUE(anim::ControllerLibrary::global().add("t_two", R"({
    "parameters": {"p": false}, "states": {"B": {"length": 1,
      "tracks": [{"path": "Late", "property": "position", "keys": [[0, [4, 4]]]}]}}})"));
  World world(1);
  GameObject& o = world.createObject("Thing");
  auto& a = o.addComponent<Animator>();
  a.controller = "t_one";
  world.step(0.5f);
  EXPECT_EQ(a.currentStateName(), "A");
  EXPECT_TRUE(a.getBool("p"));

  // Takes effect without a step: the new controller's first state is current at time 0. Both
  // controllers have a parameter p, and its value comes from the new one, so the old true does not
  // survive.
  a.setController("t_two");
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_FLOAT_EQ(a.stateTime(), 0.f);
  EXPECT_FALSE(a.getBool("p"));
  world.step(0.1f);  // "Late" does not exist yet: its track is skipped
  GameObject& late = world.createObject("Late", &o);
  world.step(0.1f);
  EXPECT_EQ(late.localPosition(), (Vec2{0, 0}));
  // The animator keeps the children it found when it bound its tracks, so Late stays at (0, 0)
  // until this looks them up again. The position is then written although the track's only key is
  // at 0 and the state is already 0.2 s in.
  a.rebind();
  world.step(0.1f);
  EXPECT_EQ(late.localPosition(), (Vec2{4, 4}));
}

}  // namespace
}  // namespace wd
