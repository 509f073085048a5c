/*
 * Runs a boss fight from bus notifications. Enabling the object registers its observers and resets
 * the fight, each matching kill then counts as a hit, and the last one needed posts "endingWave"
 * and schedules finDeRonda.
 */
#include "battle/stand_in_boss.hpp"

#include "battle/scene_util.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {
// Only these names are bound to hit, so hitBy has to be one of them.
constexpr const char* kKillNames[] = {"muerteV1",     "muerteV2",    "muerteV3",    "muertePuerta",
                                      "muerteBush",   "muerteCactus", "muerteSkull", "muerteCielo"};
}

void StandInBoss::reflect(Reflect<StandInBoss>& r) {
  r.field("hitBy", &StandInBoss::hitBy)
      .field("hitsToKill", &StandInBoss::hitsToKill)
      .field("endDelay", &StandInBoss::endDelay)
      .field("healthFill", &StandInBoss::healthFill)
      .field("hitEffect", &StandInBoss::hitEffect)
      .field("hits", &StandInBoss::hits)
      .field("fighting", &StandInBoss::fighting);
  r.op("bossBattle", &StandInBoss::bossBattle);
  r.op("personajeMuerto", &StandInBoss::personajeMuerto);
  r.op("finDeRonda", &StandInBoss::finDeRonda);
  for (const char* n : kKillNames) r.op(n, &StandInBoss::hit);
}

// The boss object is hidden until its wave shows it, so it registers (and squares up) then.
void StandInBoss::onEnable() {
  if (NotificationCenter* c = NotificationCenter::DefaultCenter()) {
    c->AddObserver(this, "bossBattle");
    c->AddObserver(this, "personajeMuerto");
    c->AddObserver(this, hitBy);
  }
  bossBattle();
}

// The same waves as isContinueWave in the wave table. Without a game state the wave is 0, which
// counts as a first fight.
bool StandInBoss::secondWave() const {
  const int wave = EstadoJuego::estadoJuego ? EstadoJuego::estadoJuego->waveActual : 0;
  return wave == 15 || wave == 31 || wave == 47 || wave == 63;
}

void StandInBoss::bossBattle() {
  hits = 0;
  fighting = true;
  if (UiImage* f = healthFill.get()) f->fillAmount = 1;
}

void StandInBoss::personajeMuerto() {
  fighting = false;
  // Drops a pending finDeRonda, so a death during the delay posts no end of round.
  cancelInvoke();
}

void StandInBoss::hit(const Notification& n) {
  if (!fighting || n.name != hitBy) return;
  ++hits;
  if (!hitEffect.empty()) world().instantiate(hitEffect, gameObject().position() + Vec2{0, 1.5f});
  // Rounded up: 12 hits become 6 on the first wave, 13 would become 7.
  const int needed = secondWave() ? hitsToKill : (hitsToKill + 1) / 2;
  // Measured against the full count, so a first fight of 12 ends with the bar at 1 - 6/12 = 0.5.
  if (UiImage* f = healthFill.get()) f->fillAmount = 1.f - static_cast<float>(hits) / static_cast<float>(hitsToKill);
  if (hits < needed) return;
  // Cleared first, so kills during the delay cannot schedule a second end.
  fighting = false;
  battle::post(*this, "endingWave");
  invoke(Name("finDeRonda"), endDelay);
}

void StandInBoss::finDeRonda() { battle::post(*this, secondWave() ? "bossKilled" : "bossEnd"); }

}  // namespace wd
