/*
 * Connects the second boss's fields and clips to the shared fight code in `boss`. awake must have
 * copied the parking place before onEnable checks it and starts jackFree, which plays the
 * appearances. Hits come in through recibeDisparo and oneShot, and both follow the same kRules.
 * His own part is small: the two skull throws and their sound, each registered as an operation
 * that can be called by name.
 */
#include "bosses/ctrl_ugly_jack.hpp"

namespace wd {

// barBackOnEnd is turned off for this boss, which leaves his bar as it was when he runs away.
// firstWave comes from the entry for chapter 2.
const boss::Rules CtrlUglyJack::kRules{.firstWave = chapters::bossWaves(2).firstWave, .barBackOnEnd = false};

void CtrlUglyJack::reflect(Reflect<CtrlUglyJack>& r) {
  r.field("fillValue", &CtrlUglyJack::fillValue)
      .field("fillMaxValue", &CtrlUglyJack::fillMaxValue)
      .field("fillBar", &CtrlUglyJack::fillBar)
      .field("waveActual", &CtrlUglyJack::waveActual)
      .field("posOFFjack", &CtrlUglyJack::posOFFjack)
      .field("deadSFX", &CtrlUglyJack::deadSFX)
      .field("efectoSkull", &CtrlUglyJack::efectoSkull)
      .field("posicionUp", &CtrlUglyJack::posicionUp)
      .field("posicionDown", &CtrlUglyJack::posicionDown)
      .field("posOFFboss", &CtrlUglyJack::posOFFboss)
      .field("skullUp", &CtrlUglyJack::skullUp)
      .field("skullDown", &CtrlUglyJack::skullDown)
      .field("skullPosUp", &CtrlUglyJack::skullPosUp)
      .field("skullPosDown", &CtrlUglyJack::skullPosDown)
      .field("jackAnim", &CtrlUglyJack::jackAnim)
      .field("tipeOfZombie", &CtrlUglyJack::tipeOfZombie)
      .field("ctrlPerson", &CtrlUglyJack::ctrlPerson)
      .field("personaje", &CtrlUglyJack::personaje)
      .field("recibeGolpe", &CtrlUglyJack::recibeGolpe)
      .field("efectoMuerte", &CtrlUglyJack::efectoMuerte)
      .field("bodyParts", &CtrlUglyJack::bodyParts)
      .field("tiempoMinGenJack", &CtrlUglyJack::tiempoMinGenJack)
      .field("tiempoMaxGenJack", &CtrlUglyJack::tiempoMaxGenJack)
      .field("tiempoGenJack", &CtrlUglyJack::tiempoGenJack)
      .field("playerDead", &CtrlUglyJack::playerDead)
      .field("rondaTerminada", &CtrlUglyJack::rondaTerminada)
      .field("posicionASalir", &CtrlUglyJack::posicionASalir)
      .field("efectoPos", &CtrlUglyJack::efectoPos);
  boss::reflectCommon(r);
  r.op("instanciaSkullUp", &CtrlUglyJack::instanciaSkullUp)
      .op("instanciaSkullDown", &CtrlUglyJack::instanciaSkullDown)
      .op("suenaEfectoSkulls", &CtrlUglyJack::suenaEfectoSkulls)
      .op("jackFree", &CtrlUglyJack::jackFree);
}

void CtrlUglyJack::awake() {
  boss::takeRefs(*this, jackAnim);
  // The scene sets posOFFboss; a value given to posOFFjack is lost here.
  posOFFjack = posOFFboss;
}

void CtrlUglyJack::start() {
  // The argument is a share of the whole bar, so 1 shows it full.
  boss::setBar(*this, 1.f);
  NotificationCenter::DefaultCenter(world())->AddObserver(this, "personajeMuerto");
}

void CtrlUglyJack::onEnable() {
  boss::beginFight(*this);
  // Stops a half-wired boss before jackFree can use the missing parts. The name posOFFboss stands
  // beside posOFFjack because that is the field to fill in. Prefabs are tested with empty() and
  // references with get(), so a new entry needs the test that fits its type.
  if (boss::missingField(*this, {{"posicionUp", posicionUp.get()},
                                 {"posicionDown", posicionDown.get()},
                                 {"posOFFboss", posOFFjack.get()},
                                 {"skullUp", !skullUp.empty()},
                                 {"skullDown", !skullDown.empty()},
                                 {"skullPosUp", skullPosUp.get()},
                                 {"skullPosDown", skullPosDown.get()},
                                 {"fillBar", fillBar.get()},
                                 {"personaje", ctrlPerson.get()},
                                 {"Animator", jackAnim.get()}})) {
    boss::leaveFight(*this);
    return;
  }
  startRoutine(Name("jackFree"));
}

void CtrlUglyJack::personajeMuerto() { boss::personajeMuerto(*this); }
void CtrlUglyJack::recibeDisparo() { boss::takeHit(*this, kRules); }

void CtrlUglyJack::oneShot() {
  // The return value separates the beating hit from the others, and only that one may start the
  // death. child 0 of child 0 is the object the death is given, so moving another child to the
  // front of his hierarchy would change it.
  if (boss::countHit(*this, kRules, jackAnim.get()) == boss::Hit::beaten)
    boss::die(*this, boss::childOr(boss::childOr(gameObject(), 0), 0));
}

void CtrlUglyJack::finDeRonda() { boss::finDeRonda(*this, kRules); }
void CtrlUglyJack::colorRed() { boss::paint(*this, gfx::Color{1, 0, 0, 1}); }
void CtrlUglyJack::colorWhite() { boss::paint(*this, gfx::Color{1, 1, 1, 1}); }
void CtrlUglyJack::regulaEfecto() { boss::regulaEfecto(*this, kRules); }
void CtrlUglyJack::abandonaPelea() { boss::abandonaPelea(*this, kRules); }

void CtrlUglyJack::instanciaSkullUp() {
  // The skull is made under its own marker, not under the boss, so it moves along with that
  // marker. If the marker is gone, nothing is thrown.
  if (GameObject* at = skullPosUp.get()) world().instantiate(skullUp, at->position(), 0, at);
}

void CtrlUglyJack::instanciaSkullDown() {
  // Uses a separate prefab and marker for the street, so either throw can be changed without
  // touching the other.
  if (GameObject* at = skullPosDown.get()) world().instantiate(skullDown, at->position(), 0, at);
}

void CtrlUglyJack::suenaEfectoSkulls() { boss::playSfx(efectoSkull, 0.5f); }

Routine CtrlUglyJack::jackFree() {
  // Hands the shared routine this boss's own fields as member pointers. With the default values
  // the wait lies between 2 and 2.5 seconds.
  return boss::appearanceCycle(*this, &CtrlUglyJack::posOFFjack, &CtrlUglyJack::jackAnim,
                               &CtrlUglyJack::tiempoMinGenJack, &CtrlUglyJack::tiempoMaxGenJack,
                               &CtrlUglyJack::tiempoGenJack);
}

}  // namespace wd
