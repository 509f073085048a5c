/*
 * Takes a skeleton from its walk through its attack to its removal. onPosition opens it to the
 * door shots, which arrive as muertePuerta and pass on to recibeDisparo, where the hits are
 * counted. Touching the player swaps the walk for the attack, and disparoZombie then posts the
 * hit. The flag muerto stops those hits once it is dying, whether it was shot or cleared away by
 * the end of the wave or fight.
 */
#include "bosses/ctrl_little_bony.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/render/components.hpp"

namespace wd {

void CtrlLittleBony::reflect(Reflect<CtrlLittleBony>& r) {
  r.field("zombieAnimator", &CtrlLittleBony::zombieAnimator)
      .field("zombieParentAnimator", &CtrlLittleBony::zombieParentAnimator)
      .field("efectoSangre", &CtrlLittleBony::efectoSangre)
      .field("recibeGolpe", &CtrlLittleBony::recibeGolpe)
      .field("littleForAnim", &CtrlLittleBony::littleForAnim)
      .field("disparoZ", &CtrlLittleBony::disparoZ)
      .field("zombieSfx", &CtrlLittleBony::zombieSfx)
      .field("muerto", &CtrlLittleBony::muerto)
      .field("vidaZombie", &CtrlLittleBony::vidaZombie)
      .field("efectoPos", &CtrlLittleBony::efectoPos)
      .field("onScene", &CtrlLittleBony::onScene);
  r.op("onPosition", &CtrlLittleBony::onPosition)
      .op("disparoZombie", &CtrlLittleBony::disparoZombie)
      .op("muertePuerta", &CtrlLittleBony::muertePuerta)
      .op("recibeDisparo", &CtrlLittleBony::recibeDisparo)
      .op("colorRed", &CtrlLittleBony::colorRed)
      .op("colorWhite", &CtrlLittleBony::colorWhite)
      .op("bossEnd", &CtrlLittleBony::bossEnd)
      .op("bossKilled", &CtrlLittleBony::bossKilled)
      .op("endingWave", &CtrlLittleBony::endingWave);
}

void CtrlLittleBony::awake() {
  zombieAnimator = gameObject().getComponent<Animator>();
  // If littleForAnim is unset, the parent animator keeps the value it already had.
  if (GameObject* from = littleForAnim.get()) zombieParentAnimator = from->getComponentInParent<Animator>();
}

void CtrlLittleBony::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  // These names are also registered as operations in reflect, so a renamed handler has to change
  // in both places.
  for (const char* n : {"muertePuerta", "bossEnd", "bossKilled", "endingWave"}) bus->AddObserver(this, n);
  drawOffset();
}

void CtrlLittleBony::drawOffset() {
  // Draws the next spark's place in advance, up to 0.3 to either side and 0.5 up or down, so that
  // sparks don't pile up on one spot.
  const float x = world().random().range(-0.3f, 0.3f);
  const float y = world().random().range(-0.5f, 0.5f);
  efectoPos = {x, y};
}

void CtrlLittleBony::onPosition() { onScene = true; }

// Reaching the player: the walk stops where it is and the attack clip takes over.
void CtrlLittleBony::onTriggerEnter(GameObject& other) {
  if (other.compareTag("Player")) enemy::stopToAttack(zombieParentAnimator.get(), zombieAnimator.get());
}

void CtrlLittleBony::disparoZombie() {
  // The attack clip may still reach its key frame after death, and a dead skeleton must not cost a
  // life.
  if (muerto) return;
  enemy::playSfx(disparoZ, 0.5f);
  enemy::post(*this, notify::DisparoZombie);
}

// Still walking in, it is out of the door shots' reach.
void CtrlLittleBony::muertePuerta() {
  if (onScene) recibeDisparo();
}

void CtrlLittleBony::recibeDisparo() {
  colorRed();
  invoke("colorWhite", 0.05);
  --vidaZombie;
  enemy::effect(world(), recibeGolpe, gameObject().position() + efectoPos);
  drawOffset();
  // Starting from 2, the first hit leaves 1 and only posts disparaFrente, and the second leaves 0
  // and goes on to the death. The test is for exactly 0, so a further hit would give -1 and could
  // not post the kill twice. A starting value below 1 would therefore never reach the death.
  if (vidaZombie != 0) {
    enemy::post(*this, notify::disparaFrente);
    return;
  }
  muerto = true;
  enemy::post(*this, notify::esqueletoEliminado);
  enemy::playSfx(zombieSfx, 0.5f);
  enemy::post(*this, notify::disparaFrente);
  enemy::effect(world(), efectoSangre, gameObject().position() + Vec2{0, 1});
  destroyCopy();
}

void CtrlLittleBony::colorRed() {
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) sprite->color = {1, 0, 0, 1};
}

void CtrlLittleBony::colorWhite() {
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
}

void CtrlLittleBony::endingWave() { removeQuietly(); }
void CtrlLittleBony::bossEnd() { removeQuietly(); }
void CtrlLittleBony::bossKilled() { removeQuietly(); }

void CtrlLittleBony::removeQuietly() {
  // Posts neither esqueletoEliminado nor disparaFrente, so a skeleton cleared away this way is not
  // announced as a kill.
  muerto = true;
  enemy::effect(world(), efectoSangre, gameObject().position() + Vec2{0, 1});
  destroyCopy();
}

// The whole copy the boss made: two levels up.
void CtrlLittleBony::destroyCopy() { enemy::destroySkeletonCopy(world(), gameObject()); }

}  // namespace wd
