/*
 * Drives a skeleton that takes hits from the bus, attacks on touching the player and is destroyed
 * with its whole copy. All damage runs through recibeDisparo, which either makes the player fire
 * or, at zero life, posts the kill, frees the random point and destroys the copy. The end of a
 * wave or boss fight takes removeQuietly instead, which shows the effect but posts nothing. muerto
 * stops attacks that are still called after either end.
 */
#include "enemies/ctrl_little_bony_random.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/render/components.hpp"

namespace wd {

void CtrlLittleBonyRandom::reflect(Reflect<CtrlLittleBonyRandom>& r) {
  r.field("zombieAnimator", &CtrlLittleBonyRandom::zombieAnimator)
      .field("zombieParentAnimator", &CtrlLittleBonyRandom::zombieParentAnimator)
      .field("efectoSangre", &CtrlLittleBonyRandom::efectoSangre)
      .field("recibeGolpe", &CtrlLittleBonyRandom::recibeGolpe)
      .field("littleForAnim", &CtrlLittleBonyRandom::littleForAnim)
      .field("disparoZ", &CtrlLittleBonyRandom::disparoZ)
      .field("zombieSfx", &CtrlLittleBonyRandom::zombieSfx)
      .field("muerto", &CtrlLittleBonyRandom::muerto)
      .field("vidaZombie", &CtrlLittleBonyRandom::vidaZombie)
      .field("efectoPos", &CtrlLittleBonyRandom::efectoPos);
  r.op("disparoZombie", &CtrlLittleBonyRandom::disparoZombie)
      .op("muertePuerta", &CtrlLittleBonyRandom::muertePuerta)
      .op("muerteV3", &CtrlLittleBonyRandom::muerteV3)
      .op("muerteSkull", &CtrlLittleBonyRandom::muerteSkull)
      .op("dinamitaExplotada", &CtrlLittleBonyRandom::dinamitaExplotada)
      .op("recibeDisparo", &CtrlLittleBonyRandom::recibeDisparo)
      .op("colorWhite", &CtrlLittleBonyRandom::colorWhite)
      .op("endingWave", &CtrlLittleBonyRandom::endingWave)
      .op("bossEnd", &CtrlLittleBonyRandom::bossEnd)
      .op("bossKilled", &CtrlLittleBonyRandom::bossKilled)
      .op("explotaDinamita", &CtrlLittleBonyRandom::explotaDinamita);
}

void CtrlLittleBonyRandom::awake() {
  zombieAnimator = gameObject().getComponent<Animator>();
  // Found by searching upwards from littleForAnim; without that reference the animator set in the
  // scene data is kept.
  if (GameObject* from = littleForAnim.get()) zombieParentAnimator = from->getComponentInParent<Animator>();
}

void CtrlLittleBonyRandom::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  for (const char* n :
       {"muertePuerta", "muerteV3", "muerteSkull", "dinamitaExplotada", "bossEnd", "bossKilled", "endingWave"})
    bus->AddObserver(this, n);
  // The first offset is drawn here, so the first hit already has a random place; recibeDisparo
  // draws each later one.
  drawOffset();
}

void CtrlLittleBonyRandom::drawOffset() {
  const float x = world().random().range(-0.3f, 0.3f);
  const float y = world().random().range(-0.5f, 0.5f);
  efectoPos = {x, y};
}

// Reaching the player: the walk stops where it is and the attack clip takes over.
void CtrlLittleBonyRandom::onTriggerEnter(GameObject& other) {
  // Other colliders are ignored, so only the player makes it stop walking.
  if (other.compareTag("Player")) enemy::stopToAttack(zombieParentAnimator.get(), zombieAnimator.get());
}

void CtrlLittleBonyRandom::disparoZombie() {
  // The attack clip may still call this in the frame of its death, when it must no longer cost the
  // player anything.
  if (muerto) return;
  enemy::playSfx(disparoZ, 0.5f);
  enemy::post(*this, notify::DisparoZombie);
}

// Wherever it walks, the lower shots reach it.
void CtrlLittleBonyRandom::muertePuerta() { recibeDisparo(); }
void CtrlLittleBonyRandom::muerteV3() { recibeDisparo(); }
void CtrlLittleBonyRandom::muerteSkull() { recibeDisparo(); }

void CtrlLittleBonyRandom::dinamitaExplotada() {
  // Two hits match the full life of 2: 2 to 1, then 1 to 0, and it dies. With one hit already
  // taken, the first call kills it and the second takes the count to -1, which only adds another
  // shot and hit effect.
  recibeDisparo();
  recibeDisparo();
}

// No dead check: hits that come in the frame of its death count on below zero, each one
// making the player fire.
void CtrlLittleBonyRandom::recibeDisparo() {
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) sprite->color = {1, 0, 0, 1};
  invoke("colorWhite", 0.05);
  --vidaZombie;
  enemy::effect(world(), recibeGolpe, gameObject().position() + efectoPos);
  drawOffset();
  // Testing for exactly zero lets the death steps below run once. Later hits at -1 or less turn
  // off here, so the kill is not credited twice and the point is not freed again.
  if (vidaZombie != 0) {
    enemy::post(*this, notify::disparaFrente);
    return;
  }
  enemy::post(*this, notify::esqueletoEliminado);
  // Set before the remaining notifications go out, so an attack call they might lead to is already
  // refused.
  muerto = true;
  enemy::playSfx(zombieSfx, 0.5f);
  enemy::post(*this, notify::disparaFrente);
  enemy::post(*this, notify::randomfree);
  // The death effect appears one unit above the skeleton, and its position is read before the copy
  // is destroyed.
  enemy::effect(world(), efectoSangre, gameObject().position() + Vec2{0, 1});
  destroyCopy();
}

void CtrlLittleBonyRandom::colorWhite() {
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
}

void CtrlLittleBonyRandom::endingWave() { removeQuietly(); }
void CtrlLittleBonyRandom::bossEnd() { removeQuietly(); }
void CtrlLittleBonyRandom::bossKilled() { removeQuietly(); }

void CtrlLittleBonyRandom::removeQuietly() {
  // Marks it dead without touching vidaZombie, which is enough to silence disparoZombie for the
  // rest of the frame.
  muerto = true;
  enemy::effect(world(), efectoSangre, gameObject().position() + Vec2{0, 1});
  destroyCopy();
}

// Only announces the blast; the damage to this skeleton comes through dinamitaExplotada.
void CtrlLittleBonyRandom::explotaDinamita() { enemy::post(*this, notify::explotaDinamita); }

// The whole copy the random point made: two levels up.
void CtrlLittleBonyRandom::destroyCopy() { enemy::destroySkeletonCopy(world(), gameObject()); }

}  // namespace wd
