/*
 * Drives a World through whole frames with small probe components and checks what they record:
 * lifecycle order, messages, routines, delayed calls, trigger contacts, scene loads, object paths,
 * reflected fields, kept lists and start timing. The probes log into the file-wide lists g_events
 * and g_starts or into their own counters, and each test compares these with the exact expected
 * result. EngineTest supplies a fresh world per test and empties g_events first; g_starts is
 * cleared by the one test that reads it. Time moves only through World::step, called directly or
 * through run, while World::flush carries out pending destruction without a frame. The last test
 * needs no world and compares two equally seeded random generators.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/engine_test_support.hpp"
#include "platform/engine/physics.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

// Shared by all Probes, so entries from several components appear in the order their hooks ran.
// Each entry starts with the id the Probe had at that moment: awake can be logged as "p" when a
// test sets the id only after addComponent.
std::vector<std::string> g_events;

class Probe : public Component {
 public:
  WD_CLASS(Probe)
  std::string id = "p";
  // Raised both by the ping message and by each turn of ticker, so a test that used the two
  // together could not tell them apart.
  int hits = 0;
  // Stays -1 until the form of ping that takes an int is called, which leaves hits alone; the two
  // fields together show which form ran.
  int lastArg = -1;
  // Registers "ping" twice, with and without an int, so a message picks its handler by the
  // argument it carries. The template argument on op states the signature of each form.
  static void reflect(Reflect<Probe>& r) {
    r.field("id", &Probe::id).field("hits", &Probe::hits);
    r.op<void()>("ping", &Probe::ping);
    r.op<void(int)>("ping", &Probe::pingInt);
    r.op("ticker", &Probe::ticker);
  }
  void awake() override { g_events.push_back(id + ":awake"); }
  void onEnable() override { g_events.push_back(id + ":enable"); }
  void start() override { g_events.push_back(id + ":start"); }
  // Silent unless logUpdates is set, so tests that run many frames can still compare g_events with
  // a short, exact list.
  void update() override {
    if (logUpdates) g_events.push_back(id + ":update");
  }
  void onDisable() override { g_events.push_back(id + ":disable"); }
  void onDestroy() override { g_events.push_back(id + ":destroy"); }
  void onTriggerEnter(GameObject& other) override { g_events.push_back(id + ":contact:" + other.tag()); }
  void ping() { ++hits; }
  void pingInt(int a) { lastArg = a; }
  // Counts before it waits, so starting the routine adds a hit at once and each full game second
  // adds another: started at 0 s, hits is 1 at 0.5 s and 2 at 1 s.
  Routine ticker() {
    for (;;) {
      ++hits;
      co_await wait(1.0);
    }
  }
  bool logUpdates = false;
};

// Handlers of a message: the form without arguments wins over the one taking the record,
// whichever was declared first; one that needs the record is not called without one; one
// declared with a base's virtual member function calls the override.
class Answerer : public Component {
 public:
  WD_CLASS(Answerer)
  std::vector<std::string> heard;
  // The form taking the record comes first for "both" on purpose: if declaration order decided,
  // the test would hear "both with record" instead of "both".
  static void reflect(Reflect<Answerer>& r) {
    r.op<void(const Notification&)>("both", &Answerer::bothWithRecord);
    r.op<void()>("both", &Answerer::both);
    r.op<void(const Notification&)>("record", &Answerer::record);
    r.op("virtualOne", &Answerer::virtualOne);
  }
  void both() { heard.emplace_back("both"); }
  void bothWithRecord(const Notification&) { heard.emplace_back("both with record"); }
  void record(const Notification&) { heard.emplace_back("record"); }
  virtual void virtualOne() { heard.emplace_back("base"); }
};
class DerivedAnswerer : public Answerer {
 public:
  // Declares only virtualOne, through a pointer to the base's member. Calling through such a
  // pointer still dispatches virtually, so "derived" is heard. "both" and "record" are not
  // declared here, and the test expects this class not to answer them.
  WD_CLASS(DerivedAnswerer)
  static void reflect(Reflect<DerivedAnswerer>& r) { r.op<void()>("virtualOne", &Answerer::virtualOne); }
  void virtualOne() override { heard.emplace_back("derived"); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  World world{42};
  static constexpr float kStep = 1.f / 60.f;
  // Rounds to the nearest whole frame, since a plain cast would drop one whenever the product fell
  // just under an integer. For 0.05 s this is 3 + 0.5, cut to 3 frames; for 0.6 s it is 36.
  void run(double seconds) {
    int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) world.step(kStep);
  }
};

TEST_F(EngineTest, LifecycleOrderFromCreationToDestruction) {
  GameObject& o = world.createObject("A");
  auto& p = o.addComponent<Probe>();
  p.logUpdates = true;
  world.step(kStep);
  // Hiding and showing the object between frames must log disable and enable at once, but no
  // second awake, because that hook belongs to the first activation only.
  o.setActive(false);
  o.setActive(true);
  world.destroy(o);
  EXPECT_TRUE(Ref<Probe>(p).alive()) << "destruction waits for the end of the frame";
  world.flush();
  std::vector<std::string> want = {"p:awake",   "p:enable", "p:start",   "p:update",
                                   "p:disable", "p:enable", "p:disable", "p:destroy"};
  EXPECT_EQ(g_events, want);
}

TEST_F(EngineTest, ComponentsOfAnInactiveObjectWakeWhenItIsFirstShown) {
  GameObject& o = world.createObject("A");
  o.setActive(false);
  o.addComponent<Probe>();
  world.step(kStep);
  // Even awake is held back while the object is inactive: a full frame passes and nothing at all
  // is logged.
  EXPECT_TRUE(g_events.empty());
  o.setActive(true);
  world.step(kStep);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:awake", "p:enable", "p:start"}));
}

TEST_F(EngineTest, RefsReadNullAfterDestructionOfObjectOrComponent) {
  GameObject& a = world.createObject("A");
  GameObject& child = world.createObject("Child", &a);
  Ref<Probe> onChild(child.addComponent<Probe>());
  Ref<GameObject> childRef(child);
  GameObject& b = world.createObject("B");
  Ref<Probe> single(b.addComponent<Probe>());
  // Destroys one component and leaves its object b alive, whereas destroying a below takes its
  // child and the child's Probe along.
  world.destroy(*single);
  world.destroy(a);
  world.flush();
  EXPECT_FALSE(onChild.alive());
  EXPECT_FALSE(childRef.alive());
  EXPECT_FALSE(single.alive());
  EXPECT_TRUE(Ref<GameObject>(b).alive());
  // A new object reusing the freed slot is not mistaken for the old one.
  GameObject& c = world.createObject("C");
  c.addComponent<Probe>();
  EXPECT_FALSE(onChild.alive());
}

TEST_F(EngineTest, SendMessageReachesEveryComponentAndSkipsInactiveObjects) {
  GameObject& o = world.createObject("A");
  auto& p1 = o.addComponent<Probe>();
  auto& p2 = o.addComponent<Probe>();
  // Messages are delivered inside the call, so the counts can be checked without stepping the
  // world. A name that no component declares is simply ignored.
  o.sendMessage(Name("ping"));
  o.sendMessage(Name("ping"), 7);
  o.sendMessage(Name("noSuchOperation"));
  EXPECT_EQ(p1.hits, 1);
  EXPECT_EQ(p2.hits, 1);
  EXPECT_EQ(p1.lastArg, 7);
  o.setActive(false);
  o.sendMessage(Name("ping"));
  EXPECT_EQ(p1.hits, 1);
}

TEST_F(EngineTest, SendMessageCallsTheHandlerFormTheOperationDeclares) {
  GameObject& o = world.createObject("A");
  auto& a = o.addComponent<Answerer>();
  auto& d = o.addComponent<DerivedAnswerer>();
  o.sendMessage(Name("both"));
  o.sendMessage(Name("record"));
  o.sendMessage(Name("virtualOne"));
  // No "record" entry appears, because the message was sent without a record and that handler has
  // no form that can do without one.
  EXPECT_EQ(a.heard, (std::vector<std::string>{"both", "base"}));
  EXPECT_EQ(d.heard, (std::vector<std::string>{"derived"}));
}

TEST_F(EngineTest, RoutinesWaitGameTimeAndStopOnDeactivationOrByName) {
  GameObject& o = world.createObject("A");
  auto& p = o.addComponent<Probe>();
  p.startRoutine(Name("ticker"));
  EXPECT_EQ(p.hits, 1) << "a routine runs synchronously up to its first wait";
  run(0.5);
  EXPECT_EQ(p.hits, 1);
  run(0.5);
  EXPECT_EQ(p.hits, 2);
  o.setActive(false);
  o.setActive(true);
  run(3);
  EXPECT_EQ(p.hits, 2) << "deactivation cancelled the routine";
  p.startRoutine(Name("ticker"));
  run(1);
  // Restarting gives the third hit at once and the second of game time gives the fourth. The
  // earlier routine adds nothing, which shows it was cancelled and not merely suspended.
  EXPECT_EQ(p.hits, 4);
  p.stopRoutine(Name("ticker"));
  run(3);
  EXPECT_EQ(p.hits, 4);
  o.setActive(false);
  p.startRoutine(Name("ticker"));
  // An accepted start would have raised hits to 5 immediately, as ticker counts before its first
  // wait.
  EXPECT_EQ(p.hits, 4) << "no routine starts on an inactive object";
}

TEST_F(EngineTest, DeactivatingAParentCancelsRoutinesOfItsChildren) {
  GameObject& parent = world.createObject("P");
  GameObject& child = world.createObject("C", &parent);
  auto& p = child.addComponent<Probe>();
  p.startRoutine(Name("ticker"));
  parent.setActive(false);
  parent.setActive(true);
  run(2);
  // The single hit comes from the synchronous start. Had the routine outlived the parent's
  // deactivation, two more seconds would have brought hits to 3.
  EXPECT_EQ(p.hits, 1);
}

TEST_F(EngineTest, DelayedCallsRunOnceAndCanBeCancelled) {
  GameObject& o = world.createObject("A");
  auto& p = o.addComponent<Probe>();
  p.invoke(Name("ping"), 0.5);
  p.invoke(Name("ping"), 1.0);
  EXPECT_TRUE(p.isInvoking(Name("ping")));
  run(0.6);
  EXPECT_EQ(p.hits, 1);
  // The call due at 0.5 s has already run, so this removes only the one due at 1.0 s; the next
  // second would otherwise deliver it.
  p.cancelInvoke(Name("ping"));
  run(1);
  EXPECT_EQ(p.hits, 1);
  EXPECT_FALSE(p.isInvoking(Name("ping")));
}

TEST_F(EngineTest, TriggerContactBeginsOnceWithTheOtherTag) {
  GameObject& a = world.createObject("Bullet");
  a.setTag("Bala");
  a.addComponent<Collider2D>().size = {0.2f, 0.2f};
  auto& body = a.addComponent<Rigidbody2D>();
  // At 6 units a second the bullet covers 3 units in the half second, 0.1 per frame, enough to
  // reach the player at x = 2 and to spend several frames in contact.
  body.velocity = {6, 0};
  a.addComponent<Probe>().id = "bullet";
  GameObject& b = world.createObject("Player");
  b.setTag("Player");
  b.setPosition({2, 0});
  b.addComponent<Collider2D>().shape = 1;
  b.addComponent<Probe>().id = "player";
  run(0.5);
  int contacts = 0;
  for (auto& e : g_events) contacts += e.find(":contact:") != std::string::npos;
  EXPECT_EQ(contacts, 2) << "one begin for each side, not one per step";
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "player:contact:Bala"), g_events.end());
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "bullet:contact:Player"), g_events.end());
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndDestroysTheRest) {
  test::LambdaScenes scenes;
  scenes.scenes["One"] = [](World& w) {
    w.createObject("Keeper").addComponent<Probe>().id = "keeper";
    w.createObject("Local").addComponent<Probe>().id = "local";
  };
  scenes.scenes["Two"] = [](World& w) { w.createObject("Fresh"); };
  world.setSceneSource(&scenes);
  // Builds the scene before returning, so Keeper can be looked up and marked on the next line,
  // unlike the queued loadScene below.
  ASSERT_TRUE(world.loadSceneNow("One"));
  world.dontDestroyOnLoad(*world.find("Keeper"));
  world.loadScene("Two");
  EXPECT_EQ(world.sceneName(), "One") << "the load waits for the end of the frame";
  world.step(kStep);
  EXPECT_EQ(world.sceneName(), "Two");
  EXPECT_NE(world.find("Keeper"), nullptr);
  EXPECT_EQ(world.find("Local"), nullptr);
  EXPECT_NE(world.find("Fresh"), nullptr);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "local:destroy"), g_events.end());
  EXPECT_EQ(std::find(g_events.begin(), g_events.end(), "keeper:destroy"), g_events.end());
}

TEST_F(EngineTest, PathsTellSameNamedSiblingsApart) {
  GameObject& pool = world.createObject("Zombies");
  world.createObject("Zombie", &pool);
  GameObject& second = world.createObject("Zombie", &pool);
  world.createObject("Other", &pool);
  // The index tells apart siblings with equal names, so the second Zombie gets [1], while Other,
  // the only one of its name, has no suffix. A path made by objectPath must lead find back to the
  // same object.
  EXPECT_EQ(objectPath(&second), "Zombies/Zombie[1]");
  EXPECT_EQ(world.find("Zombies/Zombie[1]"), &second);
  EXPECT_EQ(world.find(objectPath(&second)), &second);
  EXPECT_EQ(objectPath(world.find("Zombies/Other")), "Zombies/Other");
  EXPECT_EQ(world.find("Zombies/Nobody"), nullptr);
}

TEST_F(EngineTest, FieldsReadAndWriteThroughTheirDeclaration) {
  GameObject& o = world.createObject("A");
  auto& p = o.addComponent<Probe>();
  const ClassInfo& ci = p.classInfo();
  FieldContext ctx{&world};
  ASSERT_NE(ci.findField("hits"), nullptr);
  EXPECT_TRUE(ci.findField("hits")->set(p, 5, ctx));
  EXPECT_EQ(p.hits, 5);
  // A value of the wrong type is refused: set returns false and leaves its reason in the context's
  // error text.
  EXPECT_FALSE(ci.findField("hits")->set(p, "five", ctx));
  EXPECT_FALSE(ctx.error.empty());
  EXPECT_EQ(ci.findField("id")->get(p), "p");
}

// A class whose update comes from a base class of its own, not from Component.
class Ticking : public Component {
 public:
  int updates = 0, lateUpdates = 0;
  void update() override { ++updates; }

 protected:
  void lateUpdate() override { ++lateUpdates; }  // inaccessible from outside: still its own
};
// Overrides no hook itself, so its passes must be found through Ticking, including lateUpdate,
// which is protected there.
class TickingKind : public Ticking {
 public:
  WD_CLASS(TickingKind)
};
class Quiet : public Component {
 public:
  WD_CLASS(Quiet)
};

TEST_F(EngineTest, FramePassesReachHooksInheritedFromABaseClass) {
  auto& t = world.createObject("T").addComponent<TickingKind>();
  world.createObject("Q").addComponent<Quiet>();
  run(0.05);
  EXPECT_EQ(t.updates, 3);
  EXPECT_EQ(t.lateUpdates, 3);
  EXPECT_FALSE(classInfoOf<Quiet>().runsUpdate);
}

TEST_F(EngineTest, AKeptListFollowsCreationOrderAndDropsTheDestroyedAtTheFrameEnd) {
  GameObject& a = world.createObject("A");
  auto& pa = a.addComponent<Probe>();
  world.createObject("Q").addComponent<Quiet>();
  // The list is identified by this variable's address; its value plays no part.
  static const int key = 0;
  auto isProbe = [](const Component& c) { return &c.classInfo() == &classInfoOf<Probe>(); };
  // Holds a reference, not a copy: the checks below read the same vector after objects are created
  // and destroyed, without asking for the list again.
  const std::vector<Component*>& probes = world.keptList(&key, isProbe);
  ASSERT_EQ(probes, std::vector<Component*>{&pa}) << "filled from the components already there";
  GameObject& b = world.createObject("B");
  b.setActive(false);
  auto& pb = b.addComponent<Probe>();
  auto& pc = world.createObject("C").addComponent<Probe>();
  EXPECT_EQ(probes, (std::vector<Component*>{&pa, &pb, &pc})) << "inactive ones too, in creation order";
  // A second request with the same key returns the existing list and its new predicate has no
  // effect, so two different filters need two keys.
  EXPECT_EQ(&world.keptList(&key, [](const Component&) { return true; }), &probes) << "one list per key";
  world.destroy(a);
  world.destroy(pc);
  world.flush();
  EXPECT_EQ(probes, std::vector<Component*>{&pb});
}

std::vector<std::string> g_starts;

class Starter : public Component {
 public:
  WD_CLASS(Starter)
  std::string id;
  std::function<void()> onStart;
  // Logs before calling onStart, so whatever the callback makes ready is listed after the
  // component that caused it.
  void start() override {
    g_starts.push_back(id + "@" + std::to_string(world().frameCount()));
    if (onStart) onStart();
  }
};

// Adds the Starter to a new object named id, or to the given one. The id is set only after
// addComponent, which works because start, its one reader, runs later, in a frame's starts pass.
Starter& starter(World& w, const char* id, GameObject* on = nullptr) {
  auto& s = (on ? *on : w.createObject(id)).addComponent<Starter>();
  s.id = id;
  return s;
}

// The starts pass looks only when something woke or was enabled: every way of becoming ready
// must still start the component on the first frame it is ready, in creation order.
TEST_F(EngineTest, AComponentStartsOnTheFirstFrameItIsReadyHoweverItBecameReady) {
  struct Case {
    const char* what;
    // An empty function means that nothing happens between frames, and the loop below then skips
    // the call.
    std::function<std::function<void()>(World&)> arrange;  // returns what happens after frame 2
    std::vector<std::string> starts;                       // over frames 1 to 4
  };
  const Case cases[] = {
      {"enabled between frames",
       [](World& w) -> std::function<void()> {
         // Disabled before the first step, it sits out frames 1 and 2 and is enabled after frame
         // 2, hence S@3. The returned lambda captures the component that s refers to, not the
         // local name, so it stays valid after arrange returns.
         Starter& s = starter(w, "S");
         s.setEnabled(false);
         return [&s] { s.setEnabled(true); };
       },
       {"S@3"}},
      {"its object shown between frames",
       [](World& w) -> std::function<void()> {
         GameObject& o = w.createObject("O");
         o.setActive(false);
         starter(w, "S", &o);
         return [&o] { o.setActive(true); };
       },
       {"S@3"}},
      {"two made ready between frames, the later one first",
       [](World& w) -> std::function<void()> {
         // Enabled in the order B, A but expected as A, B: the pass follows creation order, not
         // the order of becoming ready.
         Starter& a = starter(w, "A");
         Starter& b = starter(w, "B");
         a.setEnabled(false);
         b.setEnabled(false);
         return [&a, &b] {
           b.setEnabled(true);
           a.setEnabled(true);
         };
       },
       {"A@3", "B@3"}},
      {"its object shown by a start earlier in the same pass",
       [](World& w) -> std::function<void()> {
         // The hidden object is older than Shower's, but its Starter is added after Shower.
         // Component order counts, so S is still ahead in the pass and starts in frame 1.
         GameObject& hidden = w.createObject("Hidden");
         hidden.setActive(false);
         starter(w, "Shower").onStart = [&hidden] { hidden.setActive(true); };
         starter(w, "S", &hidden);
         return {};
       },
       {"Shower@1", "S@1"}},
      {"enabled by a start later in the pass",
       [](World& w) -> std::function<void()> {
         // S was created before Enabler, so the pass has already gone by it when it is enabled,
         // and it waits for frame 2.
         Starter& s = starter(w, "S");
         s.setEnabled(false);
         starter(w, "Enabler").onStart = [&s] { s.setEnabled(true); };
         return {};
       },
       {"Enabler@1", "S@2"}},
      {"created by a start",
       [](World& w) -> std::function<void()> {
         // Made is added while the pass is running and must not join it, even though it comes last
         // in creation order.
         starter(w, "Maker").onStart = [&w] { starter(w, "Made"); };
         return {};
       },
       {"Maker@1", "Made@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_starts.clear();
    // Each case gets its own world, so frame numbers begin again and no component is carried over
    // from the case before.
    World w(1);
    const std::function<void()> later = c.arrange(w);
    for (int frame = 1; frame <= 4; ++frame) {
      w.step(kStep);
      if (frame == 2 && later) later();
    }
    EXPECT_EQ(g_starts, c.starts);
  }
}

TEST(RandomTest, SeededRunsRepeatAndRangesKeepTheirBounds) {
  Random a(7), b(7);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int x = a.range(0, 3);
    // Every draw from a is matched by the same draw from b, which keeps both sequences in step; an
    // unmatched one would break all later comparisons.
    ASSERT_EQ(x, b.range(0, 3));
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 3) << "the upper bound of an integer range is excluded";
    sawLow |= x == 0;
    float f = a.range(1.f, 2.f);
    ASSERT_EQ(f, b.range(1.f, 2.f));
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawLow);
  // A range with equal bounds returns that bound, even for integers, where the upper bound is
  // otherwise excluded.
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(3.f, 3.f), 3.f);
}

}  // namespace
}  // namespace wd
