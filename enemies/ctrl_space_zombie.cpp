/*
 * Drives an enemy that survives two hits and dies on the third. onPosition raises onScene, and
 * muerteCielo passes a kill on to recibeDisparo only while it is up; recibeDisparo then either
 * makes the player fire or goes on to zombieMuerto. Death shows the blood, parks the object and
 * posts the kill, then dejaLibre restores health, glass and body and posts spacefree. Shots go
 * through disparoZombie, which muerto silences from death until the delayed vueltaAPool.
 */
#include "enemies/ctrl_space_zombie.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/render/components.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

namespace {
constexpr gfx::Color kRed{1, 0, 0, 1};
constexpr gfx::Color kWhite{1, 1, 1, 1};
}  // namespace

void CtrlSpaceZombie::reflect(Reflect<CtrlSpaceZombie>& r) {
  r.field("OffZombies", &CtrlSpaceZombie::OffZombies)
      .field("posOFFZombies", &CtrlSpaceZombie::posOFFZombies)
      .field("zombieAnimator", &CtrlSpaceZombie::zombieAnimator)
      .field("efectoSangre", &CtrlSpaceZombie::efectoSangre)
      .field("recibeGolpe", &CtrlSpaceZombie::recibeGolpe)
      .field("efectoBola", &CtrlSpaceZombie::efectoBola)
      .field("efectoRoto", &CtrlSpaceZombie::efectoRoto)
      .field("tipeOfZombie", &CtrlSpaceZombie::tipeOfZombie)
      .field("ctrlPerson", &CtrlSpaceZombie::ctrlPerson)
      .field("personaje", &CtrlSpaceZombie::personaje)
      .field("bola", &CtrlSpaceZombie::bola)
      .field("cristal", &CtrlSpaceZombie::cristal)
      .field("spaceBody", &CtrlSpaceZombie::spaceBody)
      .field("disparoZ", &CtrlSpaceZombie::disparoZ)
      .field("zombieSfx", &CtrlSpaceZombie::zombieSfx)
      .field("muerto", &CtrlSpaceZombie::muerto)
      .field("vidaZombie", &CtrlSpaceZombie::vidaZombie)
      .field("efectoPos", &CtrlSpaceZombie::efectoPos)
      .field("onScene", &CtrlSpaceZombie::onScene);
  r.op("onPosition", &CtrlSpaceZombie::onPosition)
      .op("outPosition", &CtrlSpaceZombie::outPosition)
      .op("muerteCielo", &CtrlSpaceZombie::muerteCielo)
      .op("recibeDisparo", &CtrlSpaceZombie::recibeDisparo)
      .op("colorRed", &CtrlSpaceZombie::colorRed)
      .op("colorWhite", &CtrlSpaceZombie::colorWhite)
      .op("zombieMuerto", &CtrlSpaceZombie::zombieMuerto)
      .op("dejaLibre", &CtrlSpaceZombie::dejaLibre)
      .op("disparoZombie", &CtrlSpaceZombie::disparoZombie)
      .op("suenaDisparo", &CtrlSpaceZombie::suenaDisparo)
      .op("vueltaAPool", &CtrlSpaceZombie::vueltaAPool);
}

void CtrlSpaceZombie::awake() {
  posOFFZombies = OffZombies;
  zombieAnimator = gameObject().getComponent<Animator>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

void CtrlSpaceZombie::start() {
  NotificationCenter::DefaultCenter(world())->AddObserver(this, "muerteCielo");
  drawOffset();
}

// Picks where the next hit effect lands: x from -1 to 0.3, y from 0.5 to 2. start draws the first
// pair and recibeDisparo draws a new one after using the last.
void CtrlSpaceZombie::drawOffset() {
  const float x = world().random().range(-1.f, 0.3f);
  const float y = world().random().range(0.5f, 2.f);
  efectoPos = {x, y};
}

void CtrlSpaceZombie::onPosition() { onScene = true; }

// Moves the object as well as closing it to hits, so a caller that needs its place must read it
// first. With no marker it stays where it is, but onScene still drops.
void CtrlSpaceZombie::outPosition() {
  if (GameObject* off = OffZombies.get()) gameObject().setPosition(off->position());
  onScene = false;
}

void CtrlSpaceZombie::muerteCielo() {
  if (onScene) recibeDisparo();
}

void CtrlSpaceZombie::recibeDisparo() {
  colorRed();
  // The old count is kept so that the glass breaks just on the step from 3 to 2; the steps to 1
  // and 0 skip the block.
  const int before = vidaZombie--;
  if (before == 3 && vidaZombie == 2) {
    if (GameObject* glass = cristal.get()) {
      enemy::effect(world(), recibeGolpe, glass->position());
      enemy::effect(world(), efectoRoto, glass->position());
      glass->setActive(false);
    }
  }
  // This spark shows at every hit, on the first in addition to the one on the glass. It follows
  // the first child, or the object itself when there is none: a body at (4, 1) with an offset of
  // (-0.5, 1.5) gives (3.5, 2.5).
  GameObject* body = gameObject().child(0);
  enemy::effect(world(), recibeGolpe, (body ? body->position() : gameObject().position()) + efectoPos);
  drawOffset();
  if (vidaZombie != 0) {
    if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  } else {
    zombieMuerto();
  }
}

void CtrlSpaceZombie::colorRed() {
  setColorsUnder(gameObject(), kRed, true);
  // White comes back through a delayed call, so the rest of recibeDisparo runs with the sprites
  // still red.
  invoke("colorWhite", 0.05);
}

void CtrlSpaceZombie::colorWhite() { setColorsUnder(gameObject(), kWhite, true); }

void CtrlSpaceZombie::zombieMuerto() {
  // The blood goes where it was hit, before it is parked.
  enemy::effect(world(), efectoSangre, enemy::firstGrandChild(gameObject()).position() + Vec2{0, 1});
  // Dropping onScene ahead of the posts means a further muerteCielo finds nothing to hit.
  outPosition();
  muerto = true;
  invoke("vueltaAPool", 1.0);
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  wd::playSfxVaried(zombieSfx, 0.5f);  // a hit, a little different each time
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  enemy::post(*this, notify::zombieMuerto);
  enemy::post(*this, notify::astronautaEliminado);
  dejaLibre();
}

// This is also an op of its own, so it repeats the parking and the animator reset instead of
// relying on zombieMuerto. Health and glass are back before spacefree goes out.
void CtrlSpaceZombie::dejaLibre() {
  outPosition();
  vidaZombie = 3;
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  if (GameObject* glass = cristal.get()) glass->setActive(true);
  if (GameObject* b = spaceBody.get()) b->setActive(true);
  enemy::post(*this, notify::spacefree);
}

// The clip plays the ray gun's sound itself (suenaDisparo); the shot only hurts.
void CtrlSpaceZombie::disparoZombie() {
  if (muerto) return;
  enemy::post(*this, notify::DisparoZombie);
  // The shot is posted whether or not bola is set; without it just the ball is missing. With bola
  // at (6, 3) the ball appears at (4, 2).
  if (GameObject* b = bola.get()) enemy::effect(world(), efectoBola, b->position() + Vec2{-2, -1});
}

void CtrlSpaceZombie::suenaDisparo() { enemy::playSfx(disparoZ, 1.0f); }

void CtrlSpaceZombie::vueltaAPool() { muerto = false; }

}  // namespace wd
