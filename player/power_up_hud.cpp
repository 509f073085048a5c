/*
 * Polls the player's running flags every frame and turns them into visible rows. start gathers the
 * row objects and their bars and hides them; update notices when a flag changes, stamps the start
 * time, restacks the visible rows and refills their bars. The row index ties everything together,
 * so the reference list, the flag list and the switch must keep one order.
 */
#include "player/power_up_hud.hpp"

#include <algorithm>

#include "platform/engine/world.hpp"
#include "player/ctrl_dozor.hpp"
#include "player/ctrl_personaje.hpp"
#include "player/power_up_util.hpp"

namespace wd {

void PowerUpHud::reflect(Reflect<PowerUpHud>& r) {
  r.field("personaje", &PowerUpHud::personaje)
      .field("dozor", &PowerUpHud::dozor)
      .field("gatling", &PowerUpHud::gatling)
      .field("shield", &PowerUpHud::shield)
      .field("tormenta", &PowerUpHud::tormenta)
      .field("dinamita", &PowerUpHud::dinamita)
      .field("dozorRow", &PowerUpHud::dozorRow)
      .field("spacing", &PowerUpHud::spacing);
}

// With since 10 and duration 8, time 12 gives 1 - 2/8 = 0.75, and time 20 gives -0.25, clamped to
// 0. A duration of zero or less returns 0 before the division.
float PowerUpHud::left(double now, double since, double duration) noexcept {
  if (duration <= 0) return 0;
  return static_cast<float>(std::clamp(1.0 - (now - since) / duration, 0.0, 1.0));
}

void PowerUpHud::start() {
  powerup::required(*this, bool(personaje), "personaje");
  const Ref<GameObject>* refs[kRows] = {&gatling, &shield, &tormenta, &dinamita, &dozorRow};
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    row.row = *refs[i];
    if (GameObject* g = row.row.get()) {
      // The first row's scene position sets the top of the column.
      top_ = i == 0 ? g->localPosition().y : top_;
      for (int c = 0; c < g->childCount(); ++c)
        if (g->child(c)->name() == "Fill") row.fill = g->child(c)->getComponent<UiImage>();
      g->setActive(false);
    }
  }
}

void PowerUpHud::update() {
  const CtrlPersonaje* p = personaje.get();
  if (!p) return;
  const double now = world().time();
  const bool on[kRows] = {p->usandoGatling, p->usandoShield, p->tormentaOn, p->dinamitaON, p->dozorOn};
  int shown = 0;
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    GameObject* g = row.row.get();
    // The start time is stamped only when the flag turns on; stamping it each frame would keep the
    // bar full.
    if (on[i] && !row.on) row.since = now;
    if (on[i] != row.on && g) g->setActive(on[i]);
    row.on = on[i];
    if (!on[i] || !g) continue;
    // The counter grows only for visible rows, so no gaps appear: with just the shield and Dozor
    // running and a spacing of 84, they sit at top_ and top_ - 84.
    g->setLocalPosition({g->localPosition().x, top_ - spacing * static_cast<float>(shown++)});
    float fill = 1;
    switch (i) {
      case 0: fill = left(now, row.since, p->timeOfGatling); break;
      case 1: fill = left(now, row.since, p->timeOfShield); break;
      case 2: fill = left(now, row.since, p->timeOfTormenta + 1.0); break;  // the cloud's last second
      case 4:
        // With DozorState 4 and loopTimes 1 the bar shows 0.75. A state of zero would divide by
        // zero, so the bar then stays full.
        if (const CtrlDozor* d = dozor.get(); d && d->DozorState > 0)
          fill = std::clamp(1.f - static_cast<float>(d->loopTimes) / static_cast<float>(d->DozorState), 0.f, 1.f);
        break;
      default: break;
    }
    if (UiImage* f = row.fill.get()) f->fillAmount = fill;
  }
}

}  // namespace wd
