// The daily reward of the menu: due once a whole day has passed since the stage was last
// opened, by the time service's clock (the first one of an installation needs no service).
#include <array>
#include <optional>

#include "core/state/estado_juego.hpp"
#include "menu/fecha.hpp"
#include "menu/menu_calls.hpp"
#include "menu/temp_menu.hpp"
#include "menu/time_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/device/device.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {

using menu::menuClick;
using menu::playSfx;
using menu::show;

namespace {

constexpr std::int64_t kOneDay = 86400;

// The three arrangements of the prizes, left / centre / right, by draw.
constexpr std::array<std::array<int, 3>, 3> kArrangements{{{200, 50, 100}, {50, 100, 200}, {100, 200, 50}}};

void enableAnimator(const Ref<GameObject>& o, bool on, bool orParent) {
  GameObject* g = o.get();
  if (!g) return;
  Animator* a = orParent ? g->getComponentInParent<Animator>() : g->getComponent<Animator>();
  if (a) a->setEnabled(on);
}

void burstAt(World& w, const Prefab& effect, const Ref<GameObject>& at) {
  if (const GameObject* g = at.get()) spawnAt(w, effect, *g);
}

}  // namespace

Routine TempMenu::compruebaReward() {
  co_await wait(4.0);
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) co_return;
  if (e->firstReward) {
    // The first reward needs no service: dated by the phone's clock, due at once.
    const Fecha now = Fecha::fromLocal(device::localTime(device::now()));
    fechaDeHoy = escribeFecha(now);
    fechaUltimoReward = escribeFecha(Fecha::fromSeconds(now.seconds() - kOneDay));
  } else {
    const TimeManager* t = TimeManager::timeManager;
    fechaDeHoy = t ? t->dateFromServer() : std::string();
    fechaUltimoReward = e->fechaUltimoReward;
  }
  // Both texts are read as the culture reads dates (a service may answer in any shape it
  // takes, and a save from another installation may hold that text).
  std::int64_t due = 0;
  const std::optional<Fecha> hoy = leeFecha(fechaDeHoy);
  const std::optional<Fecha> ultimo = leeFecha(fechaUltimoReward);
  if (hoy && ultimo) {
    due = diasEntre(*ultimo, *hoy);
    // A stored date more than a day ahead of today (a service that once answered 31/12/9999,
    // a phone clock far ahead at the first reward) would hold the reward back until that date:
    // the reward is due, and opening it stores today's date in its place. Less than a day
    // ahead is ordinary (a phone's local clock ahead of a service in UTC) and waits.
    if (hoy->ticks() + kOneDay * 10'000'000 < ultimo->ticks()) {
      log::warn("daily reward: the stored date \"" + fechaUltimoReward.substr(0, 40) +
                "\" lies more than a day after today's \"" + fechaDeHoy.substr(0, 40) + "\"; a reward is due");
      due = 1;
    }
  } else if (!hoy) {
    log::info(fechaDeHoy.empty() ? "daily reward: no date from the time service; none offered"
                                 : "daily reward: the time service's answer is not a date; none offered");
  } else {
    log::warn("daily reward: the stored date \"" + fechaUltimoReward.substr(0, 40) + "\" is not a date; none offered");
  }
  const bool offered = due > 0;
  show(rewardButton, offered);
  show(panelAviso, offered && e->languageDetected == 0);
  show(panelAvisoEn, offered && e->languageDetected != 0);
}

void TempMenu::abreReward() {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  // Only a real date is recorded: an empty or broken one would end the daily reward for good.
  const std::optional<Fecha> hoy = leeFecha(fechaDeHoy);
  if (!e || !hoy) {
    log::warn("daily reward: no date to record; the reward stage stays closed");
    return;
  }
  show(panelAviso, false);
  show(panelAvisoEn, false);
  show(rewardStage, true);
  menuClick(0.05f);
  if (SoundManager* s = SoundManager::soundManager) s->playMusicInBonus(0.3f);
  e->fechaUltimoReward = escribeFecha(*hoy);  // in the game's own shape, whatever shape the service sent
  e->firstReward = false;
  e->Guardar();
  show(rewardButton, false);
}

void TempMenu::actualizaReward() {
  const auto& a = kArrangements[static_cast<std::size_t>(world().random().range(0, 3))];
  rewardIzq = a[0];
  rewardCen = a[1];
  rewardDer = a[2];
  const std::array<std::pair<Ref<UiText>*, int>, 3> labels{
      {{&rewardIzqValue, a[0]}, {&rewardCenValue, a[1]}, {&rewardDerValue, a[2]}}};
  for (auto [label, amount] : labels)
    if (UiText* t = label->get()) t->text = std::to_string(amount);
}

void TempMenu::eligeIzquierda() { eligePremio(0); }
void TempMenu::eligeCentro() { eligePremio(1); }
void TempMenu::eligeDerecha() { eligePremio(2); }
Routine TempMenu::izquierdaElegida() { return revelaPremio(0); }
Routine TempMenu::centroElegido() { return revelaPremio(1); }
Routine TempMenu::derechaElegida() { return revelaPremio(2); }

void TempMenu::eligePremio(int cual) {
  const std::array<const Ref<GameObject>*, 3> prizes{&rewardIzquierda, &rewardCentro, &rewardDerecha};
  for (const auto* p : prizes) enableAnimator(*p, false, true);
  playSfx(explosionSfx, 0.5f);
  for (const auto* b : {&buttonIz, &buttonC, &buttonD}) show(*b, false);
  for (const auto* p : prizes) burstAt(world(), efectoSombrero, *p);
  rewardFinal = std::array{rewardIzq, rewardCen, rewardDer}[static_cast<std::size_t>(cual)];
  for (const auto* h : {&sombreroI, &sombreroC, &sombreroD}) show(*h, false);
  static constexpr const char* kReveals[] = {"izquierdaElegida", "centroElegido", "derechaElegida"};
  startRoutine(kReveals[cual]);
}

Routine TempMenu::revelaPremio(int cual) {
  const std::array<const Ref<GameObject>*, 3> prizes{&rewardIzquierda, &rewardCentro, &rewardDerecha};
  const Ref<GameObject>& chosen = *prizes[static_cast<std::size_t>(cual)];
  for (const auto* p : prizes) show(*p, true);
  enableAnimator(chosen, true, false);
  co_await wait(3.0);
  for (const auto* p : prizes) {
    if (p == &chosen) continue;
    burstAt(world(), efectoSombrero, *p);
    show(*p, false);
  }
  playSfx(explosionSfx, 0.7f);
  co_await wait(1.0);
  burstAt(world(), efectoCompletada, chosen);
  burstAt(world(), efectoMonedas, coins);
  playSfx(efectoMonedasSfx, 0.5f);
  show(chosen, false);
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    // Added to the stored balance, not to the menu's copy: the shop may have spent coins since
    // the menu last read it.
    coinsActual = e->coinsState + rewardFinal;
    e->coinsState = coinsActual;
    e->Guardar();
  }
  if (UiText* t = coinsTextValue.get()) t->text = std::to_string(coinsActual);
  co_await wait(5.0);
  show(rewardStage, false);
  if (SoundManager* s = SoundManager::soundManager) s->playMusicMenu(0.4f);
}

}  // namespace wd
