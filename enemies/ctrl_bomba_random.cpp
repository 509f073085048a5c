/*
 * Ends a flying bomb through one of several calls that share the same blast: the random point is
 * freed, sound, shake and effect are played, and the object is destroyed. The bus notifications
 * stop there, explotaBomba also posts the shot and the credit, and disparoZombie adds the player's
 * loss after the blast.
 */
#include "enemies/ctrl_bomba_random.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/render/components.hpp"
#include "platform/render/screen_feedback.hpp"

namespace wd {

void CtrlBombaRandom::reflect(Reflect<CtrlBombaRandom>& r) {
  r.field("bombSFX", &CtrlBombaRandom::bombSFX).field("efectoBomba", &CtrlBombaRandom::efectoBomba);
  r.op("muerteV3", &CtrlBombaRandom::muerteV3)
      .op("muerteSkull", &CtrlBombaRandom::muerteSkull)
      .op("explotaBombaSola", &CtrlBombaRandom::explotaBombaSola)
      .op("explotaBomba", &CtrlBombaRandom::explotaBomba)
      .op("disparoZombie", &CtrlBombaRandom::disparoZombie)
      .op("changeLayer", &CtrlBombaRandom::changeLayer);
}

void CtrlBombaRandom::start() {
  // The names observed here are also ops in reflect; keep both in step when renaming a handler.
  auto* bus = NotificationCenter::DefaultCenter(world());
  bus->AddObserver(this, "muerteV3");
  bus->AddObserver(this, "muerteSkull");
}

void CtrlBombaRandom::muerteV3() { explotaBombaSola(); }
void CtrlBombaRandom::muerteSkull() { explotaBombaSola(); }

// No credit. Called again in the frame it was destroyed (several shots in a row), it explodes
// again and frees the random point once more.
void CtrlBombaRandom::explotaBombaSola() {
  enemy::post(*this, notify::randomfree);
  enemy::playSfx(bombSFX, 0.8f);
  ScreenFeedback::shake(world(), 0.2f, 0.35f);
  // The effect takes the bomb's position, so it is made before the object is given up for
  // destruction.
  enemy::effect(world(), efectoBomba, gameObject().position());
  world().destroy(gameObject());
}

void CtrlBombaRandom::explotaBomba() {
  enemy::post(*this, notify::randomfree);
  enemy::post(*this, notify::dispara);
  enemy::playSfx(bombSFX, 0.8f);
  ScreenFeedback::shake(world(), 0.2f, 0.35f);
  enemy::post(*this, notify::bombaDestruida);
  enemy::effect(world(), efectoBomba, gameObject().position());
  world().destroy(gameObject());
}

void CtrlBombaRandom::disparoZombie() {
  explotaBombaSola();
  // Posts after destruction has been requested, so this relies on the component staying usable for
  // the rest of the call.
  enemy::post(*this, notify::DisparoZombie);
}

void CtrlBombaRandom::changeLayer() {
  if (auto* sprite = gameObject().getComponentInChildren<SpriteRenderer>(true)) sprite->sortingLayer = kZombiesLayer;
}

}  // namespace wd
