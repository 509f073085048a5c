// Vavada Vad and Div Eded Evoz, the two bosses that pop up: counted hits and the character's
// shots, running away on the first wave, dying on the second, the delayed end of the round,
// the player's death during the fight, the appearance cycle, what they throw, and a boss
// whose scene data is incomplete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/ctrl_bomber.hpp"
#include "bosses/ctrl_ugly_jack.hpp"
#include "platform/anim/controller.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

constexpr const char* kHands = R"({
  "states": {"Idle": {"length": 1}, "DUp": {"length": 1}, "DFront": {"length": 1},
             "IUp": {"length": 1}, "IFront": {"length": 1}}
})";
// The appearance clips reduced to what the cycle needs: up or down, then the cycle again.
constexpr const char* kPopper = R"({
  "parameters": {"saleUp": false, "saleDown": false},
  "states": {"Parked": {"length": 0},
             "SaleUp": {"length": 1, "next": "Parked", "events": [{"time": 1, "op": "again"}]},
             "SaleDown": {"length": 1, "next": "Parked", "events": [{"time": 1, "op": "again"}]}},
  "transitions": [{"from": "Parked", "to": "SaleUp", "when": {"saleUp": true}},
                  {"from": "Parked", "to": "SaleDown", "when": {"saleDown": true}}]
})";

// What differs between the two, as the tests see it.
template <class B>
struct Traits;
template <>
struct Traits<CtrlBomber> {
  static constexpr int firstWave = 10, secondWave = 15;
  static constexpr bool barBack = true;
  static constexpr float waitMin = 0.5f, waitMax = 1.f;
  static constexpr const char* cycle = "joeFree";
  static Ref<GameObject>& park(CtrlBomber& b) { return b.posOFFjoe; }
};
template <>
struct Traits<CtrlUglyJack> {
  static constexpr int firstWave = 26, secondWave = 31;
  static constexpr bool barBack = false;
  static constexpr float waitMin = 2.f, waitMax = 2.5f;
  static constexpr const char* cycle = "jackFree";
  static Ref<GameObject>& park(CtrlUglyJack& b) { return b.posOFFjack; }
};

struct Made {
  std::string fx;
  Vec2 at;
  GameObject* parent;
};

template <class B>
class PopupBossTest : public ::testing::Test {
 protected:
  using T = Traits<B>;
  void SetUp() override {
    anim::ControllerLibrary::global().add("test_hands", kHands);
    anim::ControllerLibrary::global().add("test_popper", kPopper);
    for (const char* fx : {"spark", "burst", "throwUp", "throwDown"})
      scenes.templates[fx] = [this, fx](World& w, GameObject* parent) {
        GameObject& o = w.createObject(fx, parent);
        made.push_back({fx, {}, parent});
        return &o;
      };
    world.setSceneSource(&scenes);
    // The player character with two hands whose states show which shot was fired.
    GameObject& pj = world.createObject("Personaje");
    player = &pj.addComponent<CtrlPersonaje>();
    for (auto* hand : {&player->manoD, &player->manoI}) {
      GameObject& h = world.createObject("hand", &pj);
      auto& a = h.addComponent<Animator>();
      a.controller = "test_hands";
      *hand = Ref<Animator>(a);
    }
    GameObject& barObj = world.createObject("bar");
    bar = &barObj.addComponent<UiImage>();
    frame();
  }

  // The boss as the battle scene holds it: hidden until its wave shows it.
  B& makeBoss(bool complete = true) {
    world.beginBatch();
    GameObject& root = world.createObject("boss");
    root.setActive(false);
    root.addComponent<Animator>().controller = "test_popper";
    GameObject& marks = world.createObject("Marcas", &root);
    marks.setLocalPosition({0.4f, 1.8f});
    world.createObject("Centro", &marks).setLocalPosition({-0.4f, 0.2f});
    GameObject& body = world.createObject("Cuerpo", &root);
    auto& sprite = body.addComponent<SpriteRenderer>();
    auto& b = root.addComponent<B>();
    b.fillBar = Ref<UiImage>(*bar);
    b.personaje = Ref<GameObject>(player->gameObject());
    b.bodyParts = {Ref<SpriteRenderer>(sprite)};
    b.recibeGolpe = {"spark"};
    b.efectoMuerte = {"burst"};
    up = &world.createObject("up");
    up->setPosition({-2.6f, 0.05f});
    down = &world.createObject("down");
    down->setPosition({-4.4f, -4.6f});
    off = &world.createObject("off");
    off->setPosition({-2.6f, -9});
    b.posicionUp = Ref<GameObject>(*up);
    b.posicionDown = Ref<GameObject>(*down);
    b.posOFFboss = complete ? Ref<GameObject>(*off) : Ref<GameObject>();
    if constexpr (std::is_same_v<B, CtrlBomber>) {
      GameObject& hand = world.createObject("ManoBomba", &root);
      hand.setLocalPosition({1.25f, 3.3f});
      b.bomba = Ref<GameObject>(hand);
      b.bombaReal = {"throwUp"};
      b.bombaRealDown = {"throwDown"};
    } else {
      b.skullPosUp = Ref<GameObject>(world.createObject("skullUp"));
      b.skullPosDown = Ref<GameObject>(world.createObject("skullDown"));
      b.skullUp = {"throwUp"};
      b.skullDown = {"throwDown"};
    }
    world.endBatch();
    boss = Ref<B>(b);
    return b;
  }
  // Shows the boss for `wave` (the wave director's job) and lets it start.
  B& fight(int wave) {
    B& b = boss ? *boss : makeBoss();
    b.waveActual = wave;  // no game state here: the wave stays as set
    b.gameObject().setActive(true);
    frame();
    bus.clear();
    made.clear();
    return b;
  }
  void hit(int n) {
    for (int i = 0; i < n; ++i) boss->recibeDisparo();
  }
  void frame() { world.step(1.f / 60); }
  void run(double s) {
    for (double t = 0; t < s - 1e-9; t += 1.0 / 60) frame();
  }
  [[nodiscard]] int madeOf(const std::string& fx) const {
    int n = 0;
    for (const Made& m : made) n += m.fx == fx ? 1 : 0;
    return n;
  }

  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  std::vector<Made> made;
  CtrlPersonaje* player = nullptr;
  UiImage* bar = nullptr;
  GameObject *up = nullptr, *down = nullptr, *off = nullptr;
  Ref<B> boss;
};

using Bosses = ::testing::Types<CtrlBomber, CtrlUglyJack>;
TYPED_TEST_SUITE(PopupBossTest, Bosses);

TYPED_TEST(PopupBossTest, OnTheFirstWaveTheHundredAndFirstHitMakesItRunAway) {
  auto& b = this->fight(TestFixture::T::firstWave);
  this->hit(100);
  EXPECT_EQ(this->bus.count("endingWave"), 0);
  EXPECT_FLOAT_EQ(b.fillValue, 100);
  EXPECT_FLOAT_EQ(this->bar->fillAmount, 0.5f);
  this->hit(1);
  EXPECT_TRUE(b.rondaTerminada);
  EXPECT_EQ(this->bus.posts, std::vector<std::string>{"endingWave"});
  // Later taps still flash and spark, but count nothing and fire no shot.
  const bool hand = this->player->manoDerUsada;
  const int sparks = this->madeOf("spark");
  this->hit(150);
  EXPECT_FLOAT_EQ(b.fillValue, 99);
  EXPECT_EQ(this->player->manoDerUsada, hand);
  EXPECT_EQ(this->madeOf("spark"), sparks + 150);
  EXPECT_EQ(this->bus.count("bossKilled"), 0);
  this->run(2.9);
  EXPECT_EQ(this->bus.count("bossEnd"), 0);
  this->run(0.2);
  EXPECT_EQ(this->bus.posts, (std::vector<std::string>{"endingWave", "bossEnd"}));
  EXPECT_FLOAT_EQ(this->bar->fillAmount, TestFixture::T::barBack ? 1.f : 99.f / 200.f);
  EXPECT_TRUE(this->boss) << "a boss that ran away stays in the scene";
}

TYPED_TEST(PopupBossTest, OnTheSecondWaveTheHundredAndNinetyNinthHitKillsIt) {
  auto& b = this->fight(TestFixture::T::secondWave);
  this->hit(198);
  EXPECT_EQ(this->bus.count("endingWave"), 0) << "no running away on the second wave";
  EXPECT_EQ(this->madeOf("burst"), 0);
  this->hit(1);
  EXPECT_EQ(this->bus.posts, (std::vector<std::string>{"endingWave", "bossKilled"}));
  EXPECT_FLOAT_EQ(this->bar->fillAmount, 0);
  ASSERT_EQ(this->madeOf("burst"), 1);
  this->hit(5);
  EXPECT_EQ(this->bus.count("bossKilled"), 1) << "a dead boss dies once";
  EXPECT_FLOAT_EQ(b.fillValue, 1);
  this->run(0.2);
  EXPECT_FALSE(this->boss) << "gone 0.1 s after the killing hit";
  EXPECT_EQ(this->bus.count("bossEnd"), 0);
}

// Every counted hit fires the character's shot of the appearance's point code: upward when
// the boss is up (0), to the front when it is down (2).
TYPED_TEST(PopupBossTest, EachCountedHitShootsTowardsWhereTheBossStands) {
  auto& b = this->fight(TestFixture::T::secondWave);
  struct Case {
    int code;
    const char* right;
    const char* left;
  };
  for (const Case& c : {Case{0, "DUp", "IUp"}, Case{2, "DFront", "IFront"}}) {
    SCOPED_TRACE(c.code);
    b.tipeOfZombie = c.code;
    this->player->manoDerUsada = false;
    this->hit(1);
    this->frame();
    EXPECT_EQ(this->player->manoD->currentStateName(), c.right);
    this->hit(1);
    this->frame();
    EXPECT_EQ(this->player->manoI->currentStateName(), c.left);
  }
}

TYPED_TEST(PopupBossTest, TheFlashAndTheSparkComeWithEveryTap) {
  auto& b = this->fight(TestFixture::T::firstWave);
  auto* sprite = b.bodyParts[0].get();
  std::vector<Vec2> offsets;
  for (int i = 0; i < 40; ++i) {
    b.recibeDisparo();
    EXPECT_EQ(sprite->color.g, 0) << "red at once";
    offsets.push_back(b.efectoPos);
    this->run(0.07);
    EXPECT_EQ(sprite->color.g, 1) << "white again 0.05 s later";
  }
  for (Vec2 o : offsets) {
    EXPECT_GE(o.x, -1.f);
    EXPECT_LE(o.x, 0.2f);
    EXPECT_GE(o.y, -1.f);
    EXPECT_LE(o.y, 1.f);
  }
  EXPECT_NE(offsets.front().x, offsets.back().x) << "a new offset per tap";
  EXPECT_EQ(this->madeOf("spark"), 40);
}

TYPED_TEST(PopupBossTest, ThePlayersDeathStopsTheCountAndSilencesTheRoundsEnd) {
  auto& b = this->fight(TestFixture::T::firstWave);
  this->hit(101);
  ASSERT_EQ(this->bus.count("endingWave"), 1);
  this->run(1);
  b.personajeMuerto();
  this->run(2.5);
  EXPECT_EQ(this->bus.count("bossEnd"), 0);
  EXPECT_FLOAT_EQ(this->bar->fillAmount, TestFixture::T::barBack ? 1.f : 99.f / 200.f);

  // Dead in the middle of a fight to the death: no hit counts any more.
  this->boss->gameObject().setActive(false);
  auto& again = this->fight(TestFixture::T::secondWave);
  EXPECT_FALSE(again.playerDead) << "a new wave, a new fight";
  this->hit(10);
  again.personajeMuerto();
  const bool hand = this->player->manoDerUsada;
  this->hit(200);
  EXPECT_FLOAT_EQ(again.fillValue, 190);
  EXPECT_EQ(this->player->manoDerUsada, hand);
  EXPECT_EQ(this->bus.posts, std::vector<std::string>{});
}

TYPED_TEST(PopupBossTest, TheAppearanceCycleShowsItUpOrDownAndParksItOnceTheFightIsOver) {
  auto& b = this->fight(TestFixture::T::secondWave);
  Animator* a = b.gameObject().template getComponent<Animator>();
  // Let the test clip call the cycle again at the end of each appearance.
  int ups = 0, downs = 0;
  for (int appearance = 0; appearance < 12; ++appearance) {
    EXPECT_EQ(b.gameObject().position(), this->off->position()) << "parked between appearances";
    double waited = 0;
    while (!a->getBool("saleUp") && !a->getBool("saleDown") && waited < 5) {
      this->frame();
      waited += 1.0 / 60;
    }
    EXPECT_GE(waited, TestFixture::T::waitMin - 0.02);
    EXPECT_LE(waited, TestFixture::T::waitMax + 0.05);
    const bool isUp = a->getBool("saleUp");
    (isUp ? ups : downs)++;
    EXPECT_EQ(b.gameObject().position(), (isUp ? this->up : this->down)->position());
    EXPECT_EQ(b.tipeOfZombie, isUp ? 0 : 2);
    EXPECT_EQ(b.posicionASalir.get(), isUp ? this->up : this->down);
    b.startRoutine(Name(TestFixture::T::cycle));  // the end of the appearance's clip
    this->frame();
  }
  EXPECT_GT(ups, 0);
  EXPECT_GT(downs, 0);
  // The fight ends while it shows; the end of that appearance parks it for good.
  this->run(TestFixture::T::waitMax + 0.1);
  ASSERT_TRUE(a->getBool("saleUp") || a->getBool("saleDown"));
  b.personajeMuerto();
  b.startRoutine(Name(TestFixture::T::cycle));
  this->run(4);
  EXPECT_EQ(b.gameObject().position(), this->off->position()) << "a fight that is over stays parked";
  EXPECT_FALSE(a->getBool("saleUp") || a->getBool("saleDown"));
}

TYPED_TEST(PopupBossTest, ItThrowsFromWhereTheSceneSays) {
  auto& b = this->fight(TestFixture::T::firstWave);
  this->hit(101);  // its throws have no guard once the round is over
  if constexpr (std::is_same_v<TypeParam, CtrlBomber>) {
    b.instanciaBomba();
    b.instanciaBombaDown();
    ASSERT_EQ(this->made.size(), 101u + 2u);
    for (const Made& m : this->made) {
      if (m.fx != "spark") {
        EXPECT_EQ(m.parent, &b.gameObject()) << "the bomb is the boss's child";
      }
    }
  } else {
    b.instanciaSkullUp();
    b.instanciaSkullDown();
    std::vector<GameObject*> parents;
    for (const Made& m : this->made)
      if (m.fx != "spark") parents.push_back(m.parent);
    EXPECT_EQ(parents, (std::vector<GameObject*>{b.skullPosUp.get(), b.skullPosDown.get()}));
  }
  EXPECT_EQ(this->madeOf("throwUp"), 1);
  EXPECT_EQ(this->madeOf("throwDown"), 1);
}

// Scene data without the parking place: one log line naming the object and the field, and
// the fight ends by itself so the wave can complete.
TYPED_TEST(PopupBossTest, AMissingSceneFieldIsLoggedAndTheFightEndsCleanly) {
  static std::vector<std::string> lines;
  lines.clear();
  log::setSink([](log::Level, std::string_view l) { lines.emplace_back(l); });
  this->makeBoss(false);
  auto& b = this->fight(TestFixture::T::secondWave);
  log::setSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boss"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("posOFFboss"), std::string::npos) << lines[0];
  this->hit(300);
  EXPECT_FLOAT_EQ(b.fillValue, 200) << "no fight: no hit counts";
  this->run(4);
  EXPECT_EQ(this->bus.posts, (std::vector<std::string>{"endingWave", "bossEnd"}));
}

}  // namespace
}  // namespace wd
