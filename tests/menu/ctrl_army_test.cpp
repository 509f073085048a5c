/*
 * Exercises the shop controller on a small panel built by hand, with its fields wired by name and
 * its purchases made through named operations. `ShopTest` builds the rows, `kLadders` holds the
 * expected prices and labels, and each purchase is checked in the live state, in the save file and
 * on the labels. The controller takes the balance when the panel opens, so a test sets the state
 * first and calls `buildShop()` afterwards. Tests that build several shops destroy the panel and
 * flush the world in between, since lookups go by path.
 */
#include "menu/ctrl_army.hpp"

#include <array>

#include <nlohmann/json.hpp>

#include "core/bus/notification_center.hpp"
#include "menu_fixture.hpp"

namespace wd {
namespace {

// Listens for "compruebaQuests" the way the menu does and notes what it saw then.
class ShopCloseWatcher : public Component {
 public:
  WD_CLASS(ShopCloseWatcher)
  Ref<GameObject> shop;
  Ref<UiText> mainCoins;
  int calls = 0;
  // These fields freeze what was visible at the moment of the call, because by the time the test
  // can look, the shop has finished closing.
  bool shopWasActive = false;
  std::string mainCoinsThen;
  // The notification arrives as an operation looked up by name, so the name registered here must
  // equal the one the test subscribes to.
  static void reflect(Reflect<ShopCloseWatcher>& r) { r.op("compruebaQuests", &ShopCloseWatcher::compruebaQuests); }
  void compruebaQuests() {
    ++calls;
    shopWasActive = shop.get() && shop.get()->activeSelf();
    mainCoinsThen = mainCoins.get() ? mainCoins.get()->text : "";
  }
};

// The expected course of one power-up from locked (level 0) to the top (level 5). `prices[i]` and
// `labels[i]` are what the row shows at level i + 1: the bird unlocks for 100, then shows 1000 at
// level 1 and 3000 at level 4.
struct Ladder {
  const char* stem;  // field stem as it leads a name
  const char* Stem;  // as it follows one
  int EstadoJuego::*level;
  int unlockPrice;
  const char* unlockLabel;
  std::array<int, 4> prices;
  std::array<const char*, 4> labels;
};

// Upgrade labels have a dot for the thousands ("1.500") while unlock labels have none ("1000").
// The dearest ladder, Dozor's, adds up to 1000 + 2000 + 3000 + 4000 + 5000 = 15000.
const std::array<Ladder, 6> kLadders = {{
    {"bird",
     "Bird",
     &EstadoJuego::birdState,
     100,
     "100",
     {1000, 1500, 2000, 3000},
     {"1.000", "1.500", "2.000", "3.000"}},
    {"gatling",
     "Gatling",
     &EstadoJuego::gatlingState,
     500,
     "500",
     {1000, 1500, 2000, 2500},
     {"1.000", "1.500", "2.000", "2.500"}},
    {"shield",
     "Shield",
     &EstadoJuego::shieldState,
     800,
     "800",
     {1000, 1500, 2000, 2500},
     {"1.000", "1.500", "2.000", "2.500"}},
    {"tnt", "Tnt", &EstadoJuego::tntState, 800, "800", {1000, 1500, 2000, 2500}, {"1.000", "1.500", "2.000", "2.500"}},
    {"tormenta",
     "Tormenta",
     &EstadoJuego::tormentaState,
     1000,
     "1000",
     {1500, 2000, 2500, 3000},
     {"1.500", "2.000", "2.500", "3.000"}},
    {"dozor",
     "Dozor",
     &EstadoJuego::dozorState,
     1000,
     "1000",
     {2000, 3000, 4000, 5000},
     {"2.000", "3.000", "4.000", "5.000"}},
}};
// Bar fill at levels 1 to 4. Level 5 is not in the table; the ladder test expects a full bar
// there.
constexpr std::array<float, 4> kFills = {0.f, 0.253f, 0.486f, 0.723f};

class ShopTest : public test::MenuFixture {
 protected:
  // The shop panel as the scene lays it out: a row per power-up plus the lives row.
  void buildShop(bool open = true) {
    // Created inactive so that all fields are wired before the panel first opens.
    panel = &object("Shop", canvas, false);
    army = &panel->addComponent<CtrlArmy>();
    label("Coins", panel);
    label("MainCoins", canvas);
    object("Help", panel, false);
    object("HelpEn", panel, false);
    GameObject& list = object("List", panel);
    // Starts away from the top, so a value of 1 after opening proves that the shop moved the list.
    list.addComponent<ScrollBar>().value = 0.3f;
    GameObject& lives = object("Lives", &list);
    label("Price", &lives);
    object("Coin", &lives);
    object("Bar", &lives).addComponent<UiImage>();
    buyButton(lives);
    setField(*army, "coinsTextValue", "Canvas/Shop/Coins");
    setField(*army, "mainCoinText", "Canvas/MainCoins");
    setField(*army, "panelAyuda", "Canvas/Shop/Help");
    setField(*army, "panelAyudaEn", "Canvas/Shop/HelpEn");
    setField(*army, "miScroll", "Canvas/Shop/List");
    setField(*army, "livesUpgradePrice", "Canvas/Shop/List/Lives/Price");
    setField(*army, "baseMoneyLives", "Canvas/Shop/List/Lives/Coin");
    setField(*army, "fillBarLives", "Canvas/Shop/List/Lives/Bar");
    for (const Ladder& l : kLadders) {
      GameObject& row = object(l.Stem, &list);
      label("UnlockPrice", &row);
      object("Lock", &row);
      GameObject& group = object("Group", &row);
      label("Price", &group);
      object("Coin", &group);
      object("Bar", &group).addComponent<UiImage>();
      buyButton(row);
      // Field names are put together from the two stems, for example "birdUnlockPrice" but
      // "candadoBird", so a new ladder entry works only if the controller's fields follow the same
      // pattern.
      const std::string at = std::string("Canvas/Shop/List/") + l.Stem + "/";
      setField(*army, std::string(l.stem) + "UnlockPrice", at + "UnlockPrice");
      setField(*army, std::string(l.stem) + "UpgradePrice", at + "Group/Price");
      setField(*army, std::string("candado") + l.Stem, at + "Lock");
      setField(*army, std::string("grupoMejora") + l.Stem, at + "Group");
      setField(*army, std::string("baseMoney") + l.Stem, at + "Group/Coin");
      setField(*army, std::string("fillBar") + l.Stem, at + "Group/Bar");
    }
    if (open) openShop();
  }
  // The button sits in the row itself and not in "Group", which is inactive while the power-up is
  // locked; the unlock needs a visible button too.
  void buyButton(GameObject& row) {
    GameObject& buy = object("Buy", &row);
    buy.addComponent<UiImage>();
    label("Label", &buy);
  }
  // Whether a row's Buy button is drawn in full colour (not greyed out).
  bool buyLit(const std::string& row) {
    // Reads the tint of the button and of its caption separately and expects them to agree, so a
    // row that is only half greyed out fails.
    const GameObject& buy = at("Canvas/Shop/List/" + row + "/Buy");
    const bool face = buy.getComponent<UiImage>()->color.r > 0.9f;
    const bool caption = buy.findChild("Label")->getComponent<UiText>()->color.b > 0.8f &&
                         buy.findChild("Label")->getComponent<UiText>()->color.r > 0.9f;
    EXPECT_EQ(face, caption) << row << ": the button and its caption disagree";
    return face;
  }
  // Activation and one frame together let the controller refresh. The same pair serves for
  // reopening, which is how a test makes the shop notice state changed behind its back.
  void openShop() {
    panel->setActive(true);
    world->step(kFrame);
  }
  GameObject& at(const std::string& path) {
    GameObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  UiText& text(const std::string& path) { return *at(path).getComponent<UiText>(); }
  float fill(const std::string& path) { return at(path).getComponent<UiImage>()->fillAmount; }
  int intField(const std::string& name) { return getField(*army, name).get<int>(); }
  // Asserts only that the operation could be called. A refused purchase passes as well, so each
  // test must check the balance or the level itself.
  void buy(const std::string& op) { ASSERT_TRUE(army->call(Name(op))) << op; }

  GameObject* panel = nullptr;
  CtrlArmy* army = nullptr;
};

TEST_F(ShopTest, BuyButtonsThePlayerCannotPayForAreGreyedOutAndFollowTheBalance) {
  // 900 pays for the unlocks up to 800 and not for those at 1000, which puts lit and grey rows
  // side by side.
  juego().coinsState = 900;
  buildShop();
  // Lives 5.000, bird 100, gatling 500, shield 800, TNT 800, storm 1.000, Dozor 1.000.
  const std::pair<const char*, bool> before[] = {{"Lives", false}, {"Bird", true}, {"Gatling", true},
                                                 {"Shield", true}, {"Tnt", true},  {"Tormenta", false},
                                                 {"Dozor", false}};
  for (auto [row, lit] : before) EXPECT_EQ(buyLit(row), lit) << row;
  // The TNT costs 800 and leaves 100, so the gatling and the shield must turn grey although
  // neither row was touched. The bird, at exactly 100, stays lit.
  buy("upgradeTnt");  // 100 left; the TNT's next level costs 1.000
  const std::pair<const char*, bool> after[] = {{"Bird", true}, {"Gatling", false}, {"Shield", false}, {"Tnt", false}};
  for (auto [row, lit] : after) EXPECT_EQ(buyLit(row), lit) << row;
  // A greyed button still answers: the refusal shakes the price and nothing is bought.
  buy("upgradeGatling");
  EXPECT_EQ(juego().gatlingState, 0);
  EXPECT_EQ(juego().coinsState, 100);
}

TEST_F(ShopTest, ARowAtItsTopIsGreyedOutWhateverTheBalance) {
  juego().coinsState = 1000000;
  // The tops differ: 5 for a power-up, 4 for the lives. Dozor, still locked, is the control that
  // shows the balance is not what greys the others.
  juego().birdState = 5;
  juego().livesState = 4;
  buildShop();
  EXPECT_FALSE(buyLit("Bird"));
  EXPECT_FALSE(buyLit("Lives"));
  EXPECT_TRUE(buyLit("Dozor"));
}

TEST_F(ShopTest, EveryPowerUpClimbsItsLadderFromLockedToTheTop) {
  for (const Ladder& l : kLadders) {
    SCOPED_TRACE(l.Stem);
    juego().coinsState = 100000;
    buildShop();
    const std::string row = std::string("Canvas/Shop/List/") + l.Stem + "/";
    EXPECT_TRUE(at(row + "Lock").activeSelf());
    EXPECT_FALSE(at(row + "Group").activeSelf());
    EXPECT_EQ(text(row + "UnlockPrice").text, l.unlockLabel);
    EXPECT_EQ(intField(std::string("priceUnlock") + l.Stem), l.unlockPrice);

    int coins = 100000;
    const std::string op = std::string("upgrade") + l.Stem;
    for (int level = 0; level < 5; ++level) {
      SCOPED_TRACE(level);
      // At level 0 the purchase is the unlock; from then on level n pays `prices[n - 1]`, so the
      // step from level 1 to 2 costs the first entry.
      const int price = level == 0 ? l.unlockPrice : l.prices[static_cast<size_t>(level - 1)];
      buy(op);
      coins -= price;
      EXPECT_EQ(juego().*l.level, level + 1);
      EXPECT_EQ(juego().coinsState, coins);
      EXPECT_EQ(army->coinsStateShop, coins);
      EXPECT_EQ(text("Canvas/Shop/Coins").text, std::to_string(coins));
      EXPECT_EQ(savedGame().coinsState, coins) << "every purchase is saved";
      EXPECT_EQ(intField(std::string(l.stem) + "State"), level + 1);
      EXPECT_FALSE(at(row + "Lock").activeSelf());
      EXPECT_TRUE(at(row + "Group").activeSelf());
      // After the purchase the row stands at `level + 1` and must show the next price, which is
      // entry `level`. The last purchase has no next entry and is checked after the loop.
      if (level + 1 < 5) {
        const auto i = static_cast<size_t>(level);
        EXPECT_EQ(text(row + "Group/Price").text, l.labels[i]);
        EXPECT_EQ(intField(std::string(l.stem) + "UpgradePriceValue"), l.prices[i]);
        EXPECT_FLOAT_EQ(fill(row + "Group/Bar"), kFills[i]);
        EXPECT_TRUE(at(row + "Group/Coin").activeSelf());
      }
    }
    EXPECT_EQ(text(row + "Group/Price").text, "");
    EXPECT_EQ(intField(std::string(l.stem) + "UpgradePriceValue"), CtrlArmy::kSentinelPrice);
    EXPECT_FLOAT_EQ(fill(row + "Group/Bar"), 1.f);
    EXPECT_FALSE(at(row + "Group/Coin").activeSelf());

    // Nothing is left to sell at the top, even with the sentinel price in hand.
    juego().coinsState = 2 * CtrlArmy::kSentinelPrice;
    // The controller keeps its own copy of the balance, so the shop is closed and opened again to
    // make it take the new one.
    panel->setActive(false);
    openShop();
    // The balance is twice the sentinel price, so only a check of the level, not of the price, can
    // refuse this purchase.
    buy(op);
    EXPECT_EQ(juego().*l.level, 5);
    EXPECT_EQ(juego().coinsState, 2 * CtrlArmy::kSentinelPrice);

    // Destroyed and flushed before the next ladder, otherwise two panels would answer to
    // "Canvas/Shop".
    world->destroy(*panel);
    world->flush();
    juego().*l.level = 0;
  }
}

TEST_F(ShopTest, LivesGoFromTwoToFourAndTheThirdUnlocksItsQuest) {
  // Exactly the two prices, 5000 + 10000, so the second purchase also tests the case where the
  // balance equals the price.
  juego().coinsState = 15000;
  // Neither of these quests concerns lives, which shows that the flag is set without regard to the
  // active slots.
  quest().currentQuestPoint1 = 7;
  quest().currentQuestPoint2 = 8;
  buildShop();
  EXPECT_EQ(text("Canvas/Shop/List/Lives/Price").text, "5.000");
  EXPECT_EQ(army->livesUpgradePriceValue, 5000);
  EXPECT_FLOAT_EQ(fill("Canvas/Shop/List/Lives/Bar"), 0.f);

  buy("upgradeLives");
  EXPECT_EQ(juego().livesState, 3);
  EXPECT_EQ(savedGame().livesState, 3);
  EXPECT_TRUE(quest().terceraVidaUnlock) << "whatever the active quests";
  EXPECT_TRUE(savedQuest().terceraVidaUnlock);
  EXPECT_EQ(text("Canvas/Shop/List/Lives/Price").text, "10.000");
  EXPECT_FLOAT_EQ(fill("Canvas/Shop/List/Lives/Bar"), 0.5f);

  // Cleared and saved by hand, so that if the second purchase set it again, both memory and file
  // would show it.
  quest().terceraVidaUnlock = false;
  quest().Guardar();
  buy("upgradeLives");
  EXPECT_EQ(juego().livesState, 4);
  EXPECT_EQ(juego().coinsState, 0) << "exactly the price leaves nothing";
  EXPECT_FALSE(quest().terceraVidaUnlock) << "the fourth life does not touch the flag";
  EXPECT_FALSE(savedQuest().terceraVidaUnlock);
  EXPECT_EQ(text("Canvas/Shop/List/Lives/Price").text, "");
  EXPECT_EQ(army->livesUpgradePriceValue, CtrlArmy::kSentinelPrice);
  EXPECT_FALSE(at("Canvas/Shop/List/Lives/Coin").activeSelf());
  EXPECT_FLOAT_EQ(fill("Canvas/Shop/List/Lives/Bar"), 1.f);
}

TEST_F(ShopTest, OneCoinShortIsRefusedWithARedShakeAndNothingSaved) {
  struct Case {
    const char* op;
    int level;
    int price;
    const char* label;
  };
  const Case cases[] = {
      {"upgradeGatling", 0, 500, "Canvas/Shop/List/Gatling/UnlockPrice"},
      {"upgradeGatling", 2, 1500, "Canvas/Shop/List/Gatling/Group/Price"},
      {"upgradeLives", 2, 5000, "Canvas/Shop/List/Lives/Price"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + std::string(" level ") + std::to_string(c.level));
    // This sets the gatling for the lives case too, where it has no effect: lives start at 2, the
    // level that case needs.
    juego().gatlingState = c.level;
    juego().coinsState = c.price - 1;
    // Saved before the attempt so that the file matches memory; comparing the whole record
    // afterwards then catches any write that changed something.
    juego().Guardar();
    buildShop();
    const save::GameRecord before = savedGame();
    UiText& priceLabel = text(c.label);
    const Vec2 home = priceLabel.gameObject().position();

    buy(c.op);
    EXPECT_EQ(juego().coinsState, c.price - 1);
    EXPECT_EQ(juego().gatlingState, c.level);
    EXPECT_EQ(juego().livesState, 2);
    EXPECT_EQ(savedGame(), before);
    EXPECT_EQ(priceLabel.color, (gfx::Color{1, 0, 0, 1}));
    // No frame has passed since the call, so the first jump of the shake must happen inside the
    // purchase itself.
    EXPECT_NE(priceLabel.gameObject().position().y, home.y) << "the label jumps";

    run(0.5);
    EXPECT_EQ(priceLabel.color, (gfx::Color{1, 1, 1, 1}));
    EXPECT_NEAR(priceLabel.gameObject().position().y, home.y, 1e-3);
    EXPECT_NEAR(priceLabel.gameObject().position().x, home.x, 1e-3);

    world->destroy(*panel);
    world->flush();
  }
}

TEST_F(ShopTest, OverlappingShakesAndAClosedShopLeaveTheLabelWhereItWas) {
  juego().coinsState = 10;
  buildShop();
  UiText& priceLabel = text("Canvas/Shop/List/Dozor/UnlockPrice");
  const Vec2 home = priceLabel.gameObject().position();
  buy("upgradeDozor");
  // The second refusal arrives while the label is still displaced. If that position were taken as
  // the label's home, it would come to rest in the wrong place.
  run(0.05);
  buy("upgradeDozor");
  run(0.6);
  EXPECT_NEAR(priceLabel.gameObject().position().y, home.y, 1e-3);
  EXPECT_EQ(priceLabel.color, (gfx::Color{1, 1, 1, 1}));

  buy("upgradeDozor");
  run(0.15);
  // Closing in mid-shake must restore place and colour at once: no frame is run between this call
  // and the checks.
  army->desactivaTienda();
  EXPECT_NEAR(priceLabel.gameObject().position().y, home.y, 1e-3);
  EXPECT_EQ(priceLabel.color, (gfx::Color{1, 1, 1, 1}));
}

TEST_F(ShopTest, UnlocksCompleteTheFirstTwoQuestsAndMarkAnyItem) {
  struct Case {
    const char* op;
    int slot2;
    // With quest 1 in slot 1, only the bird completes it. The other five complete quest 2 and set
    // `anyItem`; the last case holds quest 3 in slot 2, so only `anyItem` changes.
    bool quest1, quest2, anyItem;
  };
  const Case cases[] = {
      {"upgradeBird", 2, true, false, false},    {"upgradeGatling", 2, false, true, true},
      {"upgradeShield", 2, false, true, true},   {"upgradeTnt", 2, false, true, true},
      {"upgradeTormenta", 2, false, true, true}, {"upgradeDozor", 2, false, true, true},
      {"upgradeGatling", 3, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + std::string(" slot 2 holds ") + std::to_string(c.slot2));
    // Each case has to be an unlock, so all levels go back to 0. A balance of 5000 covers any of
    // them, the dearest being 1000.
    for (int EstadoJuego::*lvl : {&EstadoJuego::birdState, &EstadoJuego::gatlingState, &EstadoJuego::shieldState,
                                  &EstadoJuego::tntState, &EstadoJuego::tormentaState, &EstadoJuego::dozorState})
      juego().*lvl = 0;
    juego().anyItem = false;
    juego().coinsState = 5000;
    quest().currentQuestPoint1 = 1;
    quest().currentQuestPoint2 = c.slot2;
    quest().quest1Completed = quest().quest2Completed = false;
    // Writes the cleared flags to the file, so a true read back later can come only from this
    // purchase.
    quest().Guardar();
    buildShop();
    buy(c.op);
    EXPECT_EQ(quest().quest1Completed, c.quest1);
    EXPECT_EQ(quest().quest2Completed, c.quest2);
    EXPECT_EQ(savedQuest().quest1Completed, c.quest1);
    EXPECT_EQ(savedQuest().quest2Completed, c.quest2);
    EXPECT_EQ(juego().anyItem, c.anyItem);
    EXPECT_EQ(savedGame().anyItem, c.anyItem);
    world->destroy(*panel);
    world->flush();
  }
}

TEST_F(ShopTest, TheHelpOpensByItselfOnlyOnTheFirstVisitInTheDeviceLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // Language 0 must open "Help" and language 1 "HelpEn", never both. The first-visit flag has to
    // be false in the file too, or the help would return at the next start.
    juego().firstTimeShop = true;
    juego().languageDetected = language;
    buildShop();
    EXPECT_EQ(at("Canvas/Shop/Help").activeSelf(), language == 0);
    EXPECT_EQ(at("Canvas/Shop/HelpEn").activeSelf(), language == 1);
    EXPECT_FALSE(savedGame().firstTimeShop);
    EXPECT_FLOAT_EQ(at("Canvas/Shop/List").getComponent<ScrollBar>()->value, 1.f) << "the list opens at the top";

    // Both panels are hidden by hand, so if either is active after reopening, the shop opened it
    // again.
    at("Canvas/Shop/Help").setActive(false);
    at("Canvas/Shop/HelpEn").setActive(false);
    army->desactivaTienda();
    openShop();
    EXPECT_FALSE(at("Canvas/Shop/Help").activeSelf());
    EXPECT_FALSE(at("Canvas/Shop/HelpEn").activeSelf());

    // Asking for the help still works after the first visit and follows the same language choice.
    army->activaAyuda();
    EXPECT_EQ(at("Canvas/Shop/Help").activeSelf(), language == 0);
    EXPECT_EQ(at("Canvas/Shop/HelpEn").activeSelf(), language == 1);
    world->destroy(*panel);
    world->flush();
  }
}

TEST_F(ShopTest, ClosingTellsTheMenuFirstThenHandsItTheCoinText) {
  juego().coinsState = 750;
  buildShop();
  GameObject& menu = object("Menu", nullptr);
  auto& watcher = menu.addComponent<ShopCloseWatcher>();
  watcher.shop = Ref<GameObject>(panel);
  watcher.mainCoins = Ref<UiText>(&text("Canvas/MainCoins"));
  // The watcher subscribes before the shop closes and stands in for the menu. Its notes fix the
  // order: post first, then copy the coins, then hide the panel.
  NotificationCenter::DefaultCenter(*world)->AddObserver(&watcher, "compruebaQuests");
  buy("upgradeGatling");

  army->desactivaTienda();
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_TRUE(watcher.shopWasActive) << "posted before the panel closes";
  EXPECT_EQ(watcher.mainCoinsThen, "") << "the menu counter is copied after the post";
  // 750 less the gatling's 500. The label was still empty during the post, so a listener cannot
  // yet rely on it.
  EXPECT_EQ(text("Canvas/MainCoins").text, "250");
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ShopTest, EachOpeningTakesTheStoredBalanceAgain) {
  juego().coinsState = 300;
  buildShop();
  EXPECT_EQ(army->coinsStateShop, 300);
  army->desactivaTienda();
  juego().coinsState = 900;  // e.g. a confirmed quest paid out meanwhile
  openShop();
  EXPECT_EQ(army->coinsStateShop, 900);
  EXPECT_EQ(text("Canvas/Shop/Coins").text, "900");
  // From the old copy of 300 this purchase would be refused. From the fresh 900 it goes through
  // and leaves 400, so charging follows the new balance as well as the label does.
  buy("upgradeGatling");
  EXPECT_EQ(juego().coinsState, 400);
}

}  // namespace
}  // namespace wd
