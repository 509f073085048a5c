/*
 * Binds the first boss's own fields and clips to the shared fight code in `boss`, which does the
 * work of hits, bar, colours and leaving. awake gathers the references, start fills the bar and
 * listens for the player's death, and onEnable opens the fight and starts the first appearance.
 * After that, reflected operations such as instanciaBomba and joeFree drive him by name.
 */
#include "bosses/ctrl_bomber.hpp"

namespace wd {

// Only firstWave is given, read from the entry for chapter 1, and the other rules keep their
// defaults.
const boss::Rules CtrlBomber::kRules{.firstWave = chapters::bossWaves(1).firstWave};

void CtrlBomber::reflect(Reflect<CtrlBomber>& r) {
  r.field("fillValue", &CtrlBomber::fillValue)
      .field("fillMaxValue", &CtrlBomber::fillMaxValue)
      .field("fillBar", &CtrlBomber::fillBar)
      .field("waveActual", &CtrlBomber::waveActual)
      .field("posOFFjoe", &CtrlBomber::posOFFjoe)
      .field("deadSFX", &CtrlBomber::deadSFX)
      .field("posicionUp", &CtrlBomber::posicionUp)
      .field("posicionDown", &CtrlBomber::posicionDown)
      .field("posOFFboss", &CtrlBomber::posOFFboss)
      .field("bomba", &CtrlBomber::bomba)
      .field("bombaReal", &CtrlBomber::bombaReal)
      .field("bombaRealDown", &CtrlBomber::bombaRealDown)
      .field("bomberAnim", &CtrlBomber::bomberAnim)
      .field("tipeOfZombie", &CtrlBomber::tipeOfZombie)
      .field("ctrlPerson", &CtrlBomber::ctrlPerson)
      .field("personaje", &CtrlBomber::personaje)
      .field("recibeGolpe", &CtrlBomber::recibeGolpe)
      .field("efectoMuerte", &CtrlBomber::efectoMuerte)
      .field("bodyParts", &CtrlBomber::bodyParts)
      .field("tiempoMinGenBomber", &CtrlBomber::tiempoMinGenBomber)
      .field("tiempoMaxGenBomber", &CtrlBomber::tiempoMaxGenBomber)
      .field("tiempoGenBomber", &CtrlBomber::tiempoGenBomber)
      .field("playerDead", &CtrlBomber::playerDead)
      .field("rondaTerminada", &CtrlBomber::rondaTerminada)
      .field("posicionASalir", &CtrlBomber::posicionASalir)
      .field("efectoPos", &CtrlBomber::efectoPos);
  boss::reflectCommon(r);
  r.op("instanciaBomba", &CtrlBomber::instanciaBomba)
      .op("instanciaBombaDown", &CtrlBomber::instanciaBombaDown)
      .op("joeFree", &CtrlBomber::joeFree);
}

void CtrlBomber::awake() {
  boss::takeRefs(*this, bomberAnim);
  // Overwrites whatever posOFFjoe held, so the parking place has to be set in posOFFboss.
  posOFFjoe = posOFFboss;
}

void CtrlBomber::start() {
  boss::setBar(*this, 1.f);
  NotificationCenter::DefaultCenter(world())->AddObserver(this, "personajeMuerto");
}

void CtrlBomber::onEnable() {
  boss::beginFight(*this);
  // Checked before the first appearance starts, so a boss with an unset reference leaves the fight
  // instead of running his cycle half wired. posOFFjoe is reported as posOFFboss because awake
  // copies it from there, and that is the field to fill in.
  if (boss::missingField(*this, {{"posicionUp", posicionUp.get()},
                                 {"posicionDown", posicionDown.get()},
                                 {"posOFFboss", posOFFjoe.get()},
                                 {"bomba", bomba.get()},
                                 {"bombaReal", !bombaReal.empty()},
                                 {"bombaRealDown", !bombaRealDown.empty()},
                                 {"fillBar", fillBar.get()},
                                 {"personaje", ctrlPerson.get()},
                                 {"Animator", bomberAnim.get()}})) {
    boss::leaveFight(*this);
    return;
  }
  startRoutine(Name("joeFree"));
}

void CtrlBomber::personajeMuerto() { boss::personajeMuerto(*this); }
void CtrlBomber::recibeDisparo() { boss::takeHit(*this, kRules); }

void CtrlBomber::oneShot() {
  // Only the hit that returns `beaten` leads on to the death; other results need nothing more
  // here. The object handed to die is reached through child 0 twice, so the order of the children
  // in his hierarchy matters.
  if (boss::countHit(*this, kRules, bomberAnim.get()) == boss::Hit::beaten)
    boss::die(*this, boss::childOr(boss::childOr(gameObject(), 0), 0));
}

void CtrlBomber::finDeRonda() { boss::finDeRonda(*this, kRules); }
void CtrlBomber::colorRed() { boss::paint(*this, gfx::Color{1, 0, 0, 1}); }
void CtrlBomber::colorWhite() { boss::paint(*this, gfx::Color{1, 1, 1, 1}); }
void CtrlBomber::regulaEfecto() { boss::regulaEfecto(*this, kRules); }
void CtrlBomber::abandonaPelea() { boss::abandonaPelea(*this, kRules); }

void CtrlBomber::instanciaBomba() {
  // The marker gives only the position: the bomb's parent is the boss's own object. With no marker
  // no bomb is made.
  if (GameObject* at = bomba.get()) world().instantiate(bombaReal, at->position(), 0, &gameObject());
}

void CtrlBomber::instanciaBombaDown() {
  if (GameObject* at = bomba.get()) world().instantiate(bombaRealDown, at->position(), 0, &gameObject());
}

Routine CtrlBomber::joeFree() {
  // The fields go in as member pointers, so one shared routine can serve bosses that name their
  // parking place, animator and waiting times differently. The last one is the waiting time's own
  // field, beside its minimum and maximum.
  return boss::appearanceCycle(*this, &CtrlBomber::posOFFjoe, &CtrlBomber::bomberAnim, &CtrlBomber::tiempoMinGenBomber,
                               &CtrlBomber::tiempoMaxGenBomber, &CtrlBomber::tiempoGenBomber);
}

}  // namespace wd
