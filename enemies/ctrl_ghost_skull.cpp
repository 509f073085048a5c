/*
 * Bursts a flying skull and decides which notifications go with it. explotaSkull is the path with
 * credit and a shot; the window shots, contact with the player and the end of a fight go through
 * explotaSkullSola. Bus handlers also record the end of the wave and the boss's death, and
 * disparoZombie reads both flags to decide whether contact still costs the player.
 */
#include "enemies/ctrl_ghost_skull.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"

namespace wd {

void CtrlGhostSkull::reflect(Reflect<CtrlGhostSkull>& r) {
  r.field("skullSFX", &CtrlGhostSkull::skullSFX)
      .field("rondaTerminada", &CtrlGhostSkull::rondaTerminada)
      .field("skullEfect", &CtrlGhostSkull::skullEfect)
      .field("finalBoss", &CtrlGhostSkull::finalBoss)
      .field("isRandom", &CtrlGhostSkull::isRandom);
  r.op("explotaSkullSola", &CtrlGhostSkull::explotaSkullSola)
      .op("explotaSkull", &CtrlGhostSkull::explotaSkull)
      .op("muerteV1", &CtrlGhostSkull::muerteV1)
      .op("muerteV3", &CtrlGhostSkull::muerteV3)
      .op("disparoZombie", &CtrlGhostSkull::disparoZombie)
      .op("endingWave", &CtrlGhostSkull::endingWave)
      .op("bossEnd", &CtrlGhostSkull::bossEnd)
      .op("bossKilled", &CtrlGhostSkull::bossKilled);
}

void CtrlGhostSkull::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  for (const char* n : {"bossEnd", "bossKilled", "endingWave", "muerteV1", "muerteV3"}) bus->AddObserver(this, n);
}

void CtrlGhostSkull::explotaSkullSola() {
  // Only a skull from the random point may free it; one from the boss would otherwise release a
  // point it never held.
  if (isRandom) enemy::post(*this, notify::randomfree);
  enemy::playSfx(skullSFX, 0.4f);
  enemy::effect(world(), skullEfect, gameObject().position());
  world().destroy(gameObject());
}

void CtrlGhostSkull::explotaSkull() {
  enemy::post(*this, notify::calaveraMuerta);
  enemy::post(*this, notify::dispara);
  enemy::playSfx(skullSFX, 0.4f);
  if (isRandom) enemy::post(*this, notify::randomfree);
  enemy::effect(world(), skullEfect, gameObject().position());
  world().destroy(gameObject());
}

void CtrlGhostSkull::muerteV1() { explotaSkullSola(); }
void CtrlGhostSkull::muerteV3() { explotaSkullSola(); }

void CtrlGhostSkull::disparoZombie() {
  explotaSkullSola();
  // Both flags are needed to spare the player: with the boss killed but the round not yet marked
  // as ended, or the reverse, DisparoZombie is still posted.
  if (!(finalBoss && rondaTerminada)) enemy::post(*this, notify::DisparoZombie);
}

void CtrlGhostSkull::endingWave() {
  if (!isRandom) explotaSkullSola();
  // Set for a random skull too, which flies on and may reach the player after the round has ended.
  rondaTerminada = true;
}

void CtrlGhostSkull::bossEnd() {
  explotaSkullSola();
  rondaTerminada = true;
}

void CtrlGhostSkull::bossKilled() {
  explotaSkullSola();
  finalBoss = true;
}

}  // namespace wd
