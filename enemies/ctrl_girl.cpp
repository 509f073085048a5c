/*
 * Handles a hostage's appearance at a point and her two ways out: shot through girlMuerta, or
 * unharmed through dejaLibre. The shot path plays its effects and posts its cost first, then ends
 * in dejaLibre as well, so parking her and freeing the point happen in one place. The point code
 * selects the blood offset, the character's shot and the notification that frees the point.
 */
#include "enemies/ctrl_girl.hpp"

#include "core/bus/notifications.hpp"
#include "enemies/enemy_fx.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

void CtrlGirl::reflect(Reflect<CtrlGirl>& r) {
  r.field("OffZombies", &CtrlGirl::OffZombies)
      .field("posOFFZombies", &CtrlGirl::posOFFZombies)
      .field("zombieAnimator", &CtrlGirl::zombieAnimator)
      .field("efectoSangre", &CtrlGirl::efectoSangre)
      .field("efectoPos", &CtrlGirl::efectoPos)
      .field("tipeOfZombie", &CtrlGirl::tipeOfZombie)
      .field("ctrlPerson", &CtrlGirl::ctrlPerson)
      .field("personaje", &CtrlGirl::personaje)
      .field("girlDeath", &CtrlGirl::girlDeath)
      .field("girlSfx", &CtrlGirl::girlSfx);
  r.op("girlOut", &CtrlGirl::girlOut).op("girlMuerta", &CtrlGirl::girlMuerta).op("dejaLibre", &CtrlGirl::dejaLibre);
}

void CtrlGirl::awake() {
  posOFFZombies = OffZombies;
  zombieAnimator = gameObject().getComponent<Animator>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

// She listens to nothing on the bus; only the point decides where her blood shows.
void CtrlGirl::start() {
  // Code 2 gives (-2.7, -0.3), code 3 gives (-3.5, -0.3), and code 5 falls through to no offset.
  if (tipeOfZombie >= 0 && tipeOfZombie <= 2) efectoPos = {-2.7f, -0.3f};
  else if (tipeOfZombie == 3) efectoPos = {-3.5f, -0.3f};
  else efectoPos = {};
}

void CtrlGirl::girlOut() { enemy::playSfx(girlSfx, 0.5f); }

void CtrlGirl::girlMuerta() {
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  enemy::playSfx(girlDeath, 0.6f);
  enemy::post(*this, notify::DisparoZombie);
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(tipeOfZombie);
  Vec2 at = tipeOfZombie == 7 ? enemy::firstGrandChild(gameObject()).position() : gameObject().position();
  // Must come before dejaLibre, which moves her to the parking marker and would take the blood
  // along.
  enemy::effect(world(), efectoSangre, at + efectoPos);
  enemy::post(*this, notify::girlMuerta);
  dejaLibre();
}

void CtrlGirl::dejaLibre() {
  if (Animator* a = zombieAnimator.get()) a->setBoolName(enemy::aSalir(), false);
  const Name* freeName = enemy::freeNotification(tipeOfZombie);
  // A code without a free notification ends here, so she is neither moved nor announced.
  if (!freeName) return;
  // Parked before the post, so whoever reacts to the free point finds her already gone from it.
  if (GameObject* off = posOFFZombies.get()) gameObject().setPosition(off->position());
  enemy::post(*this, *freeName);
}

}  // namespace wd
