/*
 * Runs the last ball through its release, its countdown of taps and its two possible ends. While
 * seguimiento is set, each physics step steers it at `target`, which is the player until
 * recibeDisparo uses up the countdown and switches it to the object tagged \"Bill\". Touching that
 * object destroys the ball and reports the impact. Touching the player first costs six hits, and
 * the same ball is then rearmed for another try.
 */
#include "bosses/final_homing_ball.hpp"

#include "core/bus/notifications.hpp"
#include "bosses/homing.hpp"
#include "enemies/enemy_fx.hpp"
#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

void FinalHomingBall::reflect(Reflect<FinalHomingBall>& r) {
  r.field("target", &FinalHomingBall::target)
      .field("btn", &FinalHomingBall::btn)
      .field("rotateSpeed", &FinalHomingBall::rotateSpeed)
      .field("ballSFX", &FinalHomingBall::ballSFX)
      .field("ballGrowSFX", &FinalHomingBall::ballGrowSFX)
      .field("ballEfect", &FinalHomingBall::ballEfect)
      .field("rb", &FinalHomingBall::rb)
      .field("seguimiento", &FinalHomingBall::seguimiento)
      .field("lifeToChange", &FinalHomingBall::lifeToChange)
      .field("ctrlPerson", &FinalHomingBall::ctrlPerson)
      .field("personaje", &FinalHomingBall::personaje)
      .field("changed", &FinalHomingBall::changed);
  r.op("activaSeguimiento", &FinalHomingBall::activaSeguimiento)
      .op("activaBoton", &FinalHomingBall::activaBoton)
      .op("recibeDisparo", &FinalHomingBall::recibeDisparo)
      .op("disparoZombie", &FinalHomingBall::disparoZombie)
      .op("explotaSola", &FinalHomingBall::explotaSola)
      .op("suenaCreciendo", &FinalHomingBall::suenaCreciendo);
}

namespace {
const Name kVuelta("aVuelta");
}

void FinalHomingBall::start() {
  // The place and the countdown are saved before anything changes them, because rearm restores
  // both.
  home_ = gameObject().localPosition();
  fullLife_ = lifeToChange;
  target = world().findWithTag("Player");
  btn = gameObject().child(0);
  rb = gameObject().getComponent<Rigidbody2D>();
  if (GameObject* p = personaje.get()) ctrlPerson = p->getComponent<CtrlPersonaje>();
}

void FinalHomingBall::activaSeguimiento() {
  seguimiento = true;
  invoke("activaBoton", 0.3);
}

void FinalHomingBall::activaBoton() {
  if (GameObject* b = btn.get()) b->setActive(true);
}

void FinalHomingBall::fixedUpdate() {
  if (!seguimiento) return;
  if (GameObject* t = target.get())
    homing::steer(gameObject(), rb.get(), t->position(), rotateSpeed, world().fixedDeltaTime(), kSpeed);
}

void FinalHomingBall::recibeDisparo() {
  if (changed) return;
  if (CtrlPersonaje* p = ctrlPerson.get()) p->dispara(3);
  // With 20 to start from, taps 1 to 20 bring the countdown to 0 and tap 21 turns the ball. The
  // player shoots on each of them, the turning tap included.
  if (lifeToChange > 0) {
    --lifeToChange;
    return;
  }
  changed = true;
  if (auto* a = gameObject().getComponent<Animator>()) a->setBoolName(kVuelta, true);
  enemy::post(*this, notify::activaColliderBill);  // Rodiv-Ired shows his trigger now
  // Looked up after the post above, so that a trigger shown in answer to it can be found.
  target = world().findWithTag("Bill");
  if (!target) {
    // Nothing to fly back to: it breaks the cockpit at once rather than hang in the air.
    log::warn("FinalHomingBall '" + gameObject().name() + "': no object tagged 'Bill' to turn back on");
    hitBill();
  }
}

void FinalHomingBall::onTriggerEnter(GameObject& other) {
  if (other.compareTag("Bill")) {
    hitBill();
  } else if (other.compareTag("Player") && !changed) {
    // This call posts five hits and the next line the sixth. A turned ball is left out, so it can
    // pass the player harmlessly.
    disparoZombie();
    enemy::post(*this, notify::DisparoZombie);
  }
}

void FinalHomingBall::hitBill() {
  // The ball goes for good here, unlike after a hit on the player.
  explotaSola();
  enemy::post(*this, notify::impactoColliderBill);
}

void FinalHomingBall::disparoZombie() {
  burst();
  for (int i = 0; i < 5; ++i) enemy::post(*this, notify::DisparoZombie);
  rearm();
}

void FinalHomingBall::explotaSola() {
  burst();
  world().destroy(gameObject());
}

void FinalHomingBall::burst() {
  enemy::playSfx(ballSFX, 0.1f);
  enemy::effect(world(), ballEfect, gameObject().position());
}

// Back where it was shown, its countdown full, its clip from the start: it grows and comes again.
void FinalHomingBall::rearm() {
  seguimiento = false;
  // A hit within 0.3 s of the release would otherwise leave the button due to appear while the
  // ball is growing again.
  cancelInvoke(Name("activaBoton"));
  // Steering stops with seguimiento but the last velocity would stay, and the ball would drift
  // from its place.
  if (Rigidbody2D* body = rb.get()) body->velocity = {};
  if (GameObject* b = btn.get()) b->setActive(false);
  gameObject().setLocalPosition(home_);
  lifeToChange = fullLife_;
  target = world().findWithTag("Player");
  if (auto* a = gameObject().getComponent<Animator>()) a->setController(a->controller);
}

void FinalHomingBall::suenaCreciendo() { enemy::playSfx(ballGrowSFX, 0.2f); }

}  // namespace wd
