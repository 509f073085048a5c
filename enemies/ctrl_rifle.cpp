/*
 * Runs an enemy that takes two hits, from its clip's cues to its return to the parking marker. The
 * clip raises a point flag through onPosition, a kill notification for that point gets through to
 * recibeDisparo only while the flag is up, and outPosition lowers it again. The second hit runs
 * zombieMuerto, which plays the death and ends in dejaLibre, where health and helmet are restored
 * and the slot is announced free. muerto outlasts that release, until the delayed vueltaAPool, and
 * keeps disparoZombie quiet meanwhile.
 */
#include "enemies/ctrl_rifle.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

void CtrlRifle::reflect(Reflect<CtrlRifle>& r) {
  r.field("OffZombies", &CtrlRifle::OffZombies)
      .field("posOFFZombies", &CtrlRifle::posOFFZombies)
      .field("zombieAnimator", &CtrlRifle::zombieAnimator)
      .field("efectoSangre", &CtrlRifle::efectoSangre)
      .field("efectoRoto", &CtrlRifle::efectoRoto)
      .field("recibeGolpe", &CtrlRifle::recibeGolpe)
      .field("efectoPos", &CtrlRifle::efectoPos)
      .field("tipeOfZombie", &CtrlRifle::tipeOfZombie)
      .field("ctrlPerson", &CtrlRifle::ctrlPerson)
      .field("personaje", &CtrlRifle::personaje)
      .field("disparoZ", &CtrlRifle::disparoZ)
      .field("zombieSfx", &CtrlRifle::zombieSfx)
      .field("recargaSfx", &CtrlRifle::recargaSfx)
      .field("muerto", &CtrlRifle::muerto)
      .field("vidaZombie", &CtrlRifle::vidaZombie)
      .field("casco", &CtrlRifle::casco)
      .field("onV1", &CtrlRifle::onV1)
      .field("onV2", &CtrlRifle::onV2)
      .field("onV3", &CtrlRifle::onV3)
      .field("onPuerta", &CtrlRifle::onPuerta);
  // start and zombieMuerto name methods by string, so those strings and the ones registered here
  // must change together.
  r.op("onPosition", &CtrlRifle::onPosition)
      .op("outPosition", &CtrlRifle::outPosition)
      .op("muerteV1", &CtrlRifle::muerteV1)
      .op("muerteV2", &CtrlRifle::muerteV2)
      .op("muerteV3", &CtrlRifle::muerteV3)
      .op("muertePuerta", &CtrlRifle::muertePuerta)
      .op("recibeDisparo", &CtrlRifle::recibeDisparo)
      .op("zombieMuerto", &CtrlRifle::zombieMuerto)
      .op("dejaLibre", &CtrlRifle::dejaLibre)
      .op("disparoZombie", &CtrlRifle::disparoZombie)
      .op("recargaRifle", &CtrlRifle::recargaRifle)
      .op("vueltaAPool", &CtrlRifle::vueltaAPool);
}

void CtrlRifle::awake() {
  posOFFZombies = OffZombies;
  zombieAnimator = gameObject().getComponent<Animator>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

void CtrlRifle::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  // A zombie listens for all four kills, whatever its own point; the flag tests in the muerte
  // methods decide whether it is hit.
  for (const char* n : {"muerteV1", "muerteV2", "muerteV3", "muertePuerta"}) bus->AddObserver(this, n);
  // Blood shows on the body, which sits left of the point inside a window or the door.
  if (tipeOfZombie >= 0 && tipeOfZombie <= 2) efectoPos = {-3.7f, -0.3f};
  else if (tipeOfZombie == 3) efectoPos = {-4.5f, -0.3f};
  else efectoPos = {};
}

// The point comes from the clip's argument, whatever the point code says.
void CtrlRifle::onPosition(int n) {
  // Raising one flag leaves the others as they are. The flag decides which kill is heard, while
  // tipeOfZombie still decides the slot that is freed: with code 0, onPosition(4) lets
  // muertePuerta hit, yet dejaLibre posts V1free.
  switch (n) {
    case 1: onV1 = true; break;
    case 2: onV2 = true; break;
    case 3: onV3 = true; break;
    case 4: onPuerta = true; break;
    default: break;
  }
}

void CtrlRifle::outPosition() { clearFlags(); }

void CtrlRifle::muerteV1() {
  if (onV1) recibeDisparo();
}
void CtrlRifle::muerteV2() {
  if (onV2) recibeDisparo();
}
void CtrlRifle::muerteV3() {
  if (onV3) recibeDisparo();
}
void CtrlRifle::muertePuerta() {
  if (onPuerta) recibeDisparo();
}

void CtrlRifle::recibeDisparo() {
  // The helmet breaks on the step from 2 to 1. A missing helmet object skips the effects, but the
  // hit still counts.
  if (vidaZombie == 2) {
    if (GameObject* h = casco.get()) {
      enemy::effect(world(), recibeGolpe, h->position());
      enemy::effect(world(), efectoRoto, h->position());
      h->setActive(false);
    }
  }
  --vidaZombie;
  if (vidaZombie == 0) {
    zombieMuerto();
  } else if (CtrlPersonaje* p = ctrlPerson.get()) {
    p->dispara(tipeOfZombie);  // the helmet is gone; it stays out
  }
}

void CtrlRifle::zombieMuerto() {
  // The flags drop before anything is posted, so a further kill notification for the point no
  // longer gets through to recibeDisparo.
  clearFlags();
  muerto = true;
  invoke("vueltaAPool", 1.0);
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  wd::playSfxVaried(zombieSfx, 0.5f);  // a hit, a little different each time
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  // The place is read before dejaLibre moves the object; any later and the blood would show at the
  // parking marker. With code 0 and the object at x = 5, it lands at 5 - 3.7 = 1.3.
  Vec2 at = tipeOfZombie == 7 ? enemy::firstGrandChild(gameObject()).position() : gameObject().position();
  enemy::effect(world(), efectoSangre, at + efectoPos);
  enemy::post(*this, notify::escopeteroMuerto);
  enemy::post(*this, notify::zombieMuerto);
  dejaLibre();
}

void CtrlRifle::dejaLibre() {
  clearFlags();
  // Health and helmet come back before the free notification goes out, so the zombie is whole by
  // the time its slot can be used again.
  vidaZombie = 2;
  if (GameObject* h = casco.get()) h->setActive(true);
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  const Name* freeName = enemy::freeNotification(tipeOfZombie);
  if (!freeName) return;  // an unknown point: it stays and frees no slot
  if (GameObject* off = posOFFZombies.get()) gameObject().setPosition(off->position());
  enemy::post(*this, *freeName);
}

void CtrlRifle::disparoZombie() {
  if (muerto) return;
  enemy::playSfx(disparoZ, 0.3f);
  enemy::post(*this, notify::DisparoZombie);
}

void CtrlRifle::recargaRifle() { enemy::playSfx(recargaSfx, 0.5f); }

void CtrlRifle::vueltaAPool() { muerto = false; }

}  // namespace wd
