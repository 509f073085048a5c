/*
 * Runs one set of tests over ten slot components that differ in their notifications, delays and
 * field names. Each test builds a small world with a marker, some parked enemies and one slot
 * whose fields are set by name, then posts notifications and steps time. Results are read from the
 * enemies' positions, the slot's fields and the recorder's counts. The slot must be built and
 * stepped once before anything is posted, because it registers for its notifications when it
 * starts. The enemies here never leave on their own, so a test frees the slot itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/controller.hpp"
#include "spawn/slots.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// What every pooled slot must answer to: its notifications, delays and whether it unlocks.
struct SlotRow {
  std::string cls, freeName, stopName;
  // Seconds, both ends included: the default bounds of the random wait before a release.
  float minDelay, maxDelay;
  // True for slots that have a rangoPiscina field and widen it on the three unlock notifications.
  bool unlocks;
  // The list field must begin with the seven letters "zombies": the tests cut them off to name the
  // delay fields, so "zombiesV1" gives "V1" and then "tiempoMinGenV1".
  std::string listField, markerField;
};

// GoogleTest finds this by argument-dependent lookup and prints the class name in its messages
// instead of the row's raw bytes.
void PrintTo(const SlotRow& r, std::ostream* os) { *os << r.cls; }

const std::vector<SlotRow>& slotTable() {
  // Field names are looked up exactly as written, so "spaceOn" has to keep its own spelling.
  static const std::vector<SlotRow> rows = {
      {"CtrlPools", "V1free", "p1Parada", 1.5f, 4.0f, true, "zombiesV1", "v1ON"},
      {"CtrlPoolV2", "V2free", "p2Parada", 1.6f, 3.0f, true, "zombiesV2", "v2ON"},
      {"CtrlPoolV3", "V3free", "p3Parada", 1.4f, 5.0f, true, "zombiesV3", "v3ON"},
      {"CtrlPoolPuerta", "puertafree", "p4Parada", 1.2f, 4.3f, true, "zombiesPuerta", "puertaON"},
      {"CtrlPoolBush", "bushfree", "p5Parada", 1.2f, 5.2f, false, "zombiesBush", "bushON"},
      {"CtrlPoolCactus", "cactusfree", "p6Parada", 1.7f, 3.7f, false, "zombiesCactus", "cactusON"},
      {"CtrlPoolSkull", "skullfree", "p7Parada", 1.8f, 6.5f, false, "zombiesSkull", "skullON"},
      {"CtrlPoolMohawk", "mohawkfree", "p8Parada", 2.5f, 6.0f, false, "zombiesMohawk", "mohawkON"},
      {"CtrlPoolFat", "fatfree", "fatParada", 4.0f, 8.0f, false, "zombiesFat", "fatON"},
      {"CtrlPoolSpace", "spacefree", "spaceParada", 3.0f, 5.0f, false, "zombiesSpace", "spaceOn"},
  };
  return rows;
}

const ClassInfo& infoOf(const std::string& cls) {
  // A static's initialiser runs once, so the classes are registered a single time however many
  // tests ask for one.
  static bool once = [] {
    registerClasses<CtrlPools, CtrlPoolV2, CtrlPoolV3, CtrlPoolPuerta, CtrlPoolBush, CtrlPoolCactus, CtrlPoolSkull,
                    CtrlPoolMohawk, CtrlPoolFat, CtrlPoolSpace>();
    return true;
  }();
  (void)once;
  const ClassInfo* c = ClassRegistry::global().find(cls);
  EXPECT_NE(c, nullptr) << cls;
  return *c;
}

// The enemy simply follows aSalir between two looping states. Nothing in it ends a visit, so an
// enemy stays out until the test sends it back.
constexpr const char* kEnemyAnim = R"({
  "parameters": {"aSalir": false},
  "states": {"parked": {"length": 1, "loop": true}, "out": {"length": 1, "loop": true}},
  "transitions": [{"from": "parked", "to": "out", "when": {"aSalir": true}},
                  {"from": "out", "to": "parked", "when": {"aSalir": false}}]
})";

// A slot with `enemies` parked enemies, built as scene data would: fields set by name.
class SlotFixture : public ::testing::TestWithParam<SlotRow> {
 protected:
  void SetUp() override { anim::ControllerLibrary::global().add("slot_test_enemy", kEnemyAnim); }

  Component& build(const SlotRow& row, int enemies) {
    // The marker, the enemies and the slot's references to them are all in place before the batch
    // closes, so the slot starts with its fields already set.
    world.beginBatch();
    auto& marker = world.createObject("marker");
    marker.setPosition({3, 2});
    auto& slotObj = world.createObject("slot");
    Component& slot = slotObj.addComponent(infoOf(row.cls));
    Json list = Json::array();
    for (int i = 0; i < enemies; ++i) {
      auto& z = world.createObject(std::string("z").append(std::to_string(i)));
      // Each enemy waits at its own place, z0 at (-20, -20) and z7 at (-27, -20), well away from
      // the marker at (3, 2) that shows who is out.
      z.setPosition({-20.f - static_cast<float>(i), -20});
      z.addComponent<Animator>().controller = "slot_test_enemy";
      parked.push_back(&z);
      // The list holds names, as scene data does, and the number in each name is the enemy's index
      // in the pool.
      list.push_back(std::string("z").append(std::to_string(i)));
    }
    set(slot, row.markerField, "marker");
    set(slot, row.listField, list);
    world.endBatch();
    world.step(0.01f);  // starts: registrations
    return slot;
  }

  static void set(Component& c, const std::string& field, const Json& v) {
    const FieldEntry* f = c.classInfo().findField(field);
    ASSERT_NE(f, nullptr) << field;
    FieldContext ctx;
    // The world is needed to turn object names such as "marker" into references.
    ctx.world = &c.world();
    ASSERT_TRUE(f->set(c, v, ctx)) << field << ": " << ctx.error;
  }
  static Json get(const Component& c, const std::string& field) {
    const FieldEntry* f = c.classInfo().findField(field);
    // ASSERT macros can't be used in a function that returns a value, so a missing field is
    // reported here and a null Json is returned.
    EXPECT_NE(f, nullptr) << field;
    return f ? f->get(c) : Json();
  }
  void post(const std::string& name) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, name); }
  void run(double seconds) {
    // Rounds up to whole steps: run(0.05) takes three, or 0.06 s. Checks close to a delay need to
    // leave room for that.
    for (double t = 0; t < seconds; t += 0.02) world.step(0.02f);
  }
  // Enemies standing at the point with "aSalir" set.
  int outAtPoint() const {
    int n = 0;
    for (GameObject* z : parked)
      if (z->position() == Vec2{3, 2} && z->getComponent<Animator>()->getBool("aSalir")) ++n;
    return n;
  }
  GameObject* outEnemy() const {
    // Looks at the position alone, unlike outAtPoint, so it also finds the right enemy when aSalir
    // was left set on others that were moved away.
    for (GameObject* z : parked)
      if (z->position() == Vec2{3, 2}) return z;
    return nullptr;
  }
  // Sends the enemy at the point back and frees the slot, as a dying enemy does.
  void freeOut(const SlotRow& row) {
    GameObject* z = outEnemy();
    ASSERT_NE(z, nullptr);
    // The enemy is moved and reset before the post, because the slot may answer within that same
    // delivery.
    z->setPosition({-30, -30});
    z->getComponent<Animator>()->setBool("aSalir", false);
    post(row.freeName);
  }

  World world;
  test::BusRecorder bus;
  // Owned by the world. The fixture is new for each test, so the order here matches the names z0,
  // z1 and so on.
  std::vector<GameObject*> parked;
};

TEST_P(SlotFixture, DefaultsAndRegistrations) {
  const SlotRow& row = GetParam();
  Component& slot = build(row, 5);
  EXPECT_FLOAT_EQ(get(slot, "tiempoMinGen" + row.listField.substr(7)).get<float>(), row.minDelay);
  EXPECT_FLOAT_EQ(get(slot, "tiempoMaxGen" + row.listField.substr(7)).get<float>(), row.maxDelay);
  EXPECT_EQ(get(slot, "waveEnded"), false);
  EXPECT_EQ(slot.classInfo().findField("rangoPiscina") != nullptr, row.unlocks);

  std::set<std::string> expected = {row.freeName, "endingWave", "startWave"};
  if (row.unlocks) expected.insert({"girlActiva", "zombieGirlActivo", "zombieRifleActivo"});
  // Every name is tried on every slot, so a slot that also listens to a neighbour's free
  // notification fails as well as one that misses its own.
  for (const char* name :
       {"V1free", "V2free", "V3free", "puertafree", "bushfree", "cactusfree", "skullfree", "mohawkfree", "fatfree",
        "spacefree", "endingWave", "startWave", "girlActiva", "zombieGirlActivo", "zombieRifleActivo"}) {
    auto* obs = NotificationCenter::DefaultCenter(world)->observers(name);
    // The observer list may be null, which counts as not registered.
    bool registered = obs && std::find(obs->begin(), obs->end(), Ref<Component>(&slot)) != obs->end();
    EXPECT_EQ(registered, expected.count(name) == 1) << row.cls << " and " << name;
  }
}

TEST_P(SlotFixture, StartWaveBringsOneEnemyOutAfterItsDelay) {
  const SlotRow& row = GetParam();
  Component& slot = build(row, 5);
  post("startWave");
  // The delay is drawn when startWave arrives and kept in this field, so the test can time the
  // release exactly instead of waiting for the maximum.
  float delay = get(slot, "tiempoGen" + row.listField.substr(7)).get<float>();
  EXPECT_GE(delay, row.minDelay);
  EXPECT_LE(delay, row.maxDelay);
  // Stops short by more than one step. With a delay of 2.0 s this runs 98 steps, 1.96 s, and the
  // next run goes past 2.0.
  run(delay - 0.05);
  EXPECT_EQ(outAtPoint(), 0);
  EXPECT_EQ(bus.count("zombieGenerado"), 0);
  run(0.1);
  EXPECT_EQ(outAtPoint(), 1);
  EXPECT_EQ(bus.count("zombieGenerado"), 1);
  run(row.maxDelay + 1);  // nothing more while the enemy stays out
  EXPECT_EQ(bus.count("zombieGenerado"), 1);
  EXPECT_EQ(bus.count(row.stopName), 0);

  // The enemy leaves: the next delay starts and an enemy comes out again.
  freeOut(row);
  EXPECT_EQ(outAtPoint(), 0);
  run(row.maxDelay + 0.1);
  EXPECT_EQ(outAtPoint(), 1);
  EXPECT_EQ(bus.count("zombieGenerado"), 2);
}

TEST_P(SlotFixture, EndingWaveDuringTheDelayReportsTheStopInsteadOfARelease) {
  const SlotRow& row = GetParam();
  build(row, 5);
  post("startWave");
  // Shorter than the smallest delay in the table, 1.2 s, so the slot is still waiting when the
  // wave ends.
  run(0.5);
  post("endingWave");
  EXPECT_EQ(bus.count(row.stopName), 0);  // a waiting slot reports when its delay ends
  run(row.maxDelay);
  EXPECT_EQ(outAtPoint(), 0);
  EXPECT_EQ(bus.count("zombieGenerado"), 0);
  EXPECT_EQ(bus.count(row.stopName), 1);
  // Another full delay shows that a stopped slot does not go on reporting.
  run(row.maxDelay);
  EXPECT_EQ(bus.count(row.stopName), 1);
}

TEST_P(SlotFixture, EndingWaveWhileOutWaitsForTheEnemyThenStopsAtOnce) {
  const SlotRow& row = GetParam();
  build(row, 5);
  post("startWave");
  run(row.maxDelay + 0.1);
  ASSERT_EQ(outAtPoint(), 1);
  post("endingWave");
  run(row.maxDelay + 1);
  EXPECT_EQ(bus.count(row.stopName), 0);
  freeOut(row);
  EXPECT_EQ(bus.count(row.stopName), 1);  // in the same delivery, no wait
  // A later free notification reports the stop again; a new wave starts afresh.
  post(row.freeName);
  EXPECT_EQ(bus.count(row.stopName), 2);
  post("startWave");
  run(row.maxDelay + 0.1);
  EXPECT_EQ(outAtPoint(), 1);
  EXPECT_EQ(bus.count("zombieGenerado"), 2);
}

TEST_P(SlotFixture, PicksFromItsRange) {
  const SlotRow& row = GetParam();
  Component& slot = build(row, 8);
  auto releasedIndexes = [&](int releases) {
    std::set<int> seen;
    for (int i = 0; i < releases; ++i) {
      // No startWave is posted here: the free notification alone is enough to start the next
      // delay.
      post(row.freeName);
      run(row.maxDelay + 0.05);
      GameObject* z = outEnemy();
      if (!z) {
        ADD_FAILURE() << "no enemy came out";
        break;
      }
      seen.insert(std::stoi(z->name().substr(1)));
      // Taken off the point so that the next outEnemy can only find the newly released one.
      z->setPosition({-30, -30});
    }
    return seen;
  };
  if (!row.unlocks) {
    // With even draws, the chance that 120 releases miss a given one of eight enemies is
    // (7/8)^120, about one in nine million.
    EXPECT_EQ(releasedIndexes(120).size(), 8u);  // the whole list, whatever its length
    return;
  }
  EXPECT_EQ(get(slot, "rangoPiscina"), 5);
  EXPECT_EQ(releasedIndexes(80), (std::set<int>{0, 1, 2, 3, 4}));
  post("girlActiva");
  // The set is sorted, so rbegin is the highest index. One unlock widens the range from 5 to 6,
  // which makes index 5 reachable and 6 still not.
  EXPECT_EQ(*releasedIndexes(100).rbegin(), 5);
  post("zombieRifleActivo");  // any of the three adds one, whatever its name
  post("zombieGirlActivo");
  // Five to begin with and one for each of the three notifications posted.
  EXPECT_EQ(get(slot, "rangoPiscina"), 8);
  EXPECT_EQ(releasedIndexes(150).size(), 8u);
}

TEST_P(SlotFixture, ShortListOrNoEnemiesNeverStallsTheStop) {
  const SlotRow& row = GetParam();
  build(row, 0);
  post("startWave");
  // Long enough for at least one delay to end with nobody to release. The slot must still answer
  // the end of the wave after that.
  run(row.maxDelay * 2 + 0.1);
  EXPECT_EQ(bus.count("zombieGenerado"), 0);
  post("endingWave");
  run(row.maxDelay + 0.1);
  EXPECT_EQ(bus.count(row.stopName), 1);
}

// Test names have to be unique and made of letters and digits; the class names are both, as each
// has a single row.
INSTANTIATE_TEST_SUITE_P(AllSlots, SlotFixture, ::testing::ValuesIn(slotTable()),
                         [](const auto& test) { return test.param.cls; });

// The range may grow past the list: three unlocks make it 8 while the pool holds one enemy, and a
// release must still pick that one. The slot is filled through its C++ members here, not by field
// name.
TEST(SlotUnlock, MoreUnlocksThanEntriesKeepsToTheList) {
  anim::ControllerLibrary::global().add("slot_test_enemy", kEnemyAnim);
  World world;
  test::BusRecorder bus;
  world.beginBatch();
  auto& marker = world.createObject("marker");
  marker.setPosition({1, 1});
  auto& slot = world.createObject("slot").addComponent<CtrlPools>();
  auto& z = world.createObject("z");
  z.addComponent<Animator>().controller = "slot_test_enemy";
  slot.pointMarker = &marker;
  slot.zombies = {&z};
  world.endBatch();
  world.step(0.01f);
  for (const char* n : {"girlActiva", "zombieGirlActivo", "zombieRifleActivo"})
    NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n);
  EXPECT_EQ(slot.rangoPiscina, 8);
  NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, "startWave");
  // 250 steps are 5 s, more than the 4.0 s maximum delay of CtrlPools. The enemy is never freed,
  // so exactly one release is expected.
  for (int i = 0; i < 250; ++i) world.step(0.02f);
  EXPECT_EQ(z.position(), (Vec2{1, 1}));
  EXPECT_EQ(bus.count("zombieGenerado"), 1);
}

}  // namespace
}  // namespace wd
