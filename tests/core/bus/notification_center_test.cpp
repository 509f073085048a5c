#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/bus/notification_center.hpp"
#include "platform/engine/trace.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

// Shared by all handlers, so the order of entries is the order of calls across components.
std::vector<std::string> g_calls;
std::vector<std::string> g_log;

class Listener : public Component {
 public:
  WD_CLASS(Listener)
  std::string id;
  std::function<void()> onPing;
  static void reflect(Reflect<Listener>& r) {
    r.op("ping", &Listener::ping);
    r.op("pong", &Listener::pong);
    r.op<void(const Notification&)>("withRecord", &Listener::withRecord);
  }
  void ping() {
    g_calls.push_back(id + ":ping");
    if (onPing) onPing();
  }
  void pong() { g_calls.push_back(id + ":pong"); }
  void withRecord(const Notification& n) {
    g_calls.push_back(id + ":" + n.name.str() + ":" + n.sender->classInfo().name);
  }
};

// A second handler of "ping" that can share an object with a Listener.
class Helper : public Component {
 public:
  WD_CLASS(Helper)
  static void reflect(Reflect<Helper>& r) { r.op("ping", &Helper::ping); }
  // Named after its object, which lets a test tell which object's helper answered when a Listener
  // shares it.
  void ping() { g_calls.push_back(gameObject().name() + "-helper:ping"); }
};

// Has "ping" in both forms, the one taking the record declared first.
class BothForms : public Component {
 public:
  WD_CLASS(BothForms)
  static void reflect(Reflect<BothForms>& r) {
    // Registered first on purpose of the check: the form without arguments has to win by its
    // signature, not by its place in the list.
    r.op<void(const Notification&)>("ping", &BothForms::pingWithRecord);
    r.op<void()>("ping", &BothForms::ping);
  }
  void ping() { g_calls.emplace_back("both:ping"); }
  void pingWithRecord(const Notification&) { g_calls.emplace_back("both:ping with record"); }
};

// Registers for names it has no handler of: its object's other components answer.
class Silent : public Component {
 public:
  WD_CLASS(Silent)
};

// A routine and an operation that takes a number, each handling a notification of its name.
class Timed : public Component {
 public:
  WD_CLASS(Timed)
  static void reflect(Reflect<Timed>& r) {
    r.op("cycle", &Timed::cycle);
    r.op<void(int)>("number", &Timed::number);
  }
  Routine cycle() {
    g_calls.emplace_back("cycle starts");
    co_await wait(0.1);
    g_calls.emplace_back("cycle ends");
  }
  void number(int) { g_calls.emplace_back("number"); }
};

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_log.clear();
    // The line arrives as a view that does not own its text, so it is copied into a string.
    log::setSink([](log::Level, std::string_view line) { g_log.emplace_back(line); });
    // The centre is static and would otherwise carry over from the test before.
    NotificationCenter::defaultCenter.reset();
  }
  void TearDown() override { log::setSink(nullptr); }

  // Each listener gets an object of its own, so hiding or destroying one leaves the others alone.
  Listener& listener(const std::string& id) {
    auto& l = world.createObject(id).addComponent<Listener>();
    l.id = id;
    return l;
  }
  // Looks the centre up on each call, so it is created by the first use in a test.
  NotificationCenter& bus() { return *NotificationCenter::DefaultCenter(world); }
  World world;
};

TEST_F(BusTest, DeliversInRegistrationOrderOnceEvenIfRegisteredTwice) {
  auto& a = listener("a");
  auto& b = listener("b");
  bus().AddObserver(&b, "ping");
  bus().AddObserver(&a, "ping");
  // The repeat neither adds a second entry nor moves b behind a. Order follows registration, not
  // creation, since a was created first.
  bus().AddObserver(&b, "ping");
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:ping", "a:ping"}));
}

TEST_F(BusTest, HandlerWithARecordReceivesNameAndSender) {
  auto& a = listener("a");
  bus().AddObserver(&a, "withRecord");
  bus().PostNotification(&a, "withRecord");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:withRecord:Listener"}));
}

TEST_F(BusTest, TheHandlerWithoutArgumentsIsTheOneCalled) {
  auto& both = world.createObject("both").addComponent<BothForms>();
  bus().AddObserver(&both, "ping");
  bus().PostNotification(&both, Name("ping"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"both:ping"}));
}

TEST_F(BusTest, InactiveObserverIsSkippedButKept) {
  auto& a = listener("a");
  bus().AddObserver(&a, "ping");
  a.gameObject().setActive(false);
  bus().PostNotification(&a, "ping");
  EXPECT_TRUE(g_calls.empty());
  // The check for activity is made at delivery and the entry stays, so showing the object again is
  // enough to be called without registering anew.
  ASSERT_EQ(bus().observers("ping")->size(), 1u);
  a.gameObject().setActive(true);
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping"}));
}

TEST_F(BusTest, NestedPostCompletesBeforeTheOuterDeliveryGoesOn) {
  auto& a = listener("a");
  auto& b = listener("b");
  auto& c = listener("c");
  bus().AddObserver(&a, "ping");
  bus().AddObserver(&b, "ping");
  bus().AddObserver(&c, "pong");
  // The inner post is a plain nested call: c has run before b hears the outer one, so a handler
  // may find state already changed by observers of another name.
  a.onPing = [&] { bus().PostNotification(&a, "pong"); };
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping", "c:pong", "b:ping"}));
}

TEST_F(BusTest, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
  auto& a = listener("a");
  auto& late = listener("late");
  bus().AddObserver(&a, "ping");
  a.onPing = [&] { bus().AddObserver(&late, "ping"); };
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping"}));
  // a's hook registers late once more during this post; as a duplicate that changes nothing, and
  // late is called for its first registration.
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls.back(), "late:ping");
}

TEST_F(BusTest, ObserverRemovedDuringDeliveryIsStillCalledByThatPost) {
  auto& a = listener("a");
  auto& b = listener("b");
  bus().AddObserver(&a, "ping");
  bus().AddObserver(&b, "ping");
  // Removal takes effect from the next post, so a component may still get one call after it was
  // removed. In the second post this hook removes b again, when it is no longer listed, and that
  // has to be harmless.
  a.onPing = [&] { bus().RemoveObserver(&b, "ping"); };
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping", "b:ping"}));
  g_calls.clear();
  bus().PostNotification(&a, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping"}));
}

// A handler changes the list and posts the same name again: the inner post sees the change,
// the outer one goes on with the observers it began with.
TEST_F(BusTest, EachDeliveryOfANameKeepsTheObserversItBeganWith) {
  auto& a = listener("a");
  auto& b = listener("b");
  auto& c = listener("c");
  bus().AddObserver(&a, "ping");
  bus().AddObserver(&b, "ping");
  bool again = true;
  a.onPing = [&] {
    // Only the first call passes: exchange returns true once and leaves false, which keeps the
    // inner post from recursing without end.
    if (!std::exchange(again, false)) return;
    bus().AddObserver(&c, "ping");
    bus().PostNotification(&a, Name("ping"));
    bus().RemoveObserver(&b, "ping");
  };
  bus().PostNotification(&a, Name("ping"));
  // The outer post holds a and b. a runs and adds c; the inner post calls a, b and c; then b is
  // removed, yet the outer post still calls it last.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping", "a:ping", "b:ping", "c:ping", "b:ping"}));
  // Both changes made in mid-delivery have stuck in the stored list.
  EXPECT_EQ(*bus().observers("ping"), (std::vector<Ref<Component>>{Ref<Component>(a), Ref<Component>(c)}));
}

TEST_F(BusTest, DestroyedObserversAreSkippedSilentlyAndPruned) {
  auto& a = listener("a");
  auto& b = listener("b");
  bus().AddObserver(&a, "ping");
  bus().AddObserver(&b, "ping");
  world.destroy(a.gameObject());
  world.destroy(b.gameObject());
  // Destruction takes effect at the flush, so by the time of the post both references are dead.
  world.flush();
  auto& sender = listener("s");
  bus().PostNotification(&sender, "ping");
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(g_log.empty()) << "a name whose observers all died logs nothing";
  // An empty list is not the same as none: a name without a list makes PostNotification log a
  // message, as the diagnostics test shows.
  ASSERT_NE(bus().observers("ping"), nullptr) << "the key stays";
  EXPECT_TRUE(bus().observers("ping")->empty());
}

// Battle after battle, components register for names that are never posted again before the
// next scene (a boss's "bossKilled" when the player dies first): the lists must stay bounded by
// the live observers and the last scene's, not grow with every game. Registration order of
// the live ones is untouched, and an inactive (hidden) observer is alive and stays.
TEST_F(BusTest, ObserverListsStayBoundedOverManyScenesWithoutPosts) {
  auto& hidden = listener("hidden");
  bus().AddObserver(&hidden, "ping");
  // Registered first and then hidden, it has to keep its place at the front through all the
  // scenes.
  hidden.gameObject().setActive(false);
  for (int scene = 0; scene < 200; ++scene) {
    for (int i = 0; i < 5; ++i) {
      auto& l = listener("scene" + std::to_string(scene) + "-" + std::to_string(i));
      bus().AddObserver(&l, "ping");
      bus().AddObserver(&l, "pong");
    }
    // Goes through the list itself while destroying what it names; that works because the objects
    // go at the flush below and not inside the loop. Entries already dead give null and are passed
    // over.
    for (const char* name : {"ping", "pong"})
      for (const Ref<Component>& r : *bus().observers(name))
        if (Component* c = r.get(); c && c != &hidden) world.destroy(c->gameObject());
    world.flush();
  }
  const auto counts = bus().observerCounts();
  EXPECT_EQ(counts.live, 1u);
  // Five listeners under two names make 10 entries a scene, against 2000 registrations over the
  // whole run. The one live entry is hidden, listed under ping alone.
  EXPECT_LE(counts.dead, 10u) << "one scene's worth at most";
  auto& last = listener("last");
  bus().AddObserver(&last, "ping");
  hidden.gameObject().setActive(true);
  bus().PostNotification(&last, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden:ping", "last:ping"}));
}

// The observer's object changes its components after it registered, and after a post has
// already reached it: the next post calls exactly the components the object has then.
TEST_F(BusTest, APostReachesTheComponentsTheObserversObjectHasNow) {
  // change runs between two posts, and second holds the calls expected from the later one.
  struct Case {
    const char* what;
    bool listenerObserves;  // else a Silent component of the same object does
    bool helperAtStart;
    std::function<void(GameObject&, World&)> change;
    std::vector<std::string> second;
  };
  const auto addHelper = [](GameObject& o, World&) { o.addComponent<Helper>(); };
  const auto destroyHelper = [](GameObject& o, World& w) {
    w.destroy(*o.getComponent<Helper>());
    w.flush();
  };
  const Case cases[] = {
      {"a second handler joins", true, false, addHelper, {"o:ping", "o-helper:ping"}},
      {"the observer has no handler and one joins", false, false, addHelper, {"o-helper:ping"}},
      {"the only handler leaves", false, true, destroyHelper, {}},
      {"one of two handlers leaves", true, true, destroyHelper, {"o:ping"}},
      {"the observer itself leaves, another handler stays",
       false,
       true,
       [](GameObject& o, World& w) {
         // The helper is still on the object but gets nothing: the registration belongs to the
         // component that made it and ends with it.
         w.destroy(*o.getComponent<Silent>());
         w.flush();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // Each row has its own world, so the centre of the previous one is let go first.
    NotificationCenter::defaultCenter.reset();
    GameObject& o = w.createObject("o");
    Component* observer = nullptr;
    if (c.listenerObserves) {
      auto& l = o.addComponent<Listener>();
      l.id = "o";
      observer = &l;
    } else {
      observer = &o.addComponent<Silent>();
    }
    if (c.helperAtStart) o.addComponent<Helper>();
    NotificationCenter& centre = *NotificationCenter::DefaultCenter(w);
    centre.AddObserver(observer, "ping");
    // A sender with no handlers on an object of its own, so it adds no calls.
    auto& sender = w.createObject("s").addComponent<Silent>();
    // Lets the centre deliver to the object once before the change, so anything it remembered
    // about the handlers would show up as a wrong second result.
    centre.PostNotification(&sender, Name("ping"));
    c.change(o, w);
    g_calls.clear();
    centre.PostNotification(&sender, Name("ping"));
    EXPECT_EQ(g_calls, c.second);
  }
  NotificationCenter::defaultCenter.reset();
}

// As the scene message send does, a component its own object gains during the delivery is
// called by that delivery, after the one that added it.
TEST_F(BusTest, AHandlerJoiningDuringTheDeliveryIsCalledByIt) {
  auto& a = listener("a");
  auto& b = listener("b");
  bus().AddObserver(&a, "ping");
  bus().AddObserver(&b, "ping");
  bus().PostNotification(&a, Name("ping"));
  a.onPing = [&] {
    // Adds the helper just once; without the test each post would add another and the last
    // expectation would fail.
    if (!a.gameObject().getComponent<Helper>()) a.gameObject().addComponent<Helper>();
  };
  g_calls.clear();
  bus().PostNotification(&a, Name("ping"));
  // The observers are fixed when the post begins, but the components of each observer's object are
  // not: the new helper is called before the delivery moves on to b.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping", "a-helper:ping", "b:ping"}));
  g_calls.clear();
  bus().PostNotification(&a, Name("ping"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:ping", "a-helper:ping", "b:ping"}));
}

TEST_F(BusTest, TheThreeDiagnostics) {
  // A post nobody listens to is a debug line: seen only at that level.
  const log::Level was = log::threshold();
  log::setThreshold(log::Level::debug);
  auto& a = listener("a");
  bus().AddObserver(&a, "");
  bus().PostNotification(&a, "");
  bus().PostNotification(&a, "neverRegistered");
  bus().AddObserver(&a, "pong");
  bus().RemoveObserver(&a, "pong");
  bus().PostNotification(&a, "pong");
  EXPECT_EQ(g_log, (std::vector<std::string>{
                       "Null name specified for notification in AddObserver.", "Null name sent to PostNotification.",
                       "Notify list not found in PostNotification.", "Notify list not found in PostNotification."}));
  EXPECT_TRUE(g_calls.empty());
  log::setThreshold(was);
}

// At the default level a run's log holds none of them, unless the console traces the bus.
TEST_F(BusTest, APostNobodyListensToIsQuietUnlessTheBusIsTraced) {
  auto& a = listener("a");
  ASSERT_EQ(log::threshold(), log::Level::info);
  for (int i = 0; i < 100; ++i) bus().PostNotification(&a, "nobodyListens");
  EXPECT_TRUE(g_log.empty());
  int traced = 0;
  g_postTrace = [&traced](Name, const Component*) { ++traced; };
  bus().PostNotification(&a, "nobodyListens");
  g_postTrace = nullptr;
  EXPECT_EQ(traced, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Notify list not found in PostNotification."}));
}

// A routine observes its name as an operation does: each post starts it. An operation that
// needs a number cannot take a post, which carries none: refused with one line, not dropped
// silently; and an observer whose object has nothing of the name is told so when it registers.
TEST_F(BusTest, APostStartsARoutineAndRefusesAnOperationThatNeedsANumber) {
  auto& t = world.createObject("timed").addComponent<Timed>();
  bus().AddObserver(&t, "cycle");
  bus().AddObserver(&t, "number");
  bus().PostNotification(&t, "cycle");
  bus().PostNotification(&t, "cycle");
  for (int i = 0; i < 12; ++i) world.step(1.f / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"cycle starts", "cycle starts", "cycle ends", "cycle ends"}));
  g_calls.clear();
  g_log.clear();
  bus().PostNotification(&t, "number");
  bus().PostNotification(&t, "number");
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("Timed: 'number' takes a number, which a notification does not carry"), std::string::npos)
      << g_log[0];
  g_log.clear();
  auto& l = listener("deaf");
  bus().AddObserver(&l, "unheard");
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("a notification it observes names 'unheard', which no component of 'deaf' has"),
            std::string::npos)
      << g_log[0];
}

TEST_F(BusTest, CentreSurvivesASceneLoadAndIsRecreatedOnceDestroyed) {
  EXPECT_FALSE(NotificationCenter::defaultCenter.alive());  // made only when a world asks
  NotificationCenter* first = NotificationCenter::DefaultCenter(world);
  EXPECT_EQ(NotificationCenter::DefaultCenter(world), first);
  EXPECT_EQ(NotificationCenter::defaultCenter.get(), first);
  EXPECT_EQ(first->gameObject().name(), "Default Notification Center");
  EXPECT_TRUE(first->gameObject().survivesLoad());
  world.destroy(first->gameObject());
  world.flush();
  EXPECT_FALSE(NotificationCenter::defaultCenter.alive());
  // first dangles after the flush and its address may be used again, so a comparison of the two
  // pointers would prove nothing.
  NotificationCenter* second = NotificationCenter::DefaultCenter(world);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Ref<NotificationCenter>(second).alive());
}

// Worlds that die in the order they were made (not last-first) leave nothing dangling: each
// asks for the centre with itself, and a world that has one keeps it.
TEST_F(BusTest, EachWorldUsesItsOwnCentreWhateverOrderWorldsDieIn) {
  auto first = std::make_unique<World>(1);
  auto second = std::make_unique<World>(2);
  NotificationCenter* a = NotificationCenter::DefaultCenter(*first);
  NotificationCenter* b = NotificationCenter::DefaultCenter(*second);
  ASSERT_NE(a, b);
  EXPECT_EQ(&a->world(), first.get());
  EXPECT_EQ(&b->world(), second.get());
  // The static reference can name one centre at a time, so asking again for the first world has to
  // find the centre by its world.
  EXPECT_EQ(NotificationCenter::DefaultCenter(*first), a);  // found again, not made twice
  EXPECT_EQ(NotificationCenter::DefaultCenter(*second), b);

  // The older world dies first, and the centre of the younger one must go on taking observers.
  first.reset();
  auto& l = second->createObject("l").addComponent<Listener>();
  l.id = "l";
  NotificationCenter::DefaultCenter(*second)->AddObserver(&l, "ping");
  second.reset();
  EXPECT_FALSE(NotificationCenter::defaultCenter.alive());

  // With both worlds gone, the fixture's world gets a new centre that delivers as usual.
  NotificationCenter& fresh = *NotificationCenter::DefaultCenter(world);
  EXPECT_EQ(&fresh.world(), &world);
  auto& m = listener("m");
  fresh.AddObserver(&m, "ping");
  fresh.PostNotification(&m, "ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"m:ping"}));
}

}  // namespace
}  // namespace wd
