/*
 * Bursts a thrown bomb in one of two ways. explotaBomba is the shot-down case and posts dispara
 * and bombaDestruida on top of the sound, shake and effect. explotaBombaSola posts nothing itself,
 * so the end of the wave can use it as it is, and disparoZombie adds the hit on the player to it.
 * bossEnd and bossKilled only set flags that disparoZombie reads later.
 */
#include "bosses/ctrl_bomba.hpp"

#include "core/bus/notifications.hpp"
#include "bosses/boss_fight.hpp"
#include "platform/render/screen_feedback.hpp"

namespace wd {

void CtrlBomba::reflect(Reflect<CtrlBomba>& r) {
  r.field("bombSFX", &CtrlBomba::bombSFX)
      .field("efectoBomba", &CtrlBomba::efectoBomba)
      .field("rondaTerminada", &CtrlBomba::rondaTerminada)
      .field("finalBoss", &CtrlBomba::finalBoss);
  r.op("changeLayer", &CtrlBomba::changeLayer)
      .op("explotaBomba", &CtrlBomba::explotaBomba)
      .op("explotaBombaSola", &CtrlBomba::explotaBombaSola)
      .op("disparoZombie", &CtrlBomba::disparoZombie)
      .op("endingWave", &CtrlBomba::endingWave)
      .op("bossEnd", &CtrlBomba::bossEnd)
      .op("bossKilled", &CtrlBomba::bossKilled);
}

void CtrlBomba::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  for (const char* n : {"bossEnd", "bossKilled", "endingWave"}) bus->AddObserver(this, n);
}

void CtrlBomba::changeLayer() {
  if (auto* sprite = gameObject().getComponentInChildren<SpriteRenderer>(true)) sprite->sortingLayer = kZombiesLayer;
}

void CtrlBomba::explotaBomba() {
  boss::post(*this, notify::dispara);
  boss::playSfx(bombSFX, 0.8f);
  ScreenFeedback::shake(world(), 0.2f, 0.35f);
  boss::post(*this, notify::bombaDestruida);
  boss::effect(world(), efectoBomba, gameObject().position());
  world().destroy(gameObject());
}

void CtrlBomba::explotaBombaSola() {
  boss::playSfx(bombSFX, 0.8f);
  ScreenFeedback::shake(world(), 0.2f, 0.35f);
  boss::effect(world(), efectoBomba, gameObject().position());
  world().destroy(gameObject());
}

void CtrlBomba::disparoZombie() {
  explotaBombaSola();
  // Both flags are needed to spare the player: with rondaTerminada true and finalBoss false the
  // hit is still posted.
  if (!(finalBoss && rondaTerminada)) boss::post(*this, notify::DisparoZombie);
}

void CtrlBomba::endingWave() { explotaBombaSola(); }
void CtrlBomba::bossEnd() { rondaTerminada = true; }
void CtrlBomba::bossKilled() { finalBoss = true; }

}  // namespace wd
