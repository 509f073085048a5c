/*
 * Runs the last boss by passing his own fields and `kRules` to the shared `boss` helpers. A tap
 * enters at `recibeDisparo`, whose helper flashes him and calls back `oneShot`; that counts the
 * hit and, on the result `beaten`, ends him through `die`. Once `rondaTerminada` is set, hits stop
 * counting and `make` creates neither balls nor skeletons.
 */
#include "bosses/ctl_bad_bony.hpp"

namespace wd {

// `endBelowPercent` keeps its default of 1: with the default 200 points, one point left is a bar
// of 0.5 percent, so the 199th counted hit beats him. On `firstWave` the 101st leaves 99, under
// half, and he flees instead.
const boss::Rules CtlBadBony::kRules{.firstWave = chapters::bossWaves(4).firstWave,
                                     .bossEndDelay = 5.0,
                                     .fleeAnimation = true,
                                     .randomPointCode = true,
                                     .sparkMin = {-2.f, -2.f},
                                     .sparkMax = {2.f, 2.f}};

void CtlBadBony::reflect(Reflect<CtlBadBony>& r) {
  r.field("rayoSFX", &CtlBadBony::rayoSFX)
      .field("fillValue", &CtlBadBony::fillValue)
      .field("fillMaxValue", &CtlBadBony::fillMaxValue)
      .field("fillBar", &CtlBadBony::fillBar)
      .field("waveActual", &CtlBadBony::waveActual)
      .field("tipeOfZombie", &CtlBadBony::tipeOfZombie)
      .field("deadSFX", &CtlBadBony::deadSFX)
      .field("littleBony", &CtlBadBony::littleBony)
      .field("bolaEnergia", &CtlBadBony::bolaEnergia)
      .field("puntoBola1", &CtlBadBony::puntoBola1)
      .field("puntoBola2", &CtlBadBony::puntoBola2)
      .field("puntoLB1", &CtlBadBony::puntoLB1)
      .field("puntoLB2", &CtlBadBony::puntoLB2)
      .field("bonyAnim", &CtlBadBony::bonyAnim)
      .field("ctrlPerson", &CtlBadBony::ctrlPerson)
      .field("personaje", &CtlBadBony::personaje)
      .field("recibeGolpe", &CtlBadBony::recibeGolpe)
      .field("efectoMuerte", &CtlBadBony::efectoMuerte)
      .field("bodyParts", &CtlBadBony::bodyParts)
      .field("playerDead", &CtlBadBony::playerDead)
      .field("rondaTerminada", &CtlBadBony::rondaTerminada)
      .field("efectoPos", &CtlBadBony::efectoPos);
  // The shared helpers pass names such as `colorWhite` and `finDeRonda` to `invoke`, so the
  // operation names must stay equal to those strings.
  boss::reflectCommon(r);
  r.op("instanciaBolas", &CtlBadBony::instanciaBolas)
      .op("instanciaLittle1", &CtlBadBony::instanciaLittle1)
      .op("instanciaLittle2", &CtlBadBony::instanciaLittle2)
      .op("suenaRayo", &CtlBadBony::suenaRayo);
}

void CtlBadBony::awake() { boss::takeRefs(*this, bonyAnim); }

void CtlBadBony::start() {
  boss::setBar(*this, 1.f);
  NotificationCenter::DefaultCenter(world())->AddObserver(this, "personajeMuerto");
}

void CtlBadBony::onEnable() {
  // Has to come before `leaveFight`, because it clears the `rondaTerminada` that `leaveFight`
  // sets. With a field missing, `endingWave` goes out after 0.5 s and `finDeRonda` runs 5 s after
  // that.
  boss::beginFight(*this);
  boss::restartClips(bonyAnim.get());
  if (boss::missingField(*this, {{"fillBar", fillBar.get()},
                                 {"personaje", ctrlPerson.get()},
                                 {"Animator", bonyAnim.get()},
                                 {"littleBony", !littleBony.empty()},
                                 {"bolaEnergia", !bolaEnergia.empty()},
                                 {"puntoBola1", puntoBola1.get()},
                                 {"puntoBola2", puntoBola2.get()},
                                 {"puntoLB1", puntoLB1.get()},
                                 {"puntoLB2", puntoLB2.get()}}))
    boss::leaveFight(*this);
}

void CtlBadBony::personajeMuerto() { boss::personajeMuerto(*this); }
void CtlBadBony::recibeDisparo() { boss::takeHit(*this, kRules); }

void CtlBadBony::oneShot() {
  // The other results need nothing more here: `countHit` has already started the retreat when it
  // returns `ranAway`. The burst shows at the first child's first child, or at the last object
  // found on that way down.
  if (boss::countHit(*this, kRules, bonyAnim.get()) == boss::Hit::beaten)
    boss::die(*this, boss::childOr(boss::childOr(gameObject(), 0), 0));
}

void CtlBadBony::finDeRonda() { boss::finDeRonda(*this, kRules); }
void CtlBadBony::colorRed() { boss::paint(*this, gfx::Color{1, 0, 0, 1}); }
void CtlBadBony::colorWhite() { boss::paint(*this, gfx::Color{1, 1, 1, 1}); }
void CtlBadBony::regulaEfecto() { boss::regulaEfecto(*this, kRules); }
void CtlBadBony::abandonaPelea() { boss::abandonaPelea(*this, kRules); }

// His clip keeps casting while he flies off: once the fight is over nothing is made.
void CtlBadBony::make(const Prefab& what, const Ref<GameObject>& at) {
  // The player's death and `leaveFight` set this flag too, so they also stop the casting.
  if (rondaTerminada) return;
  if (GameObject* p = at.get()) world().instantiate(what, p->position(), 0, &gameObject());
}

void CtlBadBony::instanciaBolas() {
  make(bolaEnergia, puntoBola2);
  make(bolaEnergia, puntoBola1);
}

void CtlBadBony::instanciaLittle1() { make(littleBony, puntoLB1); }
void CtlBadBony::instanciaLittle2() { make(littleBony, puntoLB2); }
void CtlBadBony::suenaRayo() { boss::playSfx(rayoSFX, 0.5f); }

}  // namespace wd
