// The daily reward of the menu: when it is offered (the first one offline, then once a whole
// day by the time service's clock), opening the stage, the draw of the three prizes, the pick,
// the reveal and the payout, and the time manager's one request per run.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "core/settings/settings.hpp"
#include "menu/fecha.hpp"
#include "menu/temp_menu.hpp"
#include "menu/time_manager.hpp"
#include "menu_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/device/device.hpp"
#include "platform/net/http_client.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/pinned_zone.hpp"

namespace wd {
namespace {

// Answers every request with `result` once `polls` frames have asked.
class ScriptedHttpClient final : public net::HttpClient {
 public:
  net::HttpResult result;
  // Each request takes its own copy, so this must be set before the request is made. With 0 the
  // first done() is already true; with 300 the first 300 calls say no and the 301st says yes.
  int polls = 0;
  int requests = 0;
  std::string lastUrl;

  // The answer is copied in here, so a test that changes `result` later affects the next request
  // and leaves a running one alone.
  std::unique_ptr<net::HttpRequest> get(const net::HttpGet& request) override {
    ++requests;
    lastUrl = request.url;
    return std::make_unique<Request>(result, polls);
  }

 private:
  class Request final : public net::HttpRequest {
   public:
    Request(net::HttpResult r, int polls) : r_(std::move(r)), polls_(polls) {}
    // The decrement comes after the comparison and happens on every call, so asking is what moves
    // the request forward. The interface makes done() const, hence the mutable counter.
    bool done() const noexcept override { return polls_-- <= 0; }
    // Moves the result out, so it is good for one call.
    net::HttpResult take() override { return std::move(r_); }

   private:
    net::HttpResult r_;
    mutable int polls_;
  };
};

// A successful reply: ok flag set, status 200, the given body and an empty error text.
net::HttpResult answer(const std::string& body) { return net::HttpResult{true, 200, body, {}}; }

// Puts a scripted HTTP client, a fixed device clock and effect templates under the menu fixture. A
// test sets the stored state and `http.result`, adds the time manager, then starts the menu with
// startMenu() or offered(); the order matters because the request copies the result when it is
// made.
class DailyRewardTest : public test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Settings are global to the process, so the old ones are kept here and put back in TearDown.
    saved_ = currentSettings();
    Settings s = saved_;
    s.timeServiceUrl = "https://time.test";
    setCurrentSettings(s);
    net::HttpClient::install(&http);
    // Starts at the real time but stands still while the world steps, so dates can be compared for
    // exact equality. The pointer is shared with the device, which lets a test move the clock
    // after configure().
    clock = std::make_shared<device::FixedClock>(std::chrono::system_clock::now());
    device::Device d;
    d.dataFolder = dir;
    d.clock = clock;
    device::configure(d);
    // These keys are the values the three `efecto...` fields get in buildMenu. Each lambda
    // captures a pointer to a string literal, which stays valid after the loop.
    for (const char* fx : {"fx/hat", "fx/done", "fx/coins"})
      scenes.templates[fx] = [fx](World& w, GameObject* parent) { return &w.createObject(fx, parent); };
    world->setSceneSource(&scenes);
  }
  void TearDown() override {
    // The base teardown runs while the client, settings and device are still installed. The client
    // pointer must then be cleared, since `http` dies with this fixture.
    MenuFixture::TearDown();
    net::HttpClient::install(nullptr);
    setCurrentSettings(saved_);
    device::reset();
  }

  // Call it after setting `http.result` and `http.polls`, and before the menu starts if the menu
  // is to find an answer at its check.
  void addTimeManager() {
    GameObject& t = object("TimeManager", nullptr);
    t.addComponent<TimeManager>();
  }

  // The menu's reward objects as the scene lays them out.
  void buildMenu() {
    GameObject& m = object("Menu", nullptr);
    menu = &m.addComponent<TempMenu>();
    label("Value", &object("Coins", canvas));
    // The false argument creates the object inactive. The button, both notices and the stage begin
    // hidden, so a later active reading shows that the menu switched them on.
    object("RewardButton", canvas, false);
    object("Aviso", canvas, false);
    object("AvisoEn", canvas, false);
    GameObject& stage = object("Stage", canvas, false);
    for (const char* spot : {"L", "C", "R"}) {
      GameObject& s = object(spot, &stage);
      GameObject& prize = object("Prize", &s, false);
      prize.addComponent<Animator>();
      label("Value", &prize);
      object("Hat", &s);
      object("Pick", &s);
    }
    // Pairs of a TempMenu field and its value. Most values are paths to the objects built above;
    // the last three are keys into the scene templates. Renaming an object means changing its path
    // here and in the helpers below.
    const std::pair<const char*, const char*> wiring[] = {
        {"coins", "Canvas/Coins"},
        {"coinsTextValue", "Canvas/Coins/Value"},
        {"rewardButton", "Canvas/RewardButton"},
        {"panelAviso", "Canvas/Aviso"},
        {"panelAvisoEn", "Canvas/AvisoEn"},
        {"rewardStage", "Canvas/Stage"},
        {"rewardIzqValue", "Canvas/Stage/L/Prize/Value"},
        {"rewardCenValue", "Canvas/Stage/C/Prize/Value"},
        {"rewardDerValue", "Canvas/Stage/R/Prize/Value"},
        {"rewardIzquierda", "Canvas/Stage/L/Prize"},
        {"rewardCentro", "Canvas/Stage/C/Prize"},
        {"rewardDerecha", "Canvas/Stage/R/Prize"},
        {"sombreroI", "Canvas/Stage/L/Hat"},
        {"sombreroC", "Canvas/Stage/C/Hat"},
        {"sombreroD", "Canvas/Stage/R/Hat"},
        {"buttonIz", "Canvas/Stage/L/Pick"},
        {"buttonC", "Canvas/Stage/C/Pick"},
        {"buttonD", "Canvas/Stage/R/Pick"},
        {"efectoSombrero", "fx/hat"},
        {"efectoCompletada", "fx/done"},
        {"efectoMonedas", "fx/coins"},
    };
    for (auto [field, value] : wiring) setField(*menu, field, value);
  }
  void startMenu() {
    buildMenu();
    world->step(kFrame);
  }
  // Reads the object's own flag, not its parents', so a prize can count as active under a closed
  // stage. A missing path records a failure and returns false instead of dereferencing null.
  bool active(const std::string& path) {
    GameObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeSelf();
  }
  // Whether the menu offers a reward once its check has run (4 s after the start).
  bool offered() {
    // startMenu() already steps one frame, so the 4.0 s that follow end just past the check.
    startMenu();
    run(4.0);
    return active("Canvas/RewardButton");
  }
  // Reads the number the player sees rather than the menu's field, so tests can compare the two.
  // std::stoi throws if the label holds no number.
  int prizeAmount(const char* spot) {
    return std::stoi(world->find(std::string("Canvas/Stage/") + spot + "/Prize/Value")->getComponent<UiText>()->text);
  }
  bool animatorOn(const char* spot) {
    return world->find(std::string("Canvas/Stage/") + spot + "/Prize")->getComponent<Animator>()->enabled();
  }

  test::PinnedZone madrid;  // local time for a service's "Z" or offset
  ScriptedHttpClient http;
  std::shared_ptr<device::FixedClock> clock;
  test::LambdaScenes scenes;
  TempMenu* menu = nullptr;

 private:
  Settings saved_;
};

// Runs once per language with a failing request, so the date can come from nowhere but the
// device's clock.
TEST_F(DailyRewardTest, TheFirstRewardIsOfferedOfflineFourSecondsAfterTheStartInTheDevicesLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    http.result = net::HttpResult{false, 0, {}, "offline"};
    addTimeManager();
    startMenu();
    // Set after the menu's first frame and still expected to choose the notice, so the menu has to
    // read the language when it makes the offer, not at its start.
    juego().languageDetected = language;
    // 3.9 s plus the starting frame stays below the 4 s check; the next 0.2 s crosses it.
    run(3.9);
    EXPECT_FALSE(active("Canvas/RewardButton"));
    run(0.2);
    EXPECT_TRUE(active("Canvas/RewardButton"));
    EXPECT_EQ(active("Canvas/Aviso"), language == 0);
    EXPECT_EQ(active("Canvas/AvisoEn"), language == 1);
    // Dated by the device's clock; the last reward one day earlier.
    const auto hoy = leeFecha(menu->fechaDeHoy);
    const auto ultimo = leeFecha(menu->fechaUltimoReward);
    ASSERT_TRUE(hoy && ultimo);
    // 86400 is one day in seconds, the smallest gap that counts as due, so a first reward passes
    // the same test as later ones.
    EXPECT_EQ(hoy->seconds() - ultimo->seconds(), 86400);
    EXPECT_EQ(escribeFecha(*hoy), escribeFecha(Fecha::fromLocal(device::localTime(clock->now()))));
    EXPECT_FALSE(TimeManager::timeManager->internetConection);
    // The next round builds the same names again, so the old objects must be gone first. flush()
    // completes the destruction before the new canvas is made and handed back to the fixture's
    // pointer.
    for (const char* o : {"Menu", "Canvas", "TimeManager"}) world->destroy(*world->find(o));
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

// Each row gives the server's answer, the stored date and whether a reward is due. With
// firstReward off, a failed or unreadable answer gives no offer; there is no falling back to the
// device's clock.
TEST_F(DailyRewardTest, AfterTheFirstARewardIsDueOnceAWholeDayHasPassedByTheServersClock) {
  struct Case {
    const char* what;
    net::HttpResult server;
    const char* stored;
    bool offered;
  };
  // Plain dates are day first and read as local time. Answers with a zone are converted: 18:00:00Z
  // in December is 19:00 in Madrid, exactly 86400 s after the stored 01/12 19:00, so due;
  // 17:59:59Z gives 86399 s, so not. 13:00 at -05:00 is the same instant as 18:00Z.
  const Case cases[] = {
      {"one second short of a day", answer("02/12/2026 17:59:59"), "01/12/2026 18:00:00", false},
      {"one full day", answer("02/12/2026 18:00:00"), "01/12/2026 18:00:00", true},
      {"a month", answer("01/01/2027 09:00:00\n"), "01/12/2026 18:00:00", true},
      {"server behind the stored date", answer("30/11/2026 18:00:00"), "01/12/2026 18:00:00", false},
      {"garbage answer", answer("<html>nope</html>"), "01/12/2026 18:00:00", false},
      {"empty answer", answer(""), "01/12/2026 18:00:00", false},
      {"month first", answer("12/31/2026 18:00:00"), "01/12/2026 18:00:00", false},
      {"no answer", net::HttpResult{false, 503, {}, "HTTP status 503"}, "01/12/2026 18:00:00", false},
      {"unreadable stored date", answer("02/12/2026 18:00:00"), "yesterday", false},
      // Any shape the culture reads, from the service or in a save from another installation.
      {"ISO 8601 in UTC, a day later in Madrid", answer("2026-12-02T18:00:00Z"), "01/12/2026 19:00:00", true},
      {"ISO 8601 in UTC, a second short", answer("2026-12-02T17:59:59Z"), "01/12/2026 19:00:00", false},
      {"an offset", answer("2026-12-02T13:00:00-05:00"), "01/12/2026 19:00:00", true},
      {"no T, no seconds", answer("2026-12-02 18:00"), "01/12/2026 18:00:00", true},
      {"the 12-hour clock", answer("2/12/2026 6:00:00 p. m."), "01/12/2026 18:00:00", true},
      {"a two-digit year with dashes", answer("02-12-26 18:00:00"), "01/12/2026 18:00:00", true},
      {"a date alone", answer("03/12/2026"), "01/12/2026 18:00:00", true},
      {"a byte-order mark",
       answer("\xEF\xBB\xBF"
              "02/12/2026 18:00:00"),
       "01/12/2026 18:00:00", true},
      {"a stored ISO date", answer("02/12/2026 19:00:00"), "2026-12-01T18:00:00Z", true},
      {"a stored date alone", answer("02/12/2026 00:00:00"), "1/12/2026", true},
      {"24:00 is no time", answer("02/12/2026 24:00:00"), "01/12/2026 18:00:00", false},
      // A stored date ahead of today: up to a day waits, more than a day is a reward due.
      {"stored date half a day ahead", answer("01/12/2026 06:00:00"), "01/12/2026 18:00:00", false},
      {"stored date a day and a second ahead", answer("30/11/2026 17:59:59"), "01/12/2026 18:00:00", true},
      {"stored date at the end of the calendar", answer("05/12/2026 10:00:00"), "31/12/9999 23:59:59", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    juego().firstReward = false;
    juego().fechaUltimoReward = c.stored;
    // Must come before addTimeManager(), as the manager's request copies the result it will
    // return.
    http.result = c.server;
    addTimeManager();
    EXPECT_EQ(offered(), c.offered);
    EXPECT_EQ(active("Canvas/Aviso"), c.offered) << "the notice goes with the button";
    EXPECT_EQ(juego().fechaUltimoReward, c.stored) << "deciding changes nothing stored";
    for (const char* o : {"Menu", "Canvas", "TimeManager"}) world->destroy(*world->find(o));
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

TEST_F(DailyRewardTest, AMenuThatChecksBeforeTheAnswerArrivesOffersNothingAndTheNextOneDecidesAgain) {
  juego().firstReward = false;
  juego().fechaUltimoReward = "01/12/2026 18:00:00";
  http.result = answer("05/12/2026 10:00:00");
  // One poll per frame at 60 frames a second makes 300 polls. The check at 4 s therefore finds the
  // request still open, and the 1.5 s run below takes it past the answer.
  http.polls = 60 * 5;  // the answer takes 5 s
  addTimeManager();
  EXPECT_FALSE(offered());
  EXPECT_TRUE(TimeManager::timeManager->waiting());
  run(1.5);
  EXPECT_EQ(TimeManager::timeManager->dateFromServer(), "05/12/2026 10:00:00");
  // The time manager stays, and with it the answer. The canvas stays too, so the next buildMenu()
  // adds a second set of children; the first button was never shown, so finding it active
  // afterwards is the new menu's work.
  world->destroy(*world->find("Menu"));
  world->flush();
  EXPECT_TRUE(offered()) << "the menu's next start reads the answer that has come";
  EXPECT_EQ(http.requests, 1) << "one request per run";
  // The request address is the configured service URL followed by the script's name.
  EXPECT_EQ(http.lastUrl, "https://time.test/TimerForGames.php");
}

// The first manager makes the request and survives scene loads; a later copy has to remove itself
// without asking again or replacing the static pointer.
TEST_F(DailyRewardTest, TheTimeManagerIsOnePerRunAndKeepsItsLastGoodAnswer) {
  http.result = answer("05/12/2026 10:00:00");
  addTimeManager();
  world->step(kFrame);
  world->step(kFrame);
  TimeManager* first = TimeManager::timeManager;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->internetConection);
  EXPECT_TRUE(first->gameObject().survivesLoad());
  addTimeManager();  // a second copy, as a later scene load would bring
  world->step(kFrame);
  // The duplicate leaves the world at the flush, so the components are counted after it.
  world->flush();
  EXPECT_EQ(TimeManager::timeManager, first);
  int live = 0;
  for (Component* c : world->allComponents()) live += dynamic_cast<TimeManager*>(c) != nullptr;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(http.requests, 1);
  // A failed request leaves the good answer alone.
  http.result = net::HttpResult{false, 0, {}, "Timeout was reached"};
  // Starting the routine again by name makes no new request, so the count stays at 1 and the date
  // already read is kept.
  first->startRoutine("getTime");
  world->step(kFrame);
  EXPECT_EQ(http.requests, 1) << "asked once per run, however often it is started";
  EXPECT_EQ(first->dateFromServer(), "05/12/2026 10:00:00");
}

// Date and flag reach the save when the stage opens, so quitting before the pick does not bring
// the offer back on the next start.
TEST_F(DailyRewardTest, OpeningTheStageRecordsTheDateAndSavesBeforeAnyPick) {
  http.result = answer("05/12/2026 10:00:00");
  addTimeManager();
  ASSERT_TRUE(offered());  // the first reward
  const std::string hoy = menu->fechaDeHoy;
  menu->abreReward();
  EXPECT_TRUE(active("Canvas/Stage"));
  EXPECT_FALSE(active("Canvas/RewardButton"));
  EXPECT_FALSE(active("Canvas/Aviso"));
  EXPECT_FALSE(juego().firstReward);
  EXPECT_EQ(juego().fechaUltimoReward, hoy);
  // Reads the record back from the save, whereas juego() above is the state in memory; both must
  // agree.
  const save::GameRecord saved = savedGame();
  EXPECT_FALSE(saved.firstReward);
  EXPECT_EQ(saved.fechaUltimoReward, hoy);
  EXPECT_EQ(saved.coinsState, 0) << "nothing is paid before a pick";
}

TEST_F(DailyRewardTest, TheServersDateIsStoredWithoutItsSurroundingBlanks) {
  juego().firstReward = false;
  juego().fechaUltimoReward = "01/12/2026 18:00:00";
  // The trailing line break must neither stop the date from being read nor end up in the save.
  http.result = answer("05/12/2026 10:00:00\r\n");
  addTimeManager();
  ASSERT_TRUE(offered());
  menu->abreReward();
  EXPECT_EQ(savedGame().fechaUltimoReward, "05/12/2026 10:00:00");
}

TEST_F(DailyRewardTest, TheDateIsStoredInTheGamesOwnShapeWhateverShapeTheServiceSent) {
  juego().firstReward = false;
  juego().fechaUltimoReward = "01/12/2026 18:00:00";
  // 09:30 UTC is 10:30 in Madrid in December. The quarter second is dropped, since the stored
  // shape ends at whole seconds.
  http.result = answer("2026-12-05T09:30:00.25Z");
  addTimeManager();
  ASSERT_TRUE(offered());
  menu->abreReward();
  EXPECT_EQ(savedGame().fechaUltimoReward, "05/12/2026 10:30:00") << "Madrid's time of that instant";
}

// A service that once answered 31/12/9999, or a phone clock far ahead at the first reward,
// left a stored date that would hold the reward back until then: it is due, and opening it
// stores today, after which the day counts from today again.
TEST_F(DailyRewardTest, AStoredDateFarAheadNoLongerHoldsTheRewardBackAndTheOpeningStoresToday) {
  struct Case {
    const char* what;
    bool first;  // the date comes from the first reward on a phone whose clock is far ahead
    const char* stored;
  };
  for (const Case& c :
       {Case{"a service's 31/12/9999", false, "31/12/9999 23:59:59"}, Case{"a phone clock years ahead", true, ""}}) {
    SCOPED_TRACE(c.what);
    juego().firstReward = c.first;
    juego().fechaUltimoReward = c.stored;
    // Writes the starting state to the save, so the later savedGame() checks compare against a
    // known record.
    juego().Guardar();
    const auto realNow = clock->now();
    if (c.first) {
      // 24 * 365 * 3 hours is 1095 days, which clears the 1000-day bound checked below. The
      // request fails on purpose so that this clock dates the reward.
      clock->advance(std::chrono::hours(24 * 365 * 3));
      http.result = net::HttpResult{false, 0, {}, "offline"};
      addTimeManager();
      ASSERT_TRUE(offered());
      menu->abreReward();
      clock->set(realNow);
      world->destroy(*world->find("Menu"));
      // A manager asks once per run, so the old one has to go before a new one can fetch the next
      // answer.
      world->destroy(*world->find("TimeManager"));
      world->flush();
      const auto stored = leeFecha(savedGame().fechaUltimoReward);
      ASSERT_TRUE(stored);
      ASSERT_GT(diasEntre(Fecha::fromLocal(device::localTime(realNow)), *stored), 1000) << "dated by the phone's clock";
      juego().firstReward = false;
    }
    http.result = answer("05/12/2026 10:00:00");
    addTimeManager();
    EXPECT_TRUE(offered());
    menu->abreReward();
    EXPECT_EQ(savedGame().fechaUltimoReward, "05/12/2026 10:00:00");
    // From now on the day counts from the stored today.
    for (auto [server, due] : {std::pair{"06/12/2026 09:59:59", false}, std::pair{"06/12/2026 10:00:00", true}}) {
      world->destroy(*world->find("Menu"));
      world->destroy(*world->find("TimeManager"));
      world->flush();
      http.result = answer(server);
      addTimeManager();
      EXPECT_EQ(offered(), due) << server;
    }
    for (const char* o : {"Menu", "Canvas", "TimeManager"}) world->destroy(*world->find(o));
    world->flush();
    // Leaves no manager recorded when the next case adds its own.
    TimeManager::timeManager = nullptr;
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

// The date is saved first so that the file has something to lose. Opening with an unreadable today
// must stop before it shows the stage or overwrites that date.
TEST_F(DailyRewardTest, WithoutADateTheStageStaysClosedAndTheStoredDateIsKept) {
  juego().firstReward = false;
  juego().fechaUltimoReward = "01/12/2026 18:00:00";
  juego().Guardar();
  startMenu();
  menu->fechaDeHoy = "not a date";
  menu->abreReward();
  EXPECT_FALSE(active("Canvas/Stage"));
  EXPECT_EQ(savedGame().fechaUltimoReward, "01/12/2026 18:00:00");
}

TEST_F(DailyRewardTest, ThePrizesAlwaysHoldFiftyOneHundredAndTwoHundredByTheDrawTable) {
  startMenu();
  // Rows are left, centre, right. Each is the one before shifted by one place, so three of the six
  // possible orders are allowed.
  const std::set<std::array<int, 3>> table = {{200, 50, 100}, {50, 100, 200}, {100, 200, 50}};
  std::set<std::array<int, 3>> seen;
  // If the three rows are equally likely, the chance that 60 draws miss one is about 3 * (2/3)^60,
  // below one in a billion, so the check for every row does not fail by luck.
  for (int i = 0; i < 60; ++i) {
    menu->actualizaReward();
    const std::array<int, 3> fields{menu->rewardIzq, menu->rewardCen, menu->rewardDer};
    EXPECT_EQ(table.count(fields), 1u) << fields[0] << " " << fields[1] << " " << fields[2];
    // The labels must show the same amounts as the fields, or the player would be paid something
    // other than the prize revealed.
    EXPECT_EQ(fields, (std::array<int, 3>{prizeAmount("L"), prizeAmount("C"), prizeAmount("R")}));
    seen.insert(fields);
  }
  EXPECT_EQ(seen, table) << "every arrangement comes up";
}

// Follows the pick along its timeline: hats and buttons go at once, prizes show by the next frame,
// the other two are gone by 3 s, the coins arrive by 4 s and the stage closes within 5 s more.
TEST_F(DailyRewardTest, APickRevealsThePrizesThenPaysItsAmountAndSavesAndTheStageCloses) {
  const char* spots[] = {"L", "C", "R"};
  // Plain functions: member-function pointers trip a false alignment report under the sanitizer.
  void (*const picks[])(TempMenu&) = {[](TempMenu& m) { m.eligeIzquierda(); }, [](TempMenu& m) { m.eligeCentro(); },
                                      [](TempMenu& m) { m.eligeDerecha(); }};
  for (int chosen = 0; chosen < 3; ++chosen) {
    SCOPED_TRACE(chosen);
    // Set before the menu starts, so the balance is known: a prize of 200 must end at 1200 in
    // memory, in the save and on the label.
    juego().coinsState = 1000;
    startMenu();
    // Opens the stage directly, skipping abreReward(), so this test needs no date or time manager.
    world->find("Canvas/Stage")->setActive(true);
    menu->actualizaReward();
    // Read before the pick, while the prize is still hidden, so the payout is checked against what
    // was drawn.
    const int amount = prizeAmount(spots[chosen]);
    picks[chosen](*menu);
    EXPECT_EQ(menu->rewardFinal, amount);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(active(std::string("Canvas/Stage/") + spots[i] + "/Hat"));
      EXPECT_FALSE(active(std::string("Canvas/Stage/") + spots[i] + "/Pick"));
    }
    world->step(kFrame);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(active(std::string("Canvas/Stage/") + spots[i] + "/Prize"));
      EXPECT_EQ(animatorOn(spots[i]), i == chosen) << "only the chosen prize moves";
    }
    run(3.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(active(std::string("Canvas/Stage/") + spots[i] + "/Prize"), i == chosen);
    EXPECT_EQ(juego().coinsState, 1000) << "not yet paid";
    run(1.0);
    EXPECT_EQ(juego().coinsState, 1000 + amount);
    EXPECT_EQ(savedGame().coinsState, 1000 + amount);
    EXPECT_EQ(world->find("Canvas/Coins/Value")->getComponent<UiText>()->text, std::to_string(1000 + amount));
    EXPECT_TRUE(active("Canvas/Stage"));
    run(5.0);
    EXPECT_FALSE(active("Canvas/Stage"));
    world->destroy(*world->find("Menu"));
    world->destroy(*world->find("Canvas"));
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

// The payout must add to the balance held at that moment, not to the one the menu read at its
// start. With a centre prize of 100 the result is 2100; adding to the old balance would give 5100
// and hand back the coins spent.
TEST_F(DailyRewardTest, ThePayoutAddsToTheStoredBalanceEvenWhenTheShopSpentCoinsMeanwhile) {
  juego().coinsState = 5000;
  startMenu();
  juego().coinsState = 2000;  // the shop spent 3000 after the menu showed its balance
  menu->actualizaReward();
  const int amount = menu->rewardCen;
  menu->eligeCentro();
  // Just past the 4 s at which the prize is paid.
  run(4.1);
  EXPECT_EQ(juego().coinsState, 2000 + amount);
  EXPECT_EQ(savedGame().coinsState, 2000 + amount);
}

}  // namespace
}  // namespace wd
