// Every path that reaches a component by name treats an operation and a routine alike: a key
// frame, a button call, a delayed call and the console's `call`, each with and without a
// number. What a path cannot reach it refuses with one log line, and a name that reaches
// nothing says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/console/console.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "tests/support/log_capture.hpp"

namespace wd {
namespace {

using gfx::test::LogCapture;

// One name of each kind an operation can have; `record` takes only a notification's record.
class Kinds : public Component {
 public:
  WD_CLASS(Kinds)
  std::vector<std::string> seen;
  static void reflect(Reflect<Kinds>& r) {
    r.op("plain", &Kinds::plain);
    r.op<void(int)>("number", &Kinds::number);
    r.op("record", &Kinds::record);
    r.op("cycle", &Kinds::cycle);
    r.op<Routine(int)>("count", &Kinds::count);
  }
  void plain() { seen.push_back("plain"); }
  void number(int v) { seen.push_back("number " + std::to_string(v)); }
  void record(const Notification&) { seen.push_back("record"); }
  // A routine that marks its start, waits, and marks its end: both must happen.
  Routine cycle() {
    seen.push_back("cycle starts");
    co_await wait(0.1);
    seen.push_back("cycle ends");
  }
  Routine count(int v) {
    seen.push_back("count " + std::to_string(v));
    co_await wait(0.1);
    seen.push_back("count ends");
  }
};

struct Case {
  const char* op;
  bool withArg;  // the path brings the number 7
  std::vector<std::string> seen;
  bool refused;  // one log line, nothing called
};
const Case kCases[] = {
    {"plain", false, {"plain"}, false},
    {"plain", true, {"plain"}, false},
    {"number", false, {"number 0"}, false},
    {"number", true, {"number 7"}, false},
    {"cycle", false, {"cycle starts", "cycle ends"}, false},
    {"cycle", true, {"cycle starts", "cycle ends"}, false},
    {"count", false, {"count 0", "count ends"}, false},
    {"count", true, {"count 7", "count ends"}, false},
    {"record", false, {}, true},
    {"record", true, {}, true},
};

class ByNamePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses<Kinds>();
    host = &world.createObject("Host");
    kinds = &host->addComponent<Kinds>();
    world.step(kStep);
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kStep) world.step(kStep);
  }
  // The path under test, once.
  void keyFrame(const Case& c) {
    std::string ev = std::string(R"({"time": 0.05, "op": ")") + c.op + "\"" + (c.withArg ? R"(, "arg": 7})" : "}");
    static int serial = 0;
    const std::string name = "t_by_name_" + std::to_string(serial++);
    ASSERT_TRUE(anim::ControllerLibrary::global().add(
        name, std::string(R"({"states": {"Once": {"length": 0.2, "events": [)") + ev + "]}}}"));
    Animator& a = host->addComponent<Animator>();
    a.controller = name;
    run(0.4);
  }
  void button(const Case& c) {
    GameObject& b = world.createObject(std::string("Button ") + c.op);
    Button& btn = b.addComponent<Button>();
    ButtonCall call;
    call.target = Ref<GameObject>(*host);
    call.op = Name(c.op);
    call.hasArg = c.withArg;
    call.arg = 7;
    btn.onClick.push_back(call);
    ButtonCall direct = call;  // the same through the named class
    direct.component = "Kinds";
    btn.onClick.push_back(direct);
    world.step(kStep);
    btn.click();
    run(0.3);
  }
  void console(const Case& c) {
    CommandRegistry registry;
    addBuiltinCommands(registry);
    ConsoleHost consoleHost;
    ConsoleContext ctx{world, consoleHost};
    const std::string line = std::string("call Host Kinds ") + c.op + (c.withArg ? " 7" : "");
    const Reply r = registry.execute(ctx, line);
    EXPECT_EQ(r.ok, !c.refused) << line;
    run(0.3);
  }

  static constexpr float kStep = 1.f / 60;
  World world{3};
  GameObject* host = nullptr;
  Kinds* kinds = nullptr;
};

TEST_F(ByNamePaths, KeyFramesButtonsAndTheConsoleStartRoutinesAsTheyCallOperations) {
  for (const Case& c : kCases) {
    for (const char* path : {"key frame", "button", "console"}) {
      SCOPED_TRACE(std::string(path) + " -> " + c.op + (c.withArg ? " 7" : ""));
      LogCapture log;
      kinds->seen.clear();
      if (std::string(path) == "key frame") keyFrame(c);
      else if (std::string(path) == "button") button(c);
      else console(c);
      std::vector<std::string> want = c.seen, seen = kinds->seen;
      if (std::string(path) == "button") {  // two calls, whose routines run side by side
        want.insert(want.end(), c.seen.begin(), c.seen.end());
        std::sort(want.begin(), want.end());
        std::sort(seen.begin(), seen.end());
      }
      EXPECT_EQ(seen, want);
      if (c.refused) {
        // Refused once per class and name for the whole run: the first path says it.
        for (const std::string& l : LogCapture::lines()) EXPECT_NE(l.find("'record'"), std::string::npos) << l;
      } else {
        EXPECT_EQ(log.count(log::Level::warn), 0);
      }
    }
  }
}

TEST_F(ByNamePaths, ADelayedCallStartsARoutineAsItCallsAnOperation) {
  for (const char* op : {"plain", "cycle", "number"}) {
    SCOPED_TRACE(op);
    kinds->seen.clear();
    kinds->invoke(Name(op), 0.1);
    run(0.05);
    EXPECT_TRUE(kinds->seen.empty()) << "not before its time";
    run(0.4);
    ASSERT_FALSE(kinds->seen.empty());
    EXPECT_EQ(kinds->seen.front(), std::string(op) == "cycle"    ? "cycle starts"
                                   : std::string(op) == "number" ? "number 0"
                                                                 : "plain");
    if (std::string(op) == "cycle") {
      EXPECT_EQ(kinds->seen.back(), "cycle ends");
    }
  }
}

// A name no component has is said once per path and object, never silently dropped.
TEST_F(ByNamePaths, ANameThatReachesNothingIsSaidOnce) {
  LogCapture log;
  ASSERT_TRUE(anim::ControllerLibrary::global().add(
      "t_by_name_typo",
      R"({"states": {"Loop": {"length": 0.1, "loop": true, "events": [{"time": 0.05, "op": "cycel"}]}}})"));
  host->addComponent<Animator>().controller = "t_by_name_typo";
  run(1.0);  // ten passes of the loop
  kinds->invoke(Name("plian"), 0);
  run(0.1);
  int keyFrame = 0, delayed = 0;
  for (const std::string& l : LogCapture::lines()) {
    keyFrame += l.find("a key frame names 'cycel'") != std::string::npos;
    delayed += l.find("a delayed call names 'plian'") != std::string::npos;
  }
  EXPECT_EQ(keyFrame, 1);
  EXPECT_EQ(delayed, 1);
  EXPECT_TRUE(kinds->seen.empty());
}

// The data check finds a key frame that no class on its object can answer.
TEST_F(ByNamePaths, TheCheckNamesKeyFramesThatReachNothing) {
  ASSERT_TRUE(anim::ControllerLibrary::global().add("t_by_name_check", R"({"states": {"A": {"length": 1, "events": [
      {"time": 0.1, "op": "plain"}, {"time": 0.2, "op": "cycle"}, {"time": 0.3, "op": "count", "arg": 2},
      {"time": 0.4, "op": "record"}, {"time": 0.5, "op": "nothing"}]}}})"));
  Animator& a = host->addComponent<Animator>();
  a.controller = "t_by_name_check";
  std::vector<std::string> problems;
  a.check("here", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("names 'record', which takes only a notification's record"), std::string::npos)
      << problems[0];
  EXPECT_NE(problems[1].find("names 'nothing', which no class on the object has (Kinds, Animator)"), std::string::npos)
      << problems[1];
}

}  // namespace
}  // namespace wd
