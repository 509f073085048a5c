/*
 * Runs a timed bonus stage as several routines sharing one set of flags. setUp resets the flags
 * and starts a routine that counts down and throws cans and another that throws bombs; both loop
 * on tiempoDisponible, which update clears when the time runs out. The can routine then starts
 * endBonus, which counts up the result, pays it into the game state, saves and reveals the close
 * button. Hits reach lataDestruida through the notification bus and raise the count that endBonus
 * reads.
 */
#include "menu/bonus_lanza_latas.hpp"

#include <cmath>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/sound_manager.hpp"
#include "menu/ctrl_lata_bonus.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {

void setText(const Ref<UiText>& label, std::string text) {
  if (UiText* t = label.get()) t->text = std::move(text);
}

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

void showLabel(const Ref<UiText>& label, bool on) {
  if (UiText* t = label.get()) t->gameObject().setActive(on);
}

}  // namespace

// Each WD_F uses the member's own name as its field name, so renaming a member renames the field.
// The op names matter too: setUp passes some of the same strings to startRoutine and AddObserver.
void BonusLanzaLatas::reflect(Reflect<BonusLanzaLatas>& r) {
#define WD_F(m) r.field(#m, &BonusLanzaLatas::m);
  // clang-format off
  WD_F(coinsTextFinalValue) WD_F(coinsGeneralText) WD_F(latasDestruidasValue) WD_F(timeText) WD_F(countDown)
  WD_F(coinsBonusActual) WD_F(coinsGeneral) WD_F(latasDestruidas) WD_F(buttonCerrar) WD_F(lata)
  WD_F(lanzalatas1) WD_F(lanzalatas2) WD_F(lanzalatas3) WD_F(lanzalatas4) WD_F(lanzalatas5)
  WD_F(lanzalatas6) WD_F(lanzalatas7) WD_F(lanzalatas8) WD_F(lanzalatas9) WD_F(lanzalatas10)
  WD_F(bombaBonus) WD_F(lanzaBombas) WD_F(time) WD_F(tiempoDisponible) WD_F(countDownFinished)
  WD_F(bonusTerminado) WD_F(panelEndBonus) WD_F(textoTituloFinal) WD_F(efectoBurstMonedas) WD_F(monedasSfx)
  WD_F(gameOverCoins) WD_F(contadorLatas)
  // clang-format on
#undef WD_F
                          r.op("setUp", &BonusLanzaLatas::setUp);
  r.op("lanzandoLatas", &BonusLanzaLatas::lanzandoLatas);
  r.op("lanzandoBombas", &BonusLanzaLatas::lanzandoBombas);
  r.op("endBonus", &BonusLanzaLatas::endBonus);
  r.op("lataDestruida", &BonusLanzaLatas::lataDestruida);
  r.op("cierraBonus", &BonusLanzaLatas::cierraBonus);
  r.op("saltaCuenta", &BonusLanzaLatas::saltaCuenta);
}

std::array<const Ref<GameObject>*, 10> BonusLanzaLatas::lanzadores() const {
  return {&lanzalatas1, &lanzalatas2, &lanzalatas3, &lanzalatas4, &lanzalatas5,
          &lanzalatas6, &lanzalatas7, &lanzalatas8, &lanzalatas9, &lanzalatas10};
}

void BonusLanzaLatas::onEnable() { setUp(); }
void BonusLanzaLatas::start() { setUp(); }

// The flags are reset before the routines start, because both throwers test tiempoDisponible and
// endBonus returns at once if bonusTerminado is still set from the last stage.
void BonusLanzaLatas::setUp() {
  show(panelEndBonus, false);
  // A stage opened again starts as the first did: the result rows and the close button come
  // back one by one, and nothing is left flying from the last one.
  showLabel(latasDestruidasValue, false);
  showLabel(coinsTextFinalValue, false);
  show(buttonCerrar, false);
  clearThrown();
  time = 60;
  tiempoDisponible = true;
  countDownFinished = false;
  bonusTerminado = false;
  contando_ = false;
  saltar_ = false;
  setText(countDown, "3");
  showLabel(countDown, true);
  latasDestruidas = 0;
  coinsBonusActual = 0;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  // Balance before the stage; endBonus adds the bonus to this copy and writes the sum back.
  // Without a game state it counts from 0 and nothing is saved.
  coinsGeneral = e ? e->coinsState : 0;
  if (SoundManager* s = SoundManager::soundManager) s->playMusicInBonus(0.3f);
  if (e) e->bonusDisponible = false;  // the offer is used up
  if (NotificationCenter* bus = NotificationCenter::DefaultCenter(world())) bus->AddObserver(this, "lataDestruida");
  setText(timeText, "60");
  shownSeconds_ = 60;
  setText(contadorLatas, "0");
  startRoutine("lanzandoLatas");
  startRoutine("lanzandoBombas");
}

void BonusLanzaLatas::clearThrown() {
  auto clearUnder = [this](const Ref<GameObject>& launcher) {
    GameObject* g = launcher.get();
    if (!g) return;
    for (int i = 0; i < g->childCount(); ++i)
      if (GameObject* c = g->child(i); c->getComponent<CtrlLataBonus>()) world().destroy(*c);
  };
  for (const Ref<GameObject>* l : lanzadores()) clearUnder(*l);
  clearUnder(lanzaBombas);
}

// The clock waits for the countdown. Stopping at 0 keeps the label from going negative, and
// clearing tiempoDisponible is what ends both throwing loops at their next check.
void BonusLanzaLatas::update() {
  if (tiempoDisponible && countDownFinished) {
    time -= world().deltaTime();
    if (time < 0) {
      time = 0;
      tiempoDisponible = false;
    }
  }
  // Whole seconds, rounded; the label is written only when they change.
  const int seconds = static_cast<int>(std::lround(time));
  // With lround, 59.6 still shows 60 and 59.4 shows 59, so the label reaches 0 about half a second
  // before the time is up.
  if (seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    setText(timeText, std::to_string(seconds));
  }
}

Routine BonusLanzaLatas::lanzandoLatas() {
  for (const char* n : {"3", "2", "1"}) {
    setText(countDown, n);
    co_await wait(1);
  }
  setText(countDown, "0");
  countDownFinished = true;
  showLabel(countDown, false);
  while (tiempoDisponible) {
    // n must stay within 1 to 10, as n - 1 indexes the ten launchers.
    const int n = world().random().range(1, 11);
    if (GameObject* launcher = lanzadores()[static_cast<size_t>(n - 1)]->get(); launcher && !lata.empty())
      world().instantiate(lata, launcher->position(), 0, launcher);
    co_await wait(0.4);
  }
  // Every can thrower that finishes gets here; the bonusTerminado check in endBonus lets only the
  // first one through.
  startRoutine("endBonus");
}

// Starts together with the countdown, so its 13 s steps include those 3 s: bombs come about 13,
// 26, 39 and 52 s after setUp. The next wait ends near 65 s, after the time is up, and the second
// check stops it from throwing.
Routine BonusLanzaLatas::lanzandoBombas() {
  while (tiempoDisponible) {
    co_await wait(13);
    if (!tiempoDisponible) break;
    if (GameObject* launcher = lanzaBombas.get(); launcher && !bombaBonus.empty())
      world().instantiate(bombaBonus, launcher->position(), 0, launcher);
  }
}

Routine BonusLanzaLatas::endBonus() {
  if (bonusTerminado) co_return;
  bonusTerminado = true;
  co_await wait(2);
  EstadoJuego* e = EstadoJuego::estadoJuego;
  setText(textoTituloFinal, e && e->languageDetected != 0 ? "SCORE" : "RESULTADO");
  setText(coinsGeneralText, std::to_string(coinsGeneral));
  setText(coinsTextFinalValue, "+0");
  setText(latasDestruidasValue, "0");
  show(panelEndBonus, true);
  co_await wait(0.01);

  // Cans still hit while this counts are counted too: the bound is read at every step. A tap
  // (saltaCuenta) ends both counts at their totals; what is paid does not change.
  contando_ = true;
  saltar_ = false;
  showLabel(latasDestruidasValue, true);
  for (int i = 0; i <= latasDestruidas && !saltar_; ++i) {
    setText(latasDestruidasValue, std::to_string(i));
    co_await wait(0.01);
  }
  setText(latasDestruidasValue, std::to_string(latasDestruidas));
  if (!saltar_) co_await wait(0.01);

  showLabel(coinsTextFinalValue, true);
  // The pay is fixed here: 12 cans give 60 coins, and later hits no longer change it. If a tap has
  // already set saltar_, the loop below is skipped as well.
  coinsBonusActual = latasDestruidas * 5;
  for (int j = 0; j <= coinsBonusActual && !saltar_; ++j) {
    setText(coinsTextFinalValue, std::to_string(j));
    co_await wait(0.01);
  }
  contando_ = false;

  setText(coinsTextFinalValue, std::string(1, '+').append(std::to_string(coinsBonusActual)));
  coinsGeneral += coinsBonusActual;
  if ((e = EstadoJuego::estadoJuego)) {
    e->coinsState = coinsGeneral;
    e->Guardar();
  }
  const std::string balance = std::to_string(coinsGeneral);
  setText(coinsGeneralText, balance);
  setText(gameOverCoins, balance);
  if (SoundManager* s = SoundManager::soundManager) s->playSfx(monedasSfx, 0.5f);
  if (UiText* at = coinsGeneralText.get(); at && !efectoBurstMonedas.empty())
    world().instantiate(efectoBurstMonedas, at->gameObject().position(), 0, at->gameObject().parent());
  co_await wait(1);
  show(buttonCerrar, true);
}

void BonusLanzaLatas::saltaCuenta() {
  // Outside the counts a tap is ignored, so it cannot skip a count that has not begun.
  if (contando_) saltar_ = true;
}

// Has no time check, so hits after the last second still count until endBonus works out the pay.
void BonusLanzaLatas::lataDestruida() {
  ++latasDestruidas;
  setText(contadorLatas, std::to_string(latasDestruidas));
}

void BonusLanzaLatas::cierraBonus() {
  show(panelEndBonus, false);
  post(*this, notify::finDeBonus);
  // Back to the battle's own music for the waves still to come.
  if (SoundManager* s = SoundManager::soundManager) s->playMusicInGame(0.3f);
  gameObject().setActive(false);
}

}  // namespace wd
