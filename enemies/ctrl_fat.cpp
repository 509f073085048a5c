/*
 * Runs an enemy that is reused rather than destroyed: hits count its life down, death posts the
 * notifications, and dejaLibre restores it for its next turn. Door shots arrive over the bus and
 * count only between onPosition and outPosition, while dynamite goes straight to zombieMuerto.
 * After a death muerto stays set until the delayed vueltaAPool clears it, and in that time
 * disparoZombie does nothing.
 */
#include "enemies/ctrl_fat.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/render/components.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

namespace {
constexpr gfx::Color kRed{1, 0, 0, 1};
constexpr gfx::Color kWhite{1, 1, 1, 1};
}  // namespace

void CtrlFat::reflect(Reflect<CtrlFat>& r) {
  r.field("OffZombies", &CtrlFat::OffZombies)
      .field("posOFFZombies", &CtrlFat::posOFFZombies)
      .field("zombieAnimator", &CtrlFat::zombieAnimator)
      .field("efectoSangre", &CtrlFat::efectoSangre)
      .field("recibeGolpe", &CtrlFat::recibeGolpe)
      .field("tipeOfZombie", &CtrlFat::tipeOfZombie)
      .field("ctrlPerson", &CtrlFat::ctrlPerson)
      .field("personaje", &CtrlFat::personaje)
      .field("disparoZ", &CtrlFat::disparoZ)
      .field("zombieSfx", &CtrlFat::zombieSfx)
      .field("muerto", &CtrlFat::muerto)
      .field("vidaZombie", &CtrlFat::vidaZombie)
      .field("efectoPos", &CtrlFat::efectoPos)
      .field("onScene", &CtrlFat::onScene);
  r.op("onPosition", &CtrlFat::onPosition)
      .op("outPosition", &CtrlFat::outPosition)
      .op("muertePuerta", &CtrlFat::muertePuerta)
      .op("dinamitaExplotada", &CtrlFat::dinamitaExplotada)
      .op("recibeDisparo", &CtrlFat::recibeDisparo)
      .op("colorRed", &CtrlFat::colorRed)
      .op("colorWhite", &CtrlFat::colorWhite)
      .op("zombieMuerto", &CtrlFat::zombieMuerto)
      .op("dejaLibre", &CtrlFat::dejaLibre)
      .op("disparoZombie", &CtrlFat::disparoZombie)
      .op("explotaDinamita", &CtrlFat::explotaDinamita)
      .op("vueltaAPool", &CtrlFat::vueltaAPool);
}

void CtrlFat::awake() {
  // The parking reference and the animator set in the scene are overwritten here. The character's
  // component is looked up only when personaje is set.
  posOFFZombies = OffZombies;
  zombieAnimator = gameObject().getComponent<Animator>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

void CtrlFat::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  bus->AddObserver(this, "muertePuerta");
  bus->AddObserver(this, "dinamitaExplotada");
  drawOffset();
}

// Somewhere on the big belly, a little left of its centre line.
void CtrlFat::drawOffset() {
  const float x = world().random().range(-1.f, 0.3f);
  const float y = world().random().range(0.5f, 2.f);
  efectoPos = {x, y};
}

void CtrlFat::onPosition() { onScene = true; }
void CtrlFat::outPosition() { onScene = false; }

void CtrlFat::muertePuerta() {
  // Every door shot on the bus reaches this handler, so the flag is what keeps a hidden zombie
  // from losing life.
  if (onScene) recibeDisparo();
}

// The blast kills it wherever it is, out or not.
void CtrlFat::dinamitaExplotada() { zombieMuerto(); }

void CtrlFat::recibeDisparo() {
  colorRed();
  --vidaZombie;
  enemy::effect(world(), recibeGolpe, enemy::firstGrandChild(gameObject()).position() + efectoPos);
  // The offset for the next hit is drawn right after this one is used, so successive hits show in
  // different places.
  drawOffset();
  // From 5, four hits leave 4, 3, 2 and 1 and make the character fire here; the fifth reaches 0
  // and zombieMuerto does the firing instead. Either way one hit gives one shot.
  if (vidaZombie != 0) {
    if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  } else {
    zombieMuerto();
  }
}

void CtrlFat::colorRed() {
  setColorsUnder(gameObject(), kRed, true);
  // Each hit books its own return to white, so with two hits in quick succession the first timer
  // can end the second flash early.
  invoke("colorWhite", 0.05);
}

void CtrlFat::colorWhite() { setColorsUnder(gameObject(), kWhite, true); }

void CtrlFat::zombieMuerto() {
  // Cleared first, so a door shot arriving while the death is being handled is ignored.
  onScene = false;
  muerto = true;
  invoke("vueltaAPool", 1.0);
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  wd::playSfxVaried(zombieSfx, 0.5f);  // a hit, a little different each time
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  enemy::effect(world(), efectoSangre, enemy::firstGrandChild(gameObject()).position() + Vec2{0, 1});
  // A fat kill posts both its own notification and the general zombie one, so listeners to either
  // count it.
  enemy::post(*this, notify::obesoMuerto);
  enemy::post(*this, notify::zombieMuerto);
  dejaLibre();
}

void CtrlFat::dejaLibre() {
  // Repeats steps of zombieMuerto because it is also an op of its own and must leave the zombie
  // hidden and whole when called alone. It does not touch muerto.
  onScene = false;
  vidaZombie = 5;
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  // Posted last, so whoever reacts to the free slot finds the life already back at 5.
  enemy::post(*this, notify::fatfree);
}

void CtrlFat::disparoZombie() {
  if (muerto) return;
  enemy::playSfx(disparoZ, 0.5f);
  enemy::post(*this, notify::DisparoZombie);
}

void CtrlFat::explotaDinamita() { enemy::post(*this, notify::explotaDinamita); }

void CtrlFat::vueltaAPool() { muerto = false; }

}  // namespace wd
