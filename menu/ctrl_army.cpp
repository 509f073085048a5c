/*
 * Shows and sells levels for coins, with six power-up rows driven by one table layout of member
 * pointers and the lives handled apart. The actualiza methods copy levels from the game state and
 * derive price, label and bar; muestraMonedas copies the balance and has pintaCompras colour the
 * buttons from those copies, so it has to run after them. A purchase checks the copies, writes
 * balance and level to the game state, saves, then refreshes its row and the buttons. A refusal
 * goes through rechaza to a shake whose offsets mueve records, so that onDisable can undo one cut
 * short.
 */
#include "menu/ctrl_army.hpp"

#include <array>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// A power-up row: the shop's fields for it, its level in the game state and its ladder
// (price, label and bar fill for levels 1 to 4; level 5 is the top).
struct CtrlArmy::Row {
  // Pointers to members rather than to objects: the tables below are constants that hold no widget
  // or level, and a method reaches its own through this->*row.field.
  Ref<UiText> CtrlArmy::*unlockPrice;
  Ref<UiText> CtrlArmy::*upgradePrice;
  Ref<GameObject> CtrlArmy::*candado;
  Ref<GameObject> CtrlArmy::*grupoMejora;
  Ref<GameObject> CtrlArmy::*baseMoney;
  int CtrlArmy::*priceUnlock;
  int CtrlArmy::*upgradePriceValue;
  int CtrlArmy::*state;
  Ref<UiImage> CtrlArmy::*fillBar;
  int EstadoJuego::*level;
  bool isBird;
  // Shown as it stands, while the price charged comes from priceUnlock; the two have to be changed
  // together.
  const char* unlockLabel;
  // Entry i is the price of going from level i + 1 to i + 2, and labels holds the same number as
  // text. A bird at level 3 uses entry 2: 2000, shown as 2.000.
  std::array<int, 4> prices;
  std::array<const char*, 4> labels;
};

namespace {

constexpr int kTopLevel = 5;
// Indexed by level - 1, so level 3 fills 0.486 of the bar; actualizaRow sets the full bar for
// level 5 itself.
constexpr std::array<float, 4> kFills = {0.f, 0.253f, 0.486f, 0.723f};

// Both spellings of the stem are needed because member names carry it in front (birdState) and
// behind (fillBarBird). The two ladders go through __VA_ARGS__ because the preprocessor splits
// braced lists at their commas.
#define WD_ROW(stem, Stem, isBird, unlockLabel, ...)                                            \
  CtrlArmy::Row {                                                                               \
    &CtrlArmy::stem##UnlockPrice, &CtrlArmy::stem##UpgradePrice, &CtrlArmy::candado##Stem,      \
        &CtrlArmy::grupoMejora##Stem, &CtrlArmy::baseMoney##Stem, &CtrlArmy::priceUnlock##Stem, \
        &CtrlArmy::stem##UpgradePriceValue, &CtrlArmy::stem##State, &CtrlArmy::fillBar##Stem,   \
        &EstadoJuego::stem##State, isBird, unlockLabel, __VA_ARGS__                             \
  }

const CtrlArmy::Row kBird =
    WD_ROW(bird, Bird, true, "100", {1000, 1500, 2000, 3000}, {"1.000", "1.500", "2.000", "3.000"});
const CtrlArmy::Row kGatling =
    WD_ROW(gatling, Gatling, false, "500", {1000, 1500, 2000, 2500}, {"1.000", "1.500", "2.000", "2.500"});
const CtrlArmy::Row kShield =
    WD_ROW(shield, Shield, false, "800", {1000, 1500, 2000, 2500}, {"1.000", "1.500", "2.000", "2.500"});
const CtrlArmy::Row kTnt =
    WD_ROW(tnt, Tnt, false, "800", {1000, 1500, 2000, 2500}, {"1.000", "1.500", "2.000", "2.500"});
const CtrlArmy::Row kTormenta =
    WD_ROW(tormenta, Tormenta, false, "1000", {1500, 2000, 2500, 3000}, {"1.500", "2.000", "2.500", "3.000"});
const CtrlArmy::Row kDozor =
    WD_ROW(dozor, Dozor, false, "1000", {2000, 3000, 4000, 5000}, {"2.000", "3.000", "4.000", "5.000"});
#undef WD_ROW

// A Buy button the player cannot pay for (or a row at its top) is drawn greyed out; it
// still takes the tap, so the refusal's red shake tells why nothing was bought.
constexpr gfx::Color kBuyOk{1, 1, 1, 1};
constexpr gfx::Color kBuyGreyed{0.55f, 0.55f, 0.55f, 1};
constexpr gfx::Color kBuyLabelOk{1, 0.957f, 0.855f, 1};
constexpr gfx::Color kBuyLabelGreyed{0.78f, 0.78f, 0.78f, 1};

// The row's Buy button, found from one of the row's price labels.
GameObject* buyButtonOf(const Ref<UiText>& priceLabel) {
  const UiText* t = priceLabel.get();
  if (!t) return nullptr;
  for (GameObject* o = t->gameObject().parent(); o; o = o->parent())
    if (GameObject* buy = o->findChild("Buy")) return buy;
  return nullptr;
}

void paintBuy(const Ref<UiText>& priceLabel, bool affordable) {
  GameObject* buy = buyButtonOf(priceLabel);
  if (!buy) return;
  if (UiImage* face = buy->getComponent<UiImage>()) face->color = affordable ? kBuyOk : kBuyGreyed;
  if (GameObject* caption = buy->findChild("Label"))
    if (UiText* text = caption->getComponent<UiText>()) text->color = affordable ? kBuyLabelOk : kBuyLabelGreyed;
}

}  // namespace

void CtrlArmy::reflect(Reflect<CtrlArmy>& r) {
  r.field("buttonUpgrade", &CtrlArmy::buttonUpgrade)
      .field("buttonWrong", &CtrlArmy::buttonWrong)
      .field("miScroll", &CtrlArmy::miScroll)
      .field("coinsStateShop", &CtrlArmy::coinsStateShop)
      .field("coinsTextValue", &CtrlArmy::coinsTextValue)
      .field("mainCoinText", &CtrlArmy::mainCoinText)
      .field("panelAyuda", &CtrlArmy::panelAyuda)
      .field("panelAyudaEn", &CtrlArmy::panelAyudaEn)
      .field("efectoMejora", &CtrlArmy::efectoMejora)
      .field("livesUpgradePrice", &CtrlArmy::livesUpgradePrice)
      .field("baseMoneyLives", &CtrlArmy::baseMoneyLives)
      .field("livesUpgradePriceValue", &CtrlArmy::livesUpgradePriceValue)
      .field("livesState", &CtrlArmy::livesState)
      .field("fillBarLives", &CtrlArmy::fillBarLives);
// #stem and the literal after it join into one name: bird gives birdUnlockPrice, and #Stem gives
// candadoBird. Renaming a stem therefore changes the field names too.
#define WD_ROW_FIELDS(stem, Stem)                                           \
  r.field(#stem "UnlockPrice", &CtrlArmy::stem##UnlockPrice)                \
      .field(#stem "UpgradePrice", &CtrlArmy::stem##UpgradePrice)           \
      .field("candado" #Stem, &CtrlArmy::candado##Stem)                     \
      .field("grupoMejora" #Stem, &CtrlArmy::grupoMejora##Stem)             \
      .field("baseMoney" #Stem, &CtrlArmy::baseMoney##Stem)                 \
      .field("priceUnlock" #Stem, &CtrlArmy::priceUnlock##Stem)             \
      .field(#stem "UpgradePriceValue", &CtrlArmy::stem##UpgradePriceValue) \
      .field(#stem "State", &CtrlArmy::stem##State)                         \
      .field("fillBar" #Stem, &CtrlArmy::fillBar##Stem);
  WD_ROW_FIELDS(bird, Bird)
  WD_ROW_FIELDS(gatling, Gatling)
  WD_ROW_FIELDS(shield, Shield)
  WD_ROW_FIELDS(tnt, Tnt)
  WD_ROW_FIELDS(tormenta, Tormenta)
  WD_ROW_FIELDS(dozor, Dozor)
#undef WD_ROW_FIELDS
  r.op("desactivaTienda", &CtrlArmy::desactivaTienda);
  r.op("activaAyuda", &CtrlArmy::activaAyuda);
  r.op("actualizaStates", &CtrlArmy::actualizaStates);
  r.op("actualizaLivesState", &CtrlArmy::actualizaLivesState);
  r.op("actualizaBirdState", &CtrlArmy::actualizaBirdState);
  r.op("actualizaGatlingState", &CtrlArmy::actualizaGatlingState);
  r.op("actualizaShieldState", &CtrlArmy::actualizaShieldState);
  r.op("actualizaTntState", &CtrlArmy::actualizaTntState);
  r.op("actualizaTormentaState", &CtrlArmy::actualizaTormentaState);
  r.op("actualizaDozorState", &CtrlArmy::actualizaDozorState);
  r.op("upgradeLives", &CtrlArmy::upgradeLives);
  r.op("upgradeBird", &CtrlArmy::upgradeBird);
  r.op("upgradeGatling", &CtrlArmy::upgradeGatling);
  r.op("upgradeShield", &CtrlArmy::upgradeShield);
  r.op("upgradeTnt", &CtrlArmy::upgradeTnt);
  r.op("upgradeTormenta", &CtrlArmy::upgradeTormenta);
  r.op("upgradeDozor", &CtrlArmy::upgradeDozor);
}

// States first: muestraMonedas ends by painting the buttons from the prices and levels that
// actualizaStates has just copied.
void CtrlArmy::start() {
  actualizaStates();
  muestraMonedas();
}

void CtrlArmy::onEnable() {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  // Languages 0 and 1 each have a help panel; any other value shows none, yet the first visit is
  // still used up.
  if (e->firstTimeShop && e->languageDetected == 0) show(panelAyuda, true);
  if (e->firstTimeShop && e->languageDetected == 1) show(panelAyudaEn, true);
  // The help opens by itself only on the very first visit.
  e->firstTimeShop = false;
  e->Guardar();
  if (ScrollBar* s = miScroll.get()) s->setValue(1);
  if (SoundManager* s = SoundManager::soundManager) s->playMenuButton(0.05f);
  actualizaStates();
  muestraMonedas();
}

void CtrlArmy::onDisable() {
  // A shake cut short by closing the shop would leave its label red and out of place.
  for (Shake& s : shakes_) {
    if (UiText* t = s.label.get()) {
      // mueve finds this label's entry and changes its pending, so it adds nothing to shakes_
      // while the loop runs over it. If the shop closes after the second jolt, pending is 0.1 -
      // 0.2 = -0.1 and the label moves back by 0.1.
      mueve(s.label, -s.pending);
      t->color = gfx::Color{1, 1, 1, 1};
    }
  }
  shakes_.clear();
}

void CtrlArmy::muestraMonedas() {
  if (!EstadoJuego::estadoJuego) return;
  coinsStateShop = EstadoJuego::estadoJuego->coinsState;
  setText(coinsTextValue, std::to_string(coinsStateShop));
  pintaCompras();
}

void CtrlArmy::desactivaTienda() {
  post(*this, notify::compruebaQuests);
  if (UiText* from = coinsTextValue.get()) setText(mainCoinText, from->text);
  gameObject().setActive(false);
}

void CtrlArmy::activaAyuda() {
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  if (e->languageDetected == 0) show(panelAyuda, true);
  else if (e->languageDetected == 1) show(panelAyudaEn, true);
}

void CtrlArmy::actualizaStates() {
  actualizaBirdState();
  actualizaLivesState();
  actualizaGatlingState();
  actualizaShieldState();
  actualizaTntState();
  actualizaTormentaState();
  actualizaDozorState();
}

// Works from the shop's copies, so call it after the rows and the balance are refreshed. A row at
// level 0 is judged by its unlock price, otherwise by its upgrade price; the level test keeps a
// finished row greyed even for a balance above kSentinelPrice.
void CtrlArmy::pintaCompras() {
  for (const Row* row : {&kBird, &kGatling, &kShield, &kTnt, &kTormenta, &kDozor}) {
    const bool unlock = this->*row->state == 0;
    const int price = unlock ? this->*row->priceUnlock : this->*row->upgradePriceValue;
    const bool open = this->*row->state < kTopLevel;
    paintBuy(unlock ? this->*row->unlockPrice : this->*row->upgradePrice, open && coinsStateShop >= price);
  }
  paintBuy(livesUpgradePrice, livesState < 4 && coinsStateShop >= livesUpgradePriceValue);
}

// These give each row a method without parameters that reflect can register by name; the work is
// in actualizaRow.
void CtrlArmy::actualizaBirdState() { actualizaRow(kBird); }
void CtrlArmy::actualizaGatlingState() { actualizaRow(kGatling); }
void CtrlArmy::actualizaShieldState() { actualizaRow(kShield); }
void CtrlArmy::actualizaTntState() { actualizaRow(kTnt); }
void CtrlArmy::actualizaTormentaState() { actualizaRow(kTormenta); }
void CtrlArmy::actualizaDozorState() { actualizaRow(kDozor); }

// Redraws one row from the level in the game state: locked at 0, a ladder step at 1 to 4, finished
// at 5. Other levels are copied but leave the widgets and the price untouched.
void CtrlArmy::actualizaRow(const Row& row) {
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  const int level = e->*row.level;
  this->*row.state = level;
  if (level == 0) {
    show(this->*row.candado, true);
    show(this->*row.grupoMejora, false);
    setText(this->*row.unlockPrice, row.unlockLabel);
    return;
  }
  if (level < 1 || level > kTopLevel) return;
  show(this->*row.candado, false);
  show(this->*row.grupoMejora, true);
  if (level < kTopLevel) {
    const auto i = static_cast<size_t>(level - 1);
    setText(this->*row.upgradePrice, row.labels[i]);
    this->*row.upgradePriceValue = row.prices[i];
    setFill(this->*row.fillBar, kFills[i]);
  } else {
    setText(this->*row.upgradePrice, "");
    this->*row.upgradePriceValue = kSentinelPrice;
    setFill(this->*row.fillBar, 1.f);
    show(this->*row.baseMoney, false);
  }
}

void CtrlArmy::actualizaLivesState() {
  const EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  livesState = e->livesState;
  // Two steps are sold, 2 to 3 lives for 5000 and 3 to 4 for 10000; at 4 there is no next price.
  switch (livesState) {
    case 2:
      setText(livesUpgradePrice, "5.000");
      livesUpgradePriceValue = 5000;
      setFill(fillBarLives, 0.f);
      break;
    case 3:
      setText(livesUpgradePrice, "10.000");
      livesUpgradePriceValue = 10000;
      setFill(fillBarLives, 0.5f);
      break;
    case 4:
      setText(livesUpgradePrice, "");
      livesUpgradePriceValue = kSentinelPrice;
      setFill(fillBarLives, 1.f);
      show(baseMoneyLives, false);
      break;
    default: break;
  }
}

void CtrlArmy::upgradeBird() { upgradeRow(kBird); }
void CtrlArmy::upgradeGatling() { upgradeRow(kGatling); }
void CtrlArmy::upgradeShield() { upgradeRow(kShield); }
void CtrlArmy::upgradeTnt() { upgradeRow(kTnt); }
void CtrlArmy::upgradeTormenta() { upgradeRow(kTormenta); }
void CtrlArmy::upgradeDozor() { upgradeRow(kDozor); }

// Buys the unlock or the next level. With 1200 coins, a bird at level 1 costs 1000: 200 coins
// remain, the level becomes 2 and the next price is 1500, so its button turns grey.
void CtrlArmy::upgradeRow(const Row& row) {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  // Decided before the level is raised, since the price, label and quest steps below all depend on
  // whether the row was locked.
  const bool unlock = this->*row.state == 0;
  const int price = unlock ? this->*row.priceUnlock : this->*row.upgradePriceValue;
  const Ref<UiText>& label = unlock ? this->*row.unlockPrice : this->*row.upgradePrice;
  // A row at its top has nothing left to sell, whatever the balance.
  if (coinsStateShop < price || this->*row.state >= kTopLevel) {
    rechaza(label);
    return;
  }
  coinsStateShop -= price;
  // The balance copy replaces the one in the game state, so it must be current when a purchase
  // begins; onEnable refreshes it at each opening.
  e->coinsState = coinsStateShop;
  e->*row.level += 1;
  setText(coinsTextValue, std::to_string(coinsStateShop));
  if (unlock && !row.isBird) e->anyItem = true;
  e->Guardar();
  if (unlock) {
    if (EstadoQuest* q = EstadoQuest::estadoQuest) {
      // Unlocking the bird is the first quest, unlocking any other power-up the second.
      if (row.isBird && q->currentQuestPoint1 == 1) {
        q->quest1Completed = true;
        q->Guardar();
      } else if (!row.isBird && q->currentQuestPoint2 == 2) {
        q->quest2Completed = true;
        q->Guardar();
      }
    }
  }
  playSfx(buttonUpgrade, 0.5f);
  if (UiImage* bar = (this->*row.fillBar).get()) spawnAt(world(), efectoMejora, bar->gameObject());
  actualizaRow(row);
  pintaCompras();  // the balance went down: other rows may now be out of reach
}

void CtrlArmy::upgradeLives() {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  if (coinsStateShop < livesUpgradePriceValue || livesState >= 4) {
    rechaza(livesUpgradePrice);
    return;
  }
  coinsStateShop -= livesUpgradePriceValue;
  e->coinsState = coinsStateShop;
  e->livesState += 1;
  setText(coinsTextValue, std::to_string(coinsStateShop));
  e->Guardar();
  playSfx(buttonUpgrade, 0.5f);
  // Reads the game state, as the livesState copy still holds the old count until
  // actualizaLivesState runs below.
  if (e->livesState == 3) {
    if (EstadoQuest* q = EstadoQuest::estadoQuest) {
      q->terceraVidaUnlock = true;
      q->Guardar();
    }
  }
  if (UiImage* bar = fillBarLives.get()) spawnAt(world(), efectoMejora, bar->gameObject());
  actualizaLivesState();
  pintaCompras();
}

// The refusal sound is asked for once either way: efectoRojo plays it itself when there is a label
// to shake.
void CtrlArmy::rechaza(const Ref<UiText>& label) {
  if (!label.get()) {
    playSfx(buttonWrong, 0.2f);
    return;
  }
  startRoutine(efectoRojo(label), "efectoRojo");
}

void CtrlArmy::mueve(const Ref<UiText>& label, float offset) {
  UiText* t = label.get();
  if (!t) return;
  GameObject& o = t->gameObject();
  // The offset is in world units; a label on the canvas moves the same distance on screen.
  const bool onCanvas = o.getComponentInParent<Canvas>() != nullptr;
  // One world unit counts as 108 canvas units here, so a 0.1 jolt moves a canvas label by 10.8.
  const float units = onCanvas ? offset * 108.f : offset;
  o.setPosition(o.position() + Vec2{0, units});
  for (Shake& s : shakes_)
    if (s.label == label) {
      // Kept in world units, before the scaling, so that onDisable can pass the negated sum back
      // through mueve. Shakes that overlap on a label share one entry.
      s.pending += offset;
      return;
    }
  shakes_.push_back(Shake{label, offset});
}

// The label reference is taken by value because the routine outlives the call that started it, and
// get() is asked again after each wait in case the label is gone. The offsets put the label at
// +0.1, -0.1, +0.1, -0.1 and back at 0 over about 0.4 s.
Routine CtrlArmy::efectoRojo(Ref<UiText> t) {
  playSfx(buttonWrong, 0.2f);
  if (UiText* label = t.get()) label->color = gfx::Color{1, 0, 0, 1};
  mueve(t, 0.1f);
  co_await wait(0.1);
  mueve(t, -0.2f);
  co_await wait(0.1);
  mueve(t, 0.2f);
  co_await wait(0.1);
  mueve(t, -0.2f);
  co_await wait(0.1);
  mueve(t, 0.1f);
  if (UiText* label = t.get()) label->color = gfx::Color{1, 1, 1, 1};
}

}  // namespace wd
