/*
 * Takes a one-hit enemy from hittable to dead to parked, with a table indexed by tipeOfZombie
 * supplying what differs between points. onPosition raises the row's flag, the muerte method that
 * tests this flag leads to zombieMuerto, and dejaLibre parks the object and posts the row's
 * notifications. While a storm runs, onPosition also posts the row's storm notification. muerto
 * blocks new positions and shots from death until the delayed vueltaAPool, which comes after the
 * slot has been released.
 */
#include "enemies/ctrl_zombie.hpp"

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/world.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

namespace {
const Name kASalir("aSalir");

// The row index is the point code, so the order of the rows matters. flag and freeName are used
// without a null test and must be set in every row.
struct PointRow {
  bool CtrlZombie::*flag;
  const Name* storm;  // posted by onPosition while a storm runs; null: none
  const Name* freeName;
  const Name* after;  // kill counter posted after the free notification; null: none
  Vec2 effect;
};
// By point code 0..7: window V1, V2, V3, door, bush, cactus, skull, mohawk (the runner uses the door's flag).
const PointRow kPoints[8] = {
    {&CtrlZombie::onV1, &notify::rayoAV1, &notify::V1free, &notify::casaMuerto, {-3.f, -0.3f}},
    {&CtrlZombie::onV2, &notify::rayoAV2, &notify::V2free, &notify::casaMuerto, {-3.f, -0.3f}},
    {&CtrlZombie::onV3, &notify::rayoAV3, &notify::V3free, &notify::casaMuerto, {-3.f, -0.3f}},
    {&CtrlZombie::onPuerta, &notify::rayoAPuerta, &notify::puertafree, &notify::casaMuerto, {-4.5f, -0.3f}},
    {&CtrlZombie::onBush, &notify::rayoABush, &notify::bushfree, &notify::fueraCasaMuerto, {0, 0}},
    {&CtrlZombie::onCactus, &notify::rayoACactus, &notify::cactusfree, &notify::fueraCasaMuerto, {0, 0}},
    {&CtrlZombie::onSkull, &notify::rayoASkull, &notify::skullfree, &notify::fueraCasaMuerto, {0, 0}},
    {&CtrlZombie::onPuerta, nullptr, &notify::mohawkfree, nullptr, {0, 0}},
};
// Callers must test for null: code 7 gives the last row, while 8 and -1 give none.
const PointRow* rowOf(int code) { return code >= 0 && code < 8 ? &kPoints[code] : nullptr; }

}  // namespace

void CtrlZombie::reflect(Reflect<CtrlZombie>& r) {
  r.field("OffZombies", &CtrlZombie::OffZombies)
      .field("posOFFZombies", &CtrlZombie::posOFFZombies)
      .field("zombieAnimator", &CtrlZombie::zombieAnimator)
      .field("efectoSangre", &CtrlZombie::efectoSangre)
      .field("efectoPos", &CtrlZombie::efectoPos)
      .field("tipeOfZombie", &CtrlZombie::tipeOfZombie)
      .field("ctrlPerson", &CtrlZombie::ctrlPerson)
      .field("personaje", &CtrlZombie::personaje)
      .field("disparoZ", &CtrlZombie::disparoZ)
      .field("zombieSfx", &CtrlZombie::zombieSfx)
      .field("muerto", &CtrlZombie::muerto)
      .field("onV1", &CtrlZombie::onV1)
      .field("onV2", &CtrlZombie::onV2)
      .field("onV3", &CtrlZombie::onV3)
      .field("onPuerta", &CtrlZombie::onPuerta)
      .field("onBush", &CtrlZombie::onBush)
      .field("onSkull", &CtrlZombie::onSkull)
      .field("onCactus", &CtrlZombie::onCactus)
      .field("tormentaOn", &CtrlZombie::tormentaOn);
  // The strings passed to AddObserver and invoke repeat names registered here, so a rename must
  // change both places.
  r.op("muerteV1", &CtrlZombie::muerteV1)
      .op("muerteV2", &CtrlZombie::muerteV2)
      .op("muerteV3", &CtrlZombie::muerteV3)
      .op("muertePuerta", &CtrlZombie::muertePuerta)
      .op("muerteBush", &CtrlZombie::muerteBush)
      .op("muerteCactus", &CtrlZombie::muerteCactus)
      .op("muerteSkull", &CtrlZombie::muerteSkull)
      .op("activaTormenta", &CtrlZombie::activaTormenta)
      .op("desactivaTormenta", &CtrlZombie::desactivaTormenta)
      .op("onPosition", &CtrlZombie::onPosition)
      .op("outPosition", &CtrlZombie::outPosition)
      .op("disparoZombie", &CtrlZombie::disparoZombie)
      .op("explotaDinamita", &CtrlZombie::explotaDinamita)
      .op("zombieMuerto", &CtrlZombie::zombieMuerto)
      .op("dejaLibre", &CtrlZombie::dejaLibre)
      .op("vueltaAPool", &CtrlZombie::vueltaAPool)
      .op("regulaEfecto", &CtrlZombie::regulaEfecto);
}

void CtrlZombie::awake() {
  posOFFZombies = OffZombies;
  zombieAnimator = gameObject().getComponent<Animator>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

void CtrlZombie::start() {
  // The offset is worked out once and replaces any loaded value; if tipeOfZombie changes later,
  // regulaEfecto has to run again.
  regulaEfecto();
  auto* bus = NotificationCenter::DefaultCenter(world());
  // The zombie listens for all seven kills, not just the one for its code; the flag raised by
  // onPosition decides which one counts.
  for (const char* n : {"activaTormenta", "desactivaTormenta", "muerteV1", "muerteV2", "muerteV3", "muertePuerta",
                        "muerteBush", "muerteSkull", "muerteCactus"})
    bus->AddObserver(this, n);
}

void CtrlZombie::muerteV1() {
  if (onV1) zombieMuerto();
}
void CtrlZombie::muerteV2() {
  if (onV2) zombieMuerto();
}
void CtrlZombie::muerteV3() {
  if (onV3) zombieMuerto();
}
// Codes 3 and 7 both raise onPuerta, so a door kill also takes a runner that is in position.
void CtrlZombie::muertePuerta() {
  if (onPuerta) zombieMuerto();
}
void CtrlZombie::muerteBush() {
  if (onBush) zombieMuerto();
}
void CtrlZombie::muerteCactus() {
  if (onCactus) zombieMuerto();
}
void CtrlZombie::muerteSkull() {
  if (onSkull) zombieMuerto();
}

// This just records the state: a zombie already in position posts nothing when the storm begins,
// and joins in at its next onPosition.
void CtrlZombie::activaTormenta() { tormentaOn = true; }
void CtrlZombie::desactivaTormenta() { tormentaOn = false; }

void CtrlZombie::onPosition() {
  // A clip event that arrives between death and vueltaAPool must not make the dead zombie hittable
  // again.
  if (muerto) return;
  const PointRow* row = rowOf(tipeOfZombie);
  if (!row) return;
  // The flag goes up before the storm post, so a kill sent in answer finds the zombie hittable.
  // Code 1 sets onV2, then posts rayoAV2.
  this->*(row->flag) = true;
  if (tormentaOn && row->storm) post(*row->storm);
}

void CtrlZombie::outPosition() { clearFlags(); }

void CtrlZombie::clearFlags() { onV1 = onV2 = onV3 = onPuerta = onBush = onSkull = onCactus = false; }

void CtrlZombie::disparoZombie() {
  if (muerto) return;
  playSfx(disparoZ, 0.15f);
  post(notify::DisparoZombie);
}

void CtrlZombie::explotaDinamita() { post(notify::explotaDinamita); }

void CtrlZombie::zombieMuerto() {
  // With the flags down first, a repeated kill notification cannot run the death a second time.
  clearFlags();
  muerto = true;
  invoke("vueltaAPool", 1.0);
  if (Animator* a = zombieAnimator.get()) a->setBoolName(kASalir, false);
  playSfxVaried(zombieSfx, 0.5f);  // a hit, a little different each time
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  if (!efectoSangre.empty()) {
    // The runner's body is two levels down its hierarchy; the blood goes where the body is.
    Vec2 at = gameObject().position();
    // If either level is missing, the blood falls back to the object's own position. All of this
    // has to happen before dejaLibre moves the object away.
    if (tipeOfZombie == 7) {
      GameObject* c = gameObject().child(0);
      if (c) c = c->child(0);
      if (c) at = c->position();
    }
    world().instantiate(efectoSangre, at + efectoPos, 0);
  }
  // Code 7 is reported as corredorMuerto alone. The other codes post PistoleroMuerto, and a zombie
  // tagged ZombieGirl adds disfrazadoMuerto to it.
  if (tipeOfZombie == 7) {
    post(notify::corredorMuerto);
  } else {
    post(notify::PistoleroMuerto);
    if (gameObject().compareTag("ZombieGirl")) post(notify::disfrazadoMuerto);
  }
  post(notify::zombieMuerto);
  dejaLibre();
}

void CtrlZombie::dejaLibre() {
  clearFlags();
  if (Animator* a = zombieAnimator.get()) a->setBoolName(kASalir, false);
  const PointRow* row = rowOf(tipeOfZombie);
  if (!row) return;  // an unknown point: the zombie stays and frees no slot
  if (GameObject* off = posOFFZombies.get()) gameObject().setPosition(off->position());
  // The zombie is already at its marker, if it has one, when the slot is announced free. Code 2
  // posts V3free then casaMuerto, code 4 bushfree then fueraCasaMuerto, and code 7 just
  // mohawkfree.
  post(*row->freeName);
  if (row->after) post(*row->after);
}

void CtrlZombie::vueltaAPool() { muerto = false; }

void CtrlZombie::regulaEfecto() {
  const PointRow* row = rowOf(tipeOfZombie);
  // An unknown code gets a zero offset. With code 3 and the object at (10, 2), the blood shows at
  // (5.5, 1.7).
  efectoPos = row ? row->effect : Vec2{};
}

}  // namespace wd
