/*
 * Tests the text console that drives a running game: splitting a line into words, the one-line
 * JSON answers, the built-in commands and the sessions that run scripts or typed lines. The
 * ConsoleWorld fixture builds a small menu whose buttons all call Tally::hit, so the hit count
 * shows whether a tap really clicked. Its run() executes one line directly through the global
 * command registry, with no session around it. Commands that take time need a ConsoleSession,
 * which is pumped, given a frame and then told that the frame is over, in that order.
 */
#include "platform/console/console.hpp"

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/scene/engine_classes.hpp"

namespace wd {
namespace {

// The component the commands act on. It has one field of each kind the console must read and write
// (integer, float, list, object reference) and two operations that leave a visible count.
class Tally : public Component {
 public:
  WD_CLASS(Tally)
  int hits = 0;
  int last = 0;
  float speed = 1.5f;
  std::vector<int> seen;
  Ref<GameObject> target;
  // The strings given here are the names that console lines and button calls use to reach the
  // members.
  static void reflect(Reflect<Tally>& r) {
    r.field("hits", &Tally::hits).field("last", &Tally::last).field("speed", &Tally::speed).field("seen", &Tally::seen);
    r.field("target", &Tally::target);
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
  // The command name is kept apart from the arguments, so cl[0] is the first word after it. Quotes
  // join words and are dropped, while rest(2) returns the untouched text from the third argument
  // on, inner quotes and spaces included, without the trailing blanks.
  ASSERT_TRUE(cl.parse(R"(  set "Canvas/Play Button" UiText.text {"a": [1, 2]}  )", err));
  EXPECT_EQ(cl.name(), "set");
  ASSERT_GE(cl.size(), 3u);
  EXPECT_EQ(cl[0], "Canvas/Play Button");
  EXPECT_EQ(cl[1], "UiText.text");
  EXPECT_EQ(cl.rest(2), R"({"a": [1, 2]})");
  // Asking for the rest past the last argument gives an empty string, not an error.
  EXPECT_EQ(cl.rest(9), "");
  EXPECT_FALSE(cl.parse(R"(tap "Canvas/Open)", err));
  EXPECT_EQ(err, "unterminated quote");
  // Parsing again replaces what the object held before: after a blank line it is empty.
  ASSERT_TRUE(cl.parse("   ", err));
  EXPECT_TRUE(cl.empty());
}

TEST(ConsoleValues, NumbersMatchWithinToleranceOtherValuesExactly) {
  using J = nlohmann::json;
  EXPECT_TRUE(console::sameValue(J(1.5f), J(1.5)));
  // 0.1f widened to double is about 0.1000000015, so an exact comparison with the parsed 0.1 would
  // fail. The tolerance has to absorb that and still tell 1.5 from 1.51 below.
  EXPECT_TRUE(console::sameValue(J(0.1f), J::parse("0.1")));
  EXPECT_TRUE(console::sameValue(J(3), J(3.0)));
  EXPECT_FALSE(console::sameValue(J(3), J(4)));
  EXPECT_FALSE(console::sameValue(J(1.5), J(1.51)));
  EXPECT_TRUE(console::sameValue(J::parse("[1, 2.0]"), J::parse("[1.0, 2]")));
  EXPECT_FALSE(console::sameValue(J::parse("[1, 2]"), J::parse("[1, 2, 3]")));
  // Types are not converted to make a match: the string "1" and the value true both differ from
  // the number 1.
  EXPECT_FALSE(console::sameValue(J("1"), J(1)));
  EXPECT_FALSE(console::sameValue(J(true), J(1)));
  EXPECT_TRUE(console::sameValue(J::parse(R"({"a": 1})"), J::parse(R"({"a": 1.0})")));
  EXPECT_FALSE(console::sameValue(J::parse(R"({"a": 1})"), J::parse(R"({"b": 1})")));
}

TEST(ConsoleAnswers, OneJsonObjectPerAnswerInAFixedKeyOrder) {
  EXPECT_EQ(Reply::success(250).line("get"), R"({"cmd":"get","ok":true,"value":250})");
  EXPECT_EQ(Reply::success().line("quit"), R"({"cmd":"quit","ok":true,"value":null})");
  EXPECT_EQ(Reply::success(nlohmann::json::array({"A/B", nullptr})).line("x"),
            R"({"cmd":"x","ok":true,"value":["A/B",null]})");
  // A failure has "error" in place of "value". The order cmd, ok, error is not alphabetical, while
  // nlohmann::json sorts its keys by default, so text comparisons like this one pin the order
  // down.
  EXPECT_EQ(Reply::failure("no object at 'A'").line("get"), R"({"cmd":"get","ok":false,"error":"no object at 'A'"})");
  // Quotes and line breaks stay inside the one line.
  const std::string tricky = Reply::failure("say \"hi\"\nthen go").line("say");
  // A reader can split the output at line ends only if no answer contains a raw one. The break
  // travels escaped and comes back when the answer is parsed.
  EXPECT_EQ(tricky.find('\n'), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(tricky)["error"], "say \"hi\"\nthen go");
  // Bytes that are not UTF-8 (typed or read from a bad file) are replaced, never thrown on.
  const std::string bad = Reply::success(std::string("caf\xe9")).line("text");
  EXPECT_TRUE(nlohmann::json::accept(bad)) << bad;
}

// A menu screen built by hand: a play button with a label, a switched-off button, a locked
// one, and a button hidden under a panel.
class ConsoleWorld : public ::testing::Test {
 protected:
  // Logic comes first because button() stores a reference to tally's object. The order of Canvas's
  // children matters too: Cover is made after Under and so lies on top of it, and the tree, ls and
  // which tests expect this same order.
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
    // Centred on Under, the cover spans 600 by 300 against the button's 200 by 80, so no part of
    // Under is left free. Its top edge is at y -150, well below Play, which ends at -40.
    cover.addComponent<UiImage>().size = {600, 300};
    world.step(1.f / 60);
  }
  GameObject* button(GameObject& canvas, const char* name, Vec2 at) {
    GameObject& b = world.createObject(name, &canvas);
    b.setLocalPosition(at);
    b.addComponent<UiImage>().size = {200, 80};
    Button& btn = b.addComponent<Button>();
    // Every button calls Tally.hit on Logic without an argument, so tally->hits is the number of
    // clicks in the whole menu.
    btn.onClick.push_back(ButtonCall{Ref<GameObject>(&tally->gameObject()), "Tally", "hit", false, 0});
    return &b;
  }
  Reply run(const std::string& line) {
    // A fresh context per line and no session: a command can answer here, but nothing runs the
    // frames that it may ask for.
    ConsoleContext ctx{world, host};
    return CommandRegistry::global().execute(ctx, line);
  }

  World world;
  ConsoleHost host;
  Tally* tally = nullptr;
  GameObject* play = nullptr;
};

TEST_F(ConsoleWorld, TapGoesThroughTheGameInputAndSaysWhatItClicked) {
  struct Case {
    const char* path;
    // Says that the tap was carried out, not that something clicked. A tap on a locked or covered
    // button is still ok and has a null "clicked".
    bool ok;
    nlohmann::json clicked;  // the button that took the tap (null: none)
    const char* why;         // why the aimed button did not click ("" when it did)
  };
  const Case cases[] = {
      {"Canvas/Play", true, "Canvas/Play", ""},
      {"Canvas/Play/Label", true, "Canvas/Play", ""},  // a label taps its button
      {"Canvas/Off", true, nullptr, "inactive"},
      {"Canvas/Locked", true, nullptr, "not interactable"},
      {"Canvas/Under", true, nullptr, "covered by Canvas/Cover"},
  };
  // Grows only for rows that name a clicked button, so the loop also proves that the other taps
  // never reached Tally. It ends at 2, and the extra tap on Play below makes 3.
  int expectedHits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = run(std::string("tap ") + c.path);
    ASSERT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.value["clicked"], c.clicked) << r.value;
    if (*c.why) EXPECT_EQ(r.value.value("why", ""), c.why) << r.value;
    else EXPECT_FALSE(r.value.contains("why")) << r.value;
    if (!c.clicked.is_null()) ++expectedHits;
    EXPECT_EQ(tally->hits, expectedHits);
  }
  // Play sits at the canvas origin, which is the centre of a 1920 by 1080 screen.
  EXPECT_EQ(run("tap Canvas/Play").value["at"], nlohmann::json::array({960, 540}));
  EXPECT_EQ(run("tap Canvas/Nope").error, "no object at 'Canvas/Nope'");
  EXPECT_EQ(run("tap Logic").error, "'Logic' has no button or touch region");
  EXPECT_EQ(tally->hits, expectedHits + 1);
}

// Pixels count down from the top while canvas y counts up: Under at (0, -300) has its centre at
// pixel (960, 540 + 300), that is (960, 840).
TEST_F(ConsoleWorld, TapXyUsesScreenPixels) {
  Reply r = run("tapxy 960 540");
  // The label on the button is what the finger lands on; its button clicks.
  EXPECT_EQ(r.value, nlohmann::json::parse(R"({"clicked":"Canvas/Play","top":"Canvas/Play/Label"})"));
  EXPECT_EQ(tally->hits, 1);
  // The covered button's centre lands on the cover, which takes the tap.
  EXPECT_EQ(run("tapxy 960 840").value, nlohmann::json::parse(R"({"clicked":null,"top":"Canvas/Cover"})"));
  // Nothing lies in this corner, so both the top object and the clicked button are null; the
  // command itself still succeeds.
  EXPECT_EQ(run("tapxy 5 5").value, nlohmann::json::parse(R"({"clicked":null,"top":null})"));
  EXPECT_EQ(tally->hits, 1);
  EXPECT_FALSE(run("tapxy 5").ok);
  EXPECT_FALSE(run("tapxy a b").ok);
}

TEST_F(ConsoleWorld, GetSetAndExpectFields) {
  EXPECT_EQ(run("get Logic Tally hits").value, 0);
  Reply set = run("set Logic Tally hits 4");
  EXPECT_TRUE(set.ok) << set.error;
  EXPECT_EQ(set.value, 4);  // the value it now has
  EXPECT_EQ(tally->hits, 4);
  EXPECT_TRUE(run("set Logic Tally seen [1, 2, 3]").ok);
  EXPECT_EQ(tally->seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run("get Logic Tally seen").value, nlohmann::json::array({1, 2, 3}));  // lists read as arrays
  EXPECT_TRUE(run("set Canvas/Play/Label UiText text Jugar").ok);                  // a bare word is a string
  EXPECT_EQ(play->findChild("Label")->getComponent<UiText>()->text, "Jugar");
  EXPECT_TRUE(run(R"(set Canvas/Play/Label UiText text "Jugar ya")").ok);
  EXPECT_TRUE(run(R"(expect Canvas/Play/Label UiText text "Jugar ya")").ok);
  EXPECT_TRUE(run("expect Logic Tally speed 1.5").ok);

  // A failed expect reports the value found and the value wanted, so a script's output is enough
  // to see what differed.
  Reply wrong = run("expect Logic Tally hits 5");
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.error, "Logic Tally hits is 4, expected 5");

  struct Bad {
    const char* line;
    const char* error;
  };
  // Each row breaks a different step: the value's type, the field, the component on the object,
  // the class name, the object path, then missing or surplus words. Leaving out the field gets its
  // own message in get, whereas set without a value gets the usage line.
  const Bad bad[] = {
      {"set Logic Tally hits \"x\"", "Tally.hits: expected an integer"},
      {"get Logic Tally nope", "Tally has no field 'nope'"},
      {"get Logic Button interactable", "'Logic' has no Button"},
      {"get Logic Nope x", "no component class 'Nope'"},
      {"get Nowhere Tally hits", "no object at 'Nowhere'"},
      {"get Logic Tally", "expected a field after the component 'Tally'"},
      {"get Logic Tally hits extra", "usage: get <object path> <Component> <field>"},
      {"set Logic Tally hits", "usage: set <object path> <Component> <field> <json>"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    Reply r = run(b.line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, b.error);
  }
  // Still the 4 set above: none of the refused lines wrote anything.
  EXPECT_EQ(tally->hits, 4);
}

TEST_F(ConsoleWorld, TheOlderDottedFieldFormIsAccepted) {
  EXPECT_TRUE(run("set Logic Tally.hits 6").ok);
  EXPECT_EQ(run("get Logic Tally.hits").value, 6);
  EXPECT_TRUE(run("expect Logic Tally.hits 6").ok);
  // The dot has to stand between two names; an empty half on either side is refused, with the
  // whole word quoted back.
  EXPECT_EQ(run("get Logic Tally.").error, "expected Component.field, got 'Tally.'");
  EXPECT_EQ(run("get Logic .hits").error, "expected Component.field, got '.hits'");
}

TEST_F(ConsoleWorld, ReferencesReadAsTheObjectsPathOrNull) {
  EXPECT_EQ(run("get Logic Tally target").value, nullptr);
  // A reference is written as an object path and read back as one. A path that finds no object is
  // an error, so clearing the reference takes an explicit null.
  Reply r = run("set Logic Tally target Canvas/Play/Label");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "Canvas/Play/Label");
  EXPECT_EQ(tally->target.get(), play->findChild("Label"));
  EXPECT_EQ(run("get Logic Tally target").value, "Canvas/Play/Label");
  EXPECT_FALSE(run("set Logic Tally target Canvas/Nope").ok);
  EXPECT_TRUE(run("set Logic Tally target null").ok);
  EXPECT_EQ(tally->target.get(), nullptr);
}

TEST_F(ConsoleWorld, ActiveAndText) {
  EXPECT_EQ(run("active Canvas/Play").value, true);
  EXPECT_EQ(run("active Canvas/Off").value, false);
  world.find("Canvas")->setActive(false);
  // The answer follows the whole chain of parents: Play itself was never switched off, yet it
  // reads as inactive while Canvas is.
  EXPECT_EQ(run("active Canvas/Play").value, false);  // a parent switched off counts
  world.find("Canvas")->setActive(true);
  EXPECT_EQ(run("text Canvas/Play/Label").value, "Play");
  EXPECT_EQ(run("text Canvas/Play").value, "Play");  // the button's own label
  EXPECT_EQ(run("text Logic").error, "'Logic' has no UiText");
  EXPECT_EQ(run("active Canvas/Nope").error, "no object at 'Canvas/Nope'");
}

TEST_F(ConsoleWorld, TheObjectsOwnFields) {
  // GameObject stands in the component's place to reach the object's own fields. Here "active" is
  // read and "activeSelf" is written; the name cannot be set.
  EXPECT_EQ(run("get Canvas/Off GameObject active").value, false);
  EXPECT_TRUE(run("set Canvas/Off GameObject activeSelf true").ok);
  EXPECT_TRUE(world.find("Canvas/Off")->activeInHierarchy());
  // The test steps no frame between switching the button on and tapping it, so the tap must see
  // the new state by itself.
  EXPECT_EQ(run("tap Canvas/Off").value["clicked"], "Canvas/Off");
  EXPECT_EQ(tally->hits, 1);
  EXPECT_TRUE(run("set Logic GameObject pos [2, 3]").ok);
  EXPECT_TRUE(run("expect Logic GameObject pos [2, 3]").ok);
  EXPECT_FALSE(run("set Logic GameObject name \"x\"").ok);
}

TEST_F(ConsoleWorld, CallReachesOperationsByName) {
  // The value is the number of components that ran the operation, not a result from it: it stays 1
  // on the second call although hits is then 2.
  EXPECT_EQ(run("call Logic Tally hit").value, 1);
  EXPECT_EQ(run("call Logic Tally hitWith 7").value, 1);
  EXPECT_EQ(tally->hits, 2);
  EXPECT_EQ(tally->last, 7);
  // The older shapes: every component with the operation, or Class.operation.
  EXPECT_EQ(run("call Logic hit").value, 1);
  EXPECT_EQ(run("call Logic hitWith 8").value, 1);
  EXPECT_EQ(run("call Logic Tally.hitWith 9").value, 1);
  // Two calls in the three-word form and three in the older shapes make 5. The refused calls below
  // must leave it there.
  EXPECT_EQ(tally->hits, 5);
  EXPECT_EQ(tally->last, 9);
  struct Bad {
    const char* line;
    const char* error;
  };
  const Bad bad[] = {
      {"call Logic Tally nothing", "Tally has no operation 'nothing'"},
      {"call Logic Button hit", "'Logic' has no Button"},
      {"call Logic Nope hit", "no component class 'Nope'"},
      {"call Logic nothing", "no component of 'Logic' has 'nothing'"},
      {"call Logic Tally hitWith seven", "call: the argument must be an integer"},
      {"call Nowhere Tally hit", "no object at 'Nowhere'"},
      {"call Logic Tally hitWith 1 2", "usage: call <object path> <Component> <operation> [int]"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    EXPECT_EQ(run(b.line).error, b.error);
  }
  EXPECT_EQ(tally->hits, 5);
}

TEST_F(ConsoleWorld, TreeAndInfo) {
  // Roots are separated by spaces, children stand in braces after their parent, and "(off)" marks
  // a switched-off object. Locked carries no mark, since it is active and only its button refuses
  // taps.
  EXPECT_EQ(run("tree").value, "Logic Canvas{Play{Label} Off(off) Locked Under Cover}");
  EXPECT_EQ(run("tree Canvas/Play").value, "Play{Label}");
  Reply f = run("info Canvas/Play");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.value["path"], "Canvas/Play");
  EXPECT_EQ(f.value["components"], nlohmann::json::array({"UiImage", "Button"}));
  // Left, top, width and height in pixels: 960 - 100 = 860 and 540 - 40 = 500 for a 200 by 80
  // button in the centre.
  EXPECT_EQ(f.value["screen"], nlohmann::json::array({860.0, 500.0, 200.0, 80.0}));
}

TEST_F(ConsoleWorld, LsListsRootsOrChildrenWithTheirComponents) {
  Reply roots = run("ls");
  ASSERT_TRUE(roots.ok);
  ASSERT_EQ(roots.value.size(), 2u);
  EXPECT_EQ(roots.value[0]["path"], "Logic");
  EXPECT_EQ(roots.value[0]["components"], nlohmann::json::array({"Tally"}));
  // Only direct children count: Play, Off, Locked, Under and Cover. Label is one level further
  // down.
  EXPECT_EQ(roots.value[1]["children"], 5);
  Reply kids = run("ls Canvas");
  ASSERT_EQ(kids.value.size(), 5u);
  EXPECT_EQ(kids.value[1]["path"], "Canvas/Off");
  EXPECT_EQ(kids.value[1]["active"], false);
  EXPECT_EQ(kids.value[1]["components"], nlohmann::json::array({"UiImage", "Button"}));
  // An object without children gives an empty list, while a path that leads nowhere is a failure.
  EXPECT_EQ(run("ls Canvas/Play/Label").value, nlohmann::json::array());
  EXPECT_FALSE(run("ls Nowhere").ok);
}

TEST_F(ConsoleWorld, WhichFindsCarriersActiveOrNotAndFindGoesByTag) {
  EXPECT_EQ(run("which Button").value,
            nlohmann::json::array({"Canvas/Play", "Canvas/Off", "Canvas/Locked", "Canvas/Under"}));
  EXPECT_EQ(run("which Tally").value, nlohmann::json::array({"Logic"}));
  // A known class that no object carries gives an empty list; only a class name that is not
  // registered is an error.
  EXPECT_EQ(run("which Camera").value, nlohmann::json::array());
  EXPECT_EQ(run("which Nope").error, "no component class 'Nope'");
  world.find("Canvas/Play")->setTag("Player");
  world.find("Canvas/Off")->setTag("Player");  // switched off: not found, as the game's own search
  EXPECT_EQ(run("find Player").value, nlohmann::json::array({"Canvas/Play"}));
  EXPECT_EQ(run("find Nobody").value, nlohmann::json::array());
}

// Siblings that share a name: the printed paths tell them apart and lead back to each one.
TEST_F(ConsoleWorld, EveryPrintedPathLeadsBackToItsObject) {
  GameObject& zombies = world.createObject("Zombies");
  std::vector<GameObject*> made;
  for (int i = 0; i < 3; ++i) {
    GameObject& z = world.createObject("Zombie", &zombies);
    // Each zombie gets its own count, 10 plus its position, so a later read by path shows which
    // sibling was reached.
    z.addComponent<Tally>().hits = 10 + i;
    z.setTag("Enemy");
    made.push_back(&z);
  }
  world.createObject("Eye", made[2]).addComponent<Tally>().hits = 99;
  // The three commands print many of the same objects. The set keeps each spelling once, and each
  // one is then looked up again.
  std::set<std::string> printed;
  auto collect = [&](const nlohmann::json& paths) {
    for (auto& p : paths) printed.insert(p.get<std::string>());
  };
  collect(run("which Tally").value);
  collect(run("find Enemy").value);
  for (auto& e : run("ls Zombies").value) printed.insert(e["path"].get<std::string>());
  EXPECT_TRUE(printed.count("Zombies/Zombie[2]"));
  EXPECT_TRUE(printed.count("Zombies/Zombie[2]/Eye"));
  for (const std::string& p : printed) {
    SCOPED_TRACE(p);
    Reply r = run("info " + p);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value["path"], p);
    // find and objectPath must undo each other. If they numbered siblings differently, a path
    // copied from one answer would reach another object in the next command.
    EXPECT_EQ(world.find(p) ? objectPath(world.find(p)) : "", p);
  }
  // Indexes start at 0 in creation order: [1] is the second zombie, with 10 + 1 = 11. With three
  // siblings the last valid index is 2, so [3] fails below.
  EXPECT_EQ(run("get Zombies/Zombie[1] Tally hits").value, 11);
  EXPECT_EQ(run("get Zombies/Zombie[2]/Eye Tally hits").value, 99);
  EXPECT_TRUE(run("set Zombies/Zombie[0] Tally hits 5").ok);
  EXPECT_EQ(made[0]->getComponent<Tally>()->hits, 5);
  EXPECT_FALSE(run("get Zombies/Zombie[3] Tally hits").ok);
}

TEST_F(ConsoleWorld, UnknownCommandsAndBadArgumentsAreErrors) {
  EXPECT_EQ(run("dance").error, "unknown command 'dance' (help lists them)");
  EXPECT_FALSE(run("step").ok);
  EXPECT_FALSE(run("step -1").ok);
  // The whole word must be a number; a leading 2 is not enough.
  EXPECT_FALSE(run("step 2x").ok);
  EXPECT_FALSE(run("wait soon").ok);
  EXPECT_FALSE(run("screenshot a.png").ok);  // no screenshot service in this host
  EXPECT_FALSE(run("log maybe").ok);
  EXPECT_FALSE(run("trace on").ok);  // outside a session there is nowhere to print
  const auto names = run("help").value;
  EXPECT_NE(std::find(names.begin(), names.end(), "tapxy"), names.end());
  EXPECT_EQ(run("help step").value,
            nlohmann::json::parse(R"({"usage":"step <frames>","help":"Runs that many frames of 1/60 s."})"));
}

TEST_F(ConsoleWorld, ModulesAddTheirOwnCommands) {
  // A registry of its own, so that autoplay does not enter the global one used by the other tests.
  // The built-in commands are added because help, used below, is one of them.
  CommandRegistry r;
  addBuiltinCommands(r);
  int seen = 0;
  r.add({"autoplay", "autoplay on|off", "Plays by itself.", [&](ConsoleContext&, const CommandLine& cl) {
           ++seen;
           // The handler checks its own arguments. The command line excludes the command's name,
           // so "autoplay on" arrives with size 1.
           return cl.size() == 1 && cl[0] == "on" ? Reply::success(true) : Reply::failure("usage: autoplay on|off");
         }});
  ConsoleContext ctx{world, host};
  EXPECT_EQ(r.execute(ctx, "autoplay on").line("autoplay"), R"({"cmd":"autoplay","ok":true,"value":true})");
  EXPECT_EQ(r.execute(ctx, "autoplay").line("autoplay"),
            R"({"cmd":"autoplay","ok":false,"error":"usage: autoplay on|off"})");
  // The handler ran for the wrong call too: the registry passes the line on without judging its
  // arguments.
  EXPECT_EQ(seen, 2);
  const auto names = r.execute(ctx, "help").value;
  EXPECT_NE(std::find(names.begin(), names.end(), "autoplay"), names.end());
}

// Drives a session the way the game loop does: pump, one frame, afterFrame.
struct Driver {
  World& world;
  ConsoleSession& session;
  int frames = 0;
  // Checks for the end right after pump, before stepping, so frames counts only those that some
  // command waited for; a script of instant commands takes none. The limit turns a session that
  // never finishes into a test failure instead of a hang.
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

// The answers a session printed, parsed.
std::vector<nlohmann::json> parsed(const std::vector<std::string>& lines) {
  std::vector<nlohmann::json> out;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    // The parse throws on text that is not JSON, so a malformed answer cannot slip through
    // unnoticed.
    out.push_back(nlohmann::json::parse(l));
  }
  return out;
}

TEST_F(ConsoleWorld, ScriptsWaitForFramesAndGameTime) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"# a comment", "", "step 3", "  wait 1  ", "wait 0.5", "scene"}, "t.console");
  Driver d{world, s};
  const double t0 = world.time();
  d.runUntilIdle();
  // Three frames for the step, then 1 s and 0.5 s at 60 frames a second: 3 + 60 + 30 = 93. The
  // comment, the blank line and the scene command add none, and the first two print no answer
  // either.
  EXPECT_EQ(d.frames, 3 + 60 + 30);
  EXPECT_NEAR(world.time() - t0, 93.0 / 60, 1e-6);
  EXPECT_EQ(
      out, (std::vector<std::string>{R"({"cmd":"step","ok":true,"value":3})", R"({"cmd":"wait","ok":true,"value":1.0})",
                                     R"({"cmd":"wait","ok":true,"value":0.5})",
                                     R"({"cmd":"scene","ok":true,"value":""})"}));  // no scene loaded by name
  EXPECT_FALSE(s.failed());
}

// Raises `hits` by one every frame once started.
class Ticker : public Component {
 public:
  WD_CLASS(Ticker)
  int hits = 0;
  static void reflect(Reflect<Ticker>& r) { r.field("hits", &Ticker::hits); }
  // Runs once per world step, which makes hits a frame counter for the waitfor tests.
  void update() override { ++hits; }
};

TEST_F(ConsoleWorld, WaitForRunsFramesUntilTheFieldHoldsOrTimesOut) {
  // The class must be registered before a console line can find it by name.
  registerClasses<Ticker>();
  world.createObject("Clock").addComponent<Ticker>();
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"waitfor 5 Clock Ticker hits 30", "waitfor 1 Logic Tally.hits 0", "waitfor 0.5 Clock Ticker hits 0",
                "get Clock Ticker hits"},
               "t.console");
  Driver d{world, s};
  d.runUntilIdle();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], R"({"cmd":"waitfor","ok":true,"value":30})");
  EXPECT_EQ(out[1], R"({"cmd":"waitfor","ok":true,"value":0})");  // holds at once
  EXPECT_EQ(out[2],
            R"x({"cmd":"waitfor","ok":false,"error":"Clock Ticker hits did not become 0 within 0.5 s (it is 60)"})x");
  EXPECT_EQ(out[3], R"({"cmd":"get","ok":true,"value":60})");  // the script went on
  // The first wait holds when the counter reaches 30, the second at once, and the third gives up
  // after 0.5 s, another 30 frames. That is why the counter reads 60 at the end; no frame passes
  // between one wait and the next.
  EXPECT_EQ(d.frames, 30 + 30);
  EXPECT_TRUE(s.failed());
}

TEST_F(ConsoleWorld, WaitForAnObjectThatAppearsLater) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  // A missing object does not fail a waitfor at once, as it would a get: the wait goes on until
  // the object appears or the time runs out.
  s.push("waitfor 2 Late GameObject active true");
  s.pump();
  EXPECT_TRUE(s.waiting());
  for (int i = 0; i < 10; ++i) {
    world.step(1.f / 60);
    s.afterFrame();
  }
  EXPECT_TRUE(out.empty());
  world.createObject("Late");
  // The condition is tested again in afterFrame, so the answer comes out only after the frame that
  // follows the object's creation.
  world.step(1.f / 60);
  s.afterFrame();
  EXPECT_EQ(out, (std::vector<std::string>{R"({"cmd":"waitfor","ok":true,"value":true})"}));
  EXPECT_FALSE(s.failed());
  s.push("waitfor 0.1 Gone GameObject active true");
  Driver d{world, s};
  d.runUntilIdle();
  // A wait that times out without ever reading a value gives the reason for the failed lookup
  // where the last value would stand.
  EXPECT_EQ(parsed(out).back()["error"],
            "Gone GameObject active did not become true within 0.1 s (no object at 'Gone')");
  EXPECT_TRUE(s.failed());
}

TEST_F(ConsoleWorld, AScriptGoesOnAfterAFailureAndTheRunIsMarkedFailed) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  s.loadScript({"tap Canvas/Play", "dance", "get Canvas/Nope Tally hits", "get Logic Tally nope",
                "expect Logic Tally hits 2", "tap \"Canvas/Play", "tap Canvas/Play", "get Logic Tally hits"},
               "t.console");
  Driver d{world, s};
  d.runUntilIdle();
  EXPECT_EQ(tally->hits, 2);  // the line after the failures ran
  const auto answers = parsed(out);
  ASSERT_EQ(answers.size(), 8u);
  // One flag per script line. Only the two complete taps and the last get succeed; expect fails
  // because a single tap has landed by then.
  const bool okay[] = {true, false, false, false, false, false, true, true};
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(out[i]);
    EXPECT_EQ(answers[i]["ok"], okay[i]);
    EXPECT_EQ(answers[i].contains("error"), !okay[i]);
    EXPECT_EQ(answers[i].contains("value"), okay[i]);
  }
  EXPECT_EQ(answers[1]["cmd"], "dance");
  EXPECT_EQ(answers[4]["error"], "Logic Tally hits is 1, expected 2");
  // The line could not be split, yet the answer still carries the command's name.
  EXPECT_EQ(out[5], R"({"cmd":"tap","ok":false,"error":"unterminated quote"})");
  EXPECT_EQ(answers[7]["value"], 2);
  EXPECT_TRUE(s.failed());
  EXPECT_FALSE(s.quitRequested());
}

TEST_F(ConsoleWorld, ARunWithoutFailuresIsNotFailed) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  // Neither button clicks, but both taps answer ok, and the expect confirms that no hit was
  // counted.
  s.loadScript({"tap Canvas/Locked", "tap Canvas/Off", "expect Logic Tally hits 0"}, "t.console");
  Driver d{world, s};
  d.runUntilIdle();
  EXPECT_FALSE(s.failed()) << out.back();  // a button that does nothing is no failure
  EXPECT_EQ(out.size(), 3u);
}

TEST_F(ConsoleWorld, TypedLinesFollowTheSameRulesAndQuitEndsThem) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  // Typed lines may arrive with their line ending, in either form, and must work as if it were not
  // there.
  s.push("tap Canvas/Nope\n");
  s.push("tap Canvas/Play\r\n");
  s.push("quit");
  s.push("tap Canvas/Play");
  Driver d{world, s};
  d.runUntilIdle();
  // The failure mark stays: the successful tap and the quit that follow do not clear it.
  EXPECT_TRUE(s.failed());
  EXPECT_TRUE(s.quitRequested());
  EXPECT_EQ(tally->hits, 1);  // nothing runs after quit
  // Four lines were queued but only three answered, since quit drops the line behind it without a
  // reply.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2], R"({"cmd":"quit","ok":true,"value":null})");
}

// A stand-in for the message bus: whatever posts calls the engine's trace hook first.
void post(const char* name, const Component* sender) {
  // The hook is empty while no session traces, so it is tested before the call.
  if (g_postTrace) g_postTrace(Name(name), sender);
}

TEST_F(ConsoleWorld, TracePrintsEachPostAtTheMomentItHappens) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  post("beforeTrace", tally);
  s.push("trace on");
  s.pump();
  post("startWave", tally);
  post("fromNobody", nullptr);
  s.push("get Logic Tally hits");
  s.pump();
  s.push("trace off");
  s.pump();
  post("afterTrace", tally);
  // The traced posts stand between the answers in the order they happened: a post prints during
  // the call, not at the next pump. Those made before "trace on" and after "trace off" leave no
  // line.
  EXPECT_EQ(out, (std::vector<std::string>{
                     R"({"cmd":"trace","ok":true,"value":true})", R"({"post":"startWave","sender":"Tally"})",
                     R"({"post":"fromNobody","sender":null})", R"({"cmd":"get","ok":true,"value":0})",
                     R"({"cmd":"trace","ok":true,"value":false})"}));
  EXPECT_FALSE(run("trace maybe").ok);
}

// Traced by name, only those names print, each with the path of the object that posted it.
TEST_F(ConsoleWorld, TraceOfChosenNamesPrintsOnlyThemWithTheSendersObject) {
  ConsoleSession s(world, host);
  std::vector<std::string> out;
  s.output = [&](const std::string& l) { out.push_back(l); };
  // Names after "on" act as a filter and also add the "object" key to each line. A plain "trace
  // on" later lifts the filter, and that key goes with it.
  s.push("trace on vidaPerdida DisparoZombie");
  s.pump();
  post("startWave", tally);
  post("DisparoZombie", tally);
  post("vidaPerdida", nullptr);
  s.push("trace on");  // every name again, as before
  s.pump();
  post("startWave", tally);
  s.push("trace off");
  s.pump();
  EXPECT_EQ(
      out,
      (std::vector<std::string>{
          R"({"cmd":"trace","ok":true,"value":true})", R"({"object":"Logic","post":"DisparoZombie","sender":"Tally"})",
          R"({"object":null,"post":"vidaPerdida","sender":null})", R"({"cmd":"trace","ok":true,"value":true})",
          R"({"post":"startWave","sender":"Tally"})", R"({"cmd":"trace","ok":true,"value":false})"}));
  EXPECT_FALSE(run("trace off now").ok);
}

TEST_F(ConsoleWorld, ASessionThatEndsStopsTracing) {
  {
    // Lives in its own block so that its destructor runs before the last check.
    ConsoleSession s(world, host);
    s.output = [](const std::string&) {};
    s.setTrace(true);
    EXPECT_TRUE(static_cast<bool>(g_postTrace));
  }
  EXPECT_FALSE(static_cast<bool>(g_postTrace));  // no hook left pointing at a dead session
}

// Scenes from code: "Menu" builds, "Broken" is found but fails to build.
class CodeScenes : public SceneSource {
 public:
  bool buildScene(World& w, std::string_view name) override {
    // Any other name counts as a failed build, which is how "Broken" gets past hasScene and still
    // cannot load.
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
  // Load asks this before it touches the world, so an unknown name fails with the current scene
  // still in place.
  host.hasScene = [](std::string_view n) { return n == "Menu" || n == "Broken"; };
  EXPECT_EQ(run("load Nowhere").error, "no scene named 'Nowhere'");
  EXPECT_NE(world.find("Logic"), nullptr);  // nothing was unloaded
  Reply r = run("load Menu");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, "Menu");
  EXPECT_EQ(r.frames, 1);
  // Logic left the world with the old scene, so the fixture's tally and play pointers must not be
  // used from here on.
  EXPECT_EQ(world.find("Logic"), nullptr);
  EXPECT_NE(world.find("MenuRoot"), nullptr);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(run("scene").value, "Menu");
  EXPECT_EQ(run("load Broken").error, "the scene 'Broken' could not be built (the log says why)");
}

TEST_F(ConsoleWorld, TapReachesTouchRegionsInTheWorld) {
  GameObject& cam = world.createObject("Camera");
  // A touch region lies in world units, not on a canvas; the camera is what gives it a place on
  // the screen.
  cam.addComponent<Camera>();
  GameObject& zone = world.createObject("Zone");
  zone.setPosition({-5, 2});
  Button& b = zone.addComponent<Button>();
  b.size = {2, 2};
  // With the class name left empty the call still finds Tally by its operation. The flag says that
  // an argument is passed, here the 9 checked below.
  b.onClick.push_back(ButtonCall{Ref<GameObject>(&tally->gameObject()), "", "hitWith", true, 9});
  world.step(1.f / 60);
  // 108 pixels per unit from the screen centre: x = 960 - 5 * 108, y = 540 - 2 * 108.
  EXPECT_EQ(run("tap Zone").value, nlohmann::json::parse(R"({"clicked":"Zone","at":[420,324]})"));
  EXPECT_EQ(tally->last, 9);
  // At 108 pixels per unit the 2 by 2 zone covers 216 pixels each way, from 312 to 528 across and
  // 216 to 432 down, so a point off its centre clicks as well.
  EXPECT_EQ(run("tapxy 430 330").value["clicked"], "Zone");
  EXPECT_EQ(tally->hits, 2);
  // A world button without a size has no area that catches taps.
  GameObject& flat = world.createObject("Flat");
  flat.setPosition({5, 0});
  flat.addComponent<Button>();
  EXPECT_EQ(run("tap Flat").error, "'Flat' has no area on the screen");
  EXPECT_EQ(tally->hits, 2);
}

TEST(ConsoleScriptFile, MissingFileIsAnError) {
  World world;
  ConsoleHost host;
  ConsoleSession s(world, host);
  std::string err;
  EXPECT_FALSE(s.loadScriptFile("/nonexistent/dir/x.console", err));
  // The error text names the file, so whoever started the run can see which script was not found.
  EXPECT_NE(err.find("x.console"), std::string::npos);
}

}  // namespace
}  // namespace wd
