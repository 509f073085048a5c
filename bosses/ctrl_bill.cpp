/*
 * Runs a boss whose fight to the death has two stages. Taps go from `recibeDisparo` through the
 * shared `takeHit` to `oneShot`; on his first wave he flees below half health, on other waves a
 * nearly empty bar starts the final attack instead of killing him. Reflected operations and
 * notifications lead on from there: `activaBolaFinal` shows the last ball, `impactoColliderBill`
 * removes the cockpit and a second later brings the button, and `disparoFinal` reports the kill
 * and removes him. `rondaTerminada` stays set through that second stage, so its steps must not
 * wait for it to be false.
 */
#include "core/bus/notifications.hpp"
#include "bosses/ctrl_bill.hpp"

namespace wd {

namespace {
// Nothing here sets these bools back to false; `restartClips` in `onEnable` clears them when he is
// shown again.
const Name kFinalAttack("ataqueFinalBill"), kUncovered("aDescubierto");

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

// A bar under 10 percent counts as beaten: with 9 of 100 points left, `countHit` returns `beaten`.
// On `firstWave` it does not come to that, because dropping below half returns `ranAway` first.
// `bossEndDelay` keeps its default of 3 s.
const boss::Rules CtrlBill::kRules{.firstWave = chapters::bossWaves(3).firstWave,
                                   .fleeAnimation = true,
                                   .endBelowPercent = 10.f,
                                   .randomPointCode = true,
                                   .sparkMin = {-2.f, -2.f},
                                   .sparkMax = {2.f, 2.f}};

void CtrlBill::reflect(Reflect<CtrlBill>& r) {
  r.field("fillValue", &CtrlBill::fillValue)
      .field("fillMaxValue", &CtrlBill::fillMaxValue)
      .field("fillBar", &CtrlBill::fillBar)
      .field("waveActual", &CtrlBill::waveActual)
      .field("tipeOfZombie", &CtrlBill::tipeOfZombie)
      .field("deadSFX", &CtrlBill::deadSFX)
      .field("moveSfx", &CtrlBill::moveSfx)
      .field("voiceSfx", &CtrlBill::voiceSfx)
      .field("puntoDisp1", &CtrlBill::puntoDisp1)
      .field("puntoDisp2", &CtrlBill::puntoDisp2)
      .field("bolaEnergia", &CtrlBill::bolaEnergia)
      .field("cabina", &CtrlBill::cabina)
      .field("billCuerpo", &CtrlBill::billCuerpo)
      .field("palancaFake", &CtrlBill::palancaFake)
      .field("colliderBill", &CtrlBill::colliderBill)
      .field("bolaFinal", &CtrlBill::bolaFinal)
      .field("buttonFinal", &CtrlBill::buttonFinal)
      .field("billAnim", &CtrlBill::billAnim)
      .field("ctrlPerson", &CtrlBill::ctrlPerson)
      .field("personaje", &CtrlBill::personaje)
      .field("recibeGolpe", &CtrlBill::recibeGolpe)
      .field("efectoMuerte", &CtrlBill::efectoMuerte)
      .field("efectoRoto", &CtrlBill::efectoRoto)
      .field("bodyParts", &CtrlBill::bodyParts)
      .field("playerDead", &CtrlBill::playerDead)
      .field("rondaTerminada", &CtrlBill::rondaTerminada)
      .field("efectoPos", &CtrlBill::efectoPos);
  boss::reflectCommon(r);
  r.op("instanciaBola1", &CtrlBill::instanciaBola1)
      .op("instanciaBola2", &CtrlBill::instanciaBola2)
      .op("instaciaDos", &CtrlBill::instaciaDos)
      .op("suenaMovimiento", &CtrlBill::suenaMovimiento)
      .op("suenaVoz", &CtrlBill::suenaVoz)
      .op("activaBolaFinal", &CtrlBill::activaBolaFinal)
      .op("activaColliderBill", &CtrlBill::activaColliderBill)
      .op("impactoColliderBill", &CtrlBill::impactoColliderBill)
      .op("activaBtnFinal", &CtrlBill::activaBtnFinal)
      .op("disparoFinal", &CtrlBill::disparoFinal);
}

void CtrlBill::awake() { boss::takeRefs(*this, billAnim); }

void CtrlBill::start() {
  boss::setBar(*this, 1.f);
  auto* bus = NotificationCenter::DefaultCenter(world());
  // Each name observed is also the name of an operation registered in `reflect`, so the two have
  // to be renamed together.
  for (const char* n : {"personajeMuerto", "activaColliderBill", "impactoColliderBill"}) bus->AddObserver(this, n);
}

void CtrlBill::onEnable() {
  // Clears `rondaTerminada`, which `leaveFight` below may set again, so the order matters.
  // `killed_` is not reset here: a boss who took the killing shot is destroyed two seconds later.
  boss::beginFight(*this);
  boss::restartClips(billAnim.get());
  if (boss::missingField(*this, {{"fillBar", fillBar.get()},
                                 {"personaje", ctrlPerson.get()},
                                 {"Animator", billAnim.get()},
                                 {"puntoDisp1", puntoDisp1.get()},
                                 {"puntoDisp2", puntoDisp2.get()},
                                 {"bolaEnergia", !bolaEnergia.empty()},
                                 {"billCuerpo", billCuerpo.get()},
                                 {"cabina", cabina.get()},
                                 {"colliderBill", colliderBill.get()},
                                 {"bolaFinal", bolaFinal.get()},
                                 {"buttonFinal", buttonFinal.get()},
                                 {"palancaFake", palancaFake.get()}}))
    boss::leaveFight(*this);
}

void CtrlBill::personajeMuerto() { boss::personajeMuerto(*this); }
void CtrlBill::recibeDisparo() { boss::takeHit(*this, kRules); }

// Beaten, he does not die: he stops the slots and begins the final attack, and from then on no
// hit counts. Only the killing shot ends him.
void CtrlBill::oneShot() {
  if (boss::countHit(*this, kRules, billAnim.get()) != boss::Hit::beaten) return;
  // Unlike `boss::die`, this posts no `bossKilled`, leaves the bar as it stands and keeps the
  // object; the kill is reported in `disparoFinal`.
  boss::post(*this, notify::endingWave);
  if (Animator* a = billAnim.get()) a->setBoolName(kFinalAttack, true);
  // `countHit` does not set this flag when it returns `beaten`. Without it the next tap would come
  // out beaten again and post `endingWave` once more.
  rondaTerminada = true;
}

void CtrlBill::finDeRonda() { boss::finDeRonda(*this, kRules); }
void CtrlBill::colorRed() { boss::paint(*this, gfx::Color{1, 0, 0, 1}); }
void CtrlBill::colorWhite() { boss::paint(*this, gfx::Color{1, 1, 1, 1}); }
void CtrlBill::regulaEfecto() { boss::regulaEfecto(*this, kRules); }
void CtrlBill::abandonaPelea() { boss::abandonaPelea(*this, kRules); }

// His clip keeps firing while he walks off or waits: once the fight is over no ball is made.
void CtrlBill::throwBall(const Ref<GameObject>& from) {
  // Fleeing, the player's death, `leaveFight` and the final attack all set this flag.
  if (rondaTerminada) return;
  if (GameObject* at = from.get()) world().instantiate(bolaEnergia, at->position(), 0, &gameObject());
}

void CtrlBill::instanciaBola1() { throwBall(puntoDisp1); }
void CtrlBill::instanciaBola2() { throwBall(puntoDisp2); }

void CtrlBill::instaciaDos() {
  instanciaBola1();
  instanciaBola2();
}

void CtrlBill::suenaMovimiento() { boss::playSfx(moveSfx, 0.3f); }
void CtrlBill::suenaVoz() { boss::playSfx(voiceSfx, 0.5f); }
// Shows an object the scene already holds and, unlike `throwBall`, does not look at
// `rondaTerminada`, which the final attack has set by then.
void CtrlBill::activaBolaFinal() { show(bolaFinal, true); }

void CtrlBill::activaColliderBill() { show(colliderBill, true); }

// The turned ball broke the cockpit: the brain shows, and a second later the killing shot.
void CtrlBill::impactoColliderBill() {
  invoke(Name("activaBtnFinal"), 1.0);
  if (GameObject* c = cabina.get()) {
    boss::effect(world(), efectoRoto, c->position());
    c->setActive(false);
  }
  if (Animator* a = billAnim.get()) a->setBoolName(kUncovered, true);
}

void CtrlBill::activaBtnFinal() { show(buttonFinal, true); }

// The killing shot is taken once: the button goes with it, so a second tap cannot report a
// second kill (and skip a chapter) in the two seconds the lever stands.
void CtrlBill::disparoFinal() {
  if (killed_) return;
  killed_ = true;
  show(buttonFinal, false);
  rondaTerminada = true;
  boss::post(*this, notify::endingWave);
  boss::post(*this, notify::bossKilled);
  boss::effect(world(), efectoMuerte, boss::childOr(gameObject(), 1).position());
  boss::playSfx(deadSFX, 0.8f);
  // He is removed in two steps: the body after 0.1 s, as in `boss::die`, and his own object after
  // 2 s, which leaves the lever standing in between.
  if (GameObject* body = billCuerpo.get()) world().destroy(*body, 0.1);
  show(palancaFake, true);
  world().destroy(gameObject(), 2.0);
}

}  // namespace wd
