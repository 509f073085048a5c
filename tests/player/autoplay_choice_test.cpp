// Autoplay at the battle's start and on a zombie: one character picked, then play; the rating
// prompt answered with "later"; a tap that slips lands beside the zone and is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enemies/ctrl_zombie.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "player/autoplay.hpp"

namespace wd {
namespace {

// What the battle controller would receive, in order.
class ChoiceRecorder : public Component {
 public:
  WD_CLASS(ChoiceRecorder)
  std::vector<std::string> calls;
  // Buttons call these methods by the registered string, so each name must match the op given to
  // button() or ButtonCall.
  static void reflect(Reflect<ChoiceRecorder>& r) {
    r.op("selectChar", &ChoiceRecorder::selectChar)
        .op("comienzaJuego", &ChoiceRecorder::comienzaJuego)
        .op("rateButton", &ChoiceRecorder::rateButton)
        .op("atacaV1", &ChoiceRecorder::atacaV1);
  }
  void selectChar(int n) { calls.push_back("selectChar " + std::to_string(n)); }
  void comienzaJuego() { calls.push_back("comienzaJuego"); }
  void rateButton(int n) { calls.push_back("rateButton " + std::to_string(n)); }
  void atacaV1() { calls.push_back("atacaV1"); }
  // Counts calls that begin with the prefix: rfind with position 0 can match only at the start. So
  // "rateButton" counts every rating answer, while "rateButton 2" counts that one alone.
  [[nodiscard]] int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

class AutoPlayChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses<ChoiceRecorder>();
    world.createObject("Camera").addComponent<Camera>();
    recorder = &world.createObject("Ctrl").addComponent<ChoiceRecorder>();
    canvas = &world.createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  // Makes a canvas button whose click calls op on the recorder; arg matters only for ops that take
  // a number, which is what hasArg says.
  GameObject& button(const char* name, Vec2 at, const char* op, bool hasArg = false, int arg = 0) {
    GameObject& o = world.createObject(name, canvas);
    o.setLocalPosition(at);
    o.addComponent<UiImage>().size = {180, 120};
    o.addComponent<Button>().onClick = {ButtonCall{&recorder->gameObject(), "", op, hasArg, arg}};
    return o;
  }
  void run(double s) {
    for (double t = 0; t < s; t += 0.02) world.step(0.02f);
  }
  World world;
  ChoiceRecorder* recorder = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(AutoPlayChoice, PicksOneCharacterThenPressesPlayAndRatesLater) {
  std::vector<GameObject*> portraits;
  // The centres fall at x = -375, -125, 125 and 375. At 180 wide they leave gaps of 70, so a tap
  // belongs to one portrait only.
  for (int i = 0; i < 4; ++i)
    portraits.push_back(&button("Char", {static_cast<float>(i) * 250 - 375, 200}, "selectChar", true, i));
  GameObject& play = button("Play", {0, -100}, "comienzaJuego");
  // Three answers at x = -250, 0 and 250, numbered 1 to 3, low enough not to overlap the play
  // button.
  for (int i = 1; i <= 3; ++i) button("Rate", {static_cast<float>(i) * 250 - 500, -350}, "rateButton", true, i);
  AutoPlay& ap = AutoPlay::enable(world);
  // Without slips each press reaches its button, so the exact counts below hold.
  ap.missChance = 0;
  run(4);
  // These two must be fatal: they guarantee that the searches below find something, so neither
  // iterator is end() when they are compared.
  ASSERT_EQ(recorder->count("selectChar"), 1) << ::testing::PrintToString(recorder->calls);
  ASSERT_EQ(recorder->count("comienzaJuego"), 1) << ::testing::PrintToString(recorder->calls);
  EXPECT_EQ(recorder->count("rateButton"), 1);
  EXPECT_EQ(recorder->count("rateButton 2"), 1) << "later, never now or never";
  // The recorded text includes the character number, which may be any of the four, so the search
  // goes by prefix; the start call has no argument and is matched whole.
  const auto pick = std::find_if(recorder->calls.begin(), recorder->calls.end(),
                                 [](const std::string& c) { return c.rfind("selectChar", 0) == 0; });
  const auto start = std::find(recorder->calls.begin(), recorder->calls.end(), "comienzaJuego");
  EXPECT_LT(pick, start) << "play only after a character";

  // The choice shows again (a new battle): a new pick and a new play, once each.
  for (GameObject* p : portraits) p->setActive(false);
  play.setActive(false);
  // Autoplay needs frames in which the buttons are hidden to notice a new showing; switched off
  // and on between two steps, they would look as if they had never gone.
  run(0.1);
  for (GameObject* p : portraits) p->setActive(true);
  play.setActive(true);
  run(4);
  EXPECT_EQ(recorder->count("selectChar"), 2) << ::testing::PrintToString(recorder->calls);
  EXPECT_EQ(recorder->count("comienzaJuego"), 2);
}

TEST_F(AutoPlayChoice, ASlippedTapLandsBesideTheZoneAndIsTriedAgain) {
  struct Case {
    float missChance;
    bool hits, misses;
  };
  // At 0 each tap must hit, at 1 each must slip, and at 0.5 both must occur.
  for (const Case c : {Case{0.f, true, false}, Case{1.f, false, true}, Case{0.5f, true, true}}) {
    // A fresh world for each case starts the recorder and the tap counters at zero; the fixture's
    // world is not stepped here, but its SetUp has registered the recorder class.
    World w;
    w.createObject("Camera").addComponent<Camera>();
    auto& rec = w.createObject("Ctrl").addComponent<ChoiceRecorder>();
    GameObject& zone = w.createObject("ZonaV1");
    zone.setLocalPosition({-4.25f, 2.1f});
    zone.addComponent<Button>().onClick = {ButtonCall{&rec.gameObject(), "", "atacaV1"}};
    zone.getComponent<Button>()->size = {2.0f, 2.2f};
    auto& z = w.createObject("Z").addComponent<CtrlZombie>();
    z.tipeOfZombie = 0;
    z.onV1 = true;  // stands exposed: nothing here kills it
    AutoPlay& ap = AutoPlay::enable(w);
    ap.missChance = c.missChance;
    // 300 steps of 0.02 s make 6 s of play.
    for (int i = 0; i < 300; ++i) w.step(0.02f);
    // Keeps the sum below from holding trivially as 0 + 0 = 0, and gives the mixed case enough
    // taps to show both outcomes.
    EXPECT_GT(ap.taps, 5) << c.missChance;
    EXPECT_EQ(rec.count("atacaV1") > 0, c.hits) << c.missChance;
    EXPECT_EQ(ap.misses > 0, c.misses) << c.missChance;
    EXPECT_EQ(rec.count("atacaV1") + ap.misses, ap.taps) << "every tap either hits the zone or slips";
  }
}

}  // namespace
}  // namespace wd
