/*
 * Drives the player character's hands and power-ups. The upgrade levels from EstadoJuego decide
 * what is unlocked and for how long; activaItem then draws one power-up that is unlocked and idle.
 * Gatling, shield and storm are ended by routines here, while the dynamite and Dozor run until
 * their own objects post dinamitaOFF or finDeDozor. The usando and On flags mark what is running
 * and keep it out of the draw.
 */
#include "player/ctrl_personaje.hpp"

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "player/power_up_util.hpp"

namespace wd {

namespace {
const Name kIUp("IUp"), kDUp("DUp"), kIFront("IFront"), kDFront("DFront"), kCelebrar("aCelebrar");
const gfx::Color kWhite{1, 1, 1, 1};
const gfx::Color kClear{0, 0, 0, 0};

// Durations by upgrade level 1 to 5; level 0 locks, any other level changes nothing.
constexpr float kGatlingTime[] = {4, 6, 8, 10, 12};
constexpr float kShieldTime[] = {5, 6, 7, 8, 10};
constexpr float kTormentaTime[] = {7, 9, 11, 13, 15};

EstadoJuego* state() { return EstadoJuego::estadoJuego; }

// Applies one upgrade level: 0 locks, 1 to 5 unlock (and set the duration), others are ignored.
void applyLevel(int level, bool& unlocked, bool& anyItem, float* duration, const float* table) {
  if (level == 0) {
    // anyItem is left alone, since another power-up may have raised it: one locked power-up must
    // not hide an unlocked one.
    unlocked = false;
  } else if (level >= 1 && level <= 5) {
    unlocked = true;
    anyItem = true;
    // Level 4 of the gatling reads entry 3 and lasts 10 s. Dynamite and Dozor have no duration and
    // pass null for both pointers, so the table is read only when there is somewhere to store the
    // result.
    if (duration) *duration = table[level - 1];
  }
}
}  // namespace

void CtrlPersonaje::reflect(Reflect<CtrlPersonaje>& r) {
  r.field("manoDerUsada", &CtrlPersonaje::manoDerUsada)
      .field("manoD", &CtrlPersonaje::manoD)
      .field("manoI", &CtrlPersonaje::manoI)
      .field("manoDerecha", &CtrlPersonaje::manoDerecha)
      .field("manoIzquierda", &CtrlPersonaje::manoIzquierda)
      .field("disp1", &CtrlPersonaje::disp1)
      .field("disp2", &CtrlPersonaje::disp2)
      .field("itemOn", &CtrlPersonaje::itemOn)
      .field("itemOff", &CtrlPersonaje::itemOff)
      .field("cajaItem", &CtrlPersonaje::cajaItem)
      .field("gatling", &CtrlPersonaje::gatling)
      .field("shield", &CtrlPersonaje::shield)
      .field("dinamita", &CtrlPersonaje::dinamita)
      .field("nubeTormenta", &CtrlPersonaje::nubeTormenta)
      .field("dozor", &CtrlPersonaje::dozor)
      .field("anyItem", &CtrlPersonaje::anyItem)
      .field("gatlingState", &CtrlPersonaje::gatlingState)
      .field("timeOfGatling", &CtrlPersonaje::timeOfGatling)
      .field("usandoGatling", &CtrlPersonaje::usandoGatling)
      .field("gatlingUnlocked", &CtrlPersonaje::gatlingUnlocked)
      .field("shieldState", &CtrlPersonaje::shieldState)
      .field("timeOfShield", &CtrlPersonaje::timeOfShield)
      .field("usandoShield", &CtrlPersonaje::usandoShield)
      .field("shieldUnlocked", &CtrlPersonaje::shieldUnlocked)
      .field("dinamitaState", &CtrlPersonaje::dinamitaState)
      .field("dinamitaUnlocked", &CtrlPersonaje::dinamitaUnlocked)
      .field("dinamitaON", &CtrlPersonaje::dinamitaON)
      .field("tormentaUnlocked", &CtrlPersonaje::tormentaUnlocked)
      .field("tormentaState", &CtrlPersonaje::tormentaState)
      .field("timeOfTormenta", &CtrlPersonaje::timeOfTormenta)
      .field("tormentaOn", &CtrlPersonaje::tormentaOn)
      .field("dozorUnlocked", &CtrlPersonaje::dozorUnlocked)
      .field("dozorState", &CtrlPersonaje::dozorState)
      .field("dozorOn", &CtrlPersonaje::dozorOn);
  r.op("actualizaItemState", &CtrlPersonaje::actualizaItemState)
      .op("actualizaGatlingState", &CtrlPersonaje::actualizaGatlingState)
      .op("actualizaShieldState", &CtrlPersonaje::actualizaShieldState)
      .op("actualizaDinamitaState", &CtrlPersonaje::actualizaDinamitaState)
      .op("actualizaTormentaState", &CtrlPersonaje::actualizaTormentaState)
      .op("actualizaDozorState", &CtrlPersonaje::actualizaDozorState)
      // Both forms under one name: the bus calls the one without argument, key frames the int one.
      .op<void(int)>("dispara", &CtrlPersonaje::dispara)
      .op<void()>("dispara", &CtrlPersonaje::dispara)
      .op("disparaVentana1", &CtrlPersonaje::disparaVentana1)
      .op("disparaFrente", &CtrlPersonaje::disparaFrente)
      .op("activaItem", &CtrlPersonaje::activaItem)
      .op("activaCajaItem", &CtrlPersonaje::activaCajaItem)
      .op("activaGatling", &CtrlPersonaje::activaGatling)
      .op("desactivaGatling", &CtrlPersonaje::desactivaGatling)
      .op("activaShield", &CtrlPersonaje::activaShield)
      .op("desactivaShield", &CtrlPersonaje::desactivaShield)
      .op("activaDinamita", &CtrlPersonaje::activaDinamita)
      .op("dinamitaOFF", &CtrlPersonaje::dinamitaOFF)
      .op("activaTormenta", &CtrlPersonaje::activaTormenta)
      .op("desactivaTormenta", &CtrlPersonaje::desactivaTormenta)
      .op("activaDozor", &CtrlPersonaje::activaDozor)
      .op("finDeDozor", &CtrlPersonaje::finDeDozor)
      .op("celebraCompletada", &CtrlPersonaje::celebraCompletada)
      .op("dejaCelebrar", &CtrlPersonaje::dejaCelebrar)
      .op("cuentaGatling", &CtrlPersonaje::cuentaGatling)
      .op("finalizandoGatling", &CtrlPersonaje::finalizandoGatling)
      .op("cuentaShield", &CtrlPersonaje::cuentaShield)
      .op("finalizandoShield", &CtrlPersonaje::finalizandoShield)
      .op("cuentaTormenta", &CtrlPersonaje::cuentaTormenta);
}

void CtrlPersonaje::start() {
  auto* bus = NotificationCenter::DefaultCenter(world());
  // The bus calls these by name, so each name needs its operation in reflect().
  bus->AddObserver(this, "celebraCompletada");
  bus->AddObserver(this, "dispara");
  bus->AddObserver(this, "disparaFrente");
  bus->AddObserver(this, "dinamitaOFF");
  bus->AddObserver(this, "finDeDozor");
  actualizaItemState();
  const std::pair<bool, const char*> refs[] = {
      {bool(cajaItem), "cajaItem"}, {bool(gatling), "gatling"},           {bool(shield), "shield"},
      {bool(dinamita), "dinamita"}, {bool(nubeTormenta), "nubeTormenta"}, {bool(dozor), "dozor"}};
  for (auto [set, field] : refs) powerup::required(*this, set, field);
}

void CtrlPersonaje::play(const SoundRef& clip, float volume) { playSfx(clip, volume); }
void CtrlPersonaje::playShot(const SoundRef& clip) { playSfxVaried(clip, 0.1f); }

// The five calls can run in any order: each reads its own level, and the one field they share,
// anyItem, is only ever raised.
void CtrlPersonaje::actualizaItemState() {
  actualizaGatlingState();
  actualizaShieldState();
  actualizaDinamitaState();
  actualizaTormentaState();
  actualizaDozorState();
}

void CtrlPersonaje::actualizaGatlingState() {
  // Without a game state the fields keep the values they already have, and the same holds for the
  // other four.
  if (!state()) return;
  gatlingState = state()->gatlingState;
  applyLevel(gatlingState, gatlingUnlocked, anyItem, &timeOfGatling, kGatlingTime);
}

void CtrlPersonaje::actualizaShieldState() {
  if (!state()) return;
  shieldState = state()->shieldState;
  applyLevel(shieldState, shieldUnlocked, anyItem, &timeOfShield, kShieldTime);
}

void CtrlPersonaje::actualizaDinamitaState() {
  if (!state()) return;
  dinamitaState = state()->tntState;
  applyLevel(dinamitaState, dinamitaUnlocked, anyItem, nullptr, nullptr);
}

void CtrlPersonaje::actualizaTormentaState() {
  if (!state()) return;
  tormentaState = state()->tormentaState;
  applyLevel(tormentaState, tormentaUnlocked, anyItem, &timeOfTormenta, kTormentaTime);
}

void CtrlPersonaje::actualizaDozorState() {
  if (!state()) return;
  dozorState = state()->dozorState;
  applyLevel(dozorState, dozorUnlocked, anyItem, nullptr, nullptr);
}

void CtrlPersonaje::dispara(int tipo) {
  // The hands are hidden while the gatling is out, so there is no hand shot to play.
  if (usandoGatling) return;
  if (frontShot(tipo)) disparaFrente();
  else disparaVentana1();
}

// The bus gives no point code, so this form cannot tell a front shot and plays the window one.
void CtrlPersonaje::dispara() {
  if (usandoGatling) return;
  disparaVentana1();
}

// manoDerUsada remembers that the right hand fired last. From false the shots go right, left,
// right. disparaFrente shares the flag, so the hands also alternate when window and front shots
// mix. The flag turns even when a hand has no animator.
void CtrlPersonaje::disparaVentana1() {
  playShot(disp1);
  if (manoDerUsada) {
    if (Animator* a = manoI.get()) a->playName(kIUp);
    manoDerUsada = false;
  } else {
    if (Animator* a = manoD.get()) a->playName(kDUp);
    manoDerUsada = true;
  }
}

// Does not look at the gatling: a skeleton hit still animates the hands.
void CtrlPersonaje::disparaFrente() {
  if (manoDerUsada) {
    playShot(disp2);
    if (Animator* a = manoI.get()) a->playName(kIFront);
    manoDerUsada = false;
  } else {
    playShot(disp1);
    if (Animator* a = manoD.get()) a->playName(kDFront);
    manoDerUsada = true;
  }
}

void CtrlPersonaje::activaItem() {
  if (anyItem) {
    // Posted before the draw, so it goes out even when all unlocked power-ups are running and
    // nothing new starts.
    post(notify::potenciadorUsado);
    // The draw repeats until it hits a power-up that is unlocked and idle. When every unlocked
    // one is already running there is nothing to draw: stop instead of drawing for ever.
    bool gatlingFree = gatlingUnlocked && !usandoGatling;
    bool shieldFree = shieldUnlocked && !usandoShield;
    bool dinamitaFree = dinamitaUnlocked && !dinamitaON;
    bool tormentaFree = tormentaUnlocked && !tormentaOn;
    bool dozorFree = dozorUnlocked && !dozorOn;
    // These flags are worked out once, which is enough because the loop ends with the first
    // power-up it starts.
    if (gatlingFree || shieldFree || dinamitaFree || tormentaFree || dozorFree) {
      for (;;) {
        // Each number stands for one power-up. With only shield and Dozor free, a 0, 2 or 3
        // matches no branch and is drawn again until a 1 or a 4 comes, so busy power-ups cost
        // extra draws but never use up the item.
        int k = world().random().range(0, 5);
        if (k == 0 && gatlingFree) {
          activaGatling();
          post(notify::ametralladoraUsada);
          break;
        }
        if (k == 1 && shieldFree) {
          activaShield();
          break;
        }
        if (k == 2 && dinamitaFree) {
          activaDinamita();
          break;
        }
        if (k == 3 && tormentaFree) {
          activaTormenta();
          break;
        }
        if (k == 4 && dozorFree) {
          activaDozor();
          break;
        }
      }
    }
  }
  // Outside the test on purpose of the box itself: it comes back after 1.5 s whether or not a
  // power-up was started.
  invoke("activaCajaItem", 1.5);
}

void CtrlPersonaje::activaCajaItem() { show(cajaItem, true); }

void CtrlPersonaje::activaGatling() {
  play(itemOn, 1.5f);
  // The last blink may have been stopped while the gatling was clear, so it is made visible before
  // it is shown.
  if (GameObject* g = gatling.get()) setColorsUnder(*g, kWhite, true);
  usandoGatling = true;
  show(manoIzquierda, false);
  show(manoDerecha, false);
  show(gatling, true);
  startRoutine("cuentaGatling");
}

Routine CtrlPersonaje::cuentaGatling() {
  // The last second is kept for the blinking: at level 1 the gatling runs 3 s plainly and blinks
  // for 1 s, 4 s in all. A duration must therefore stay above one second.
  co_await wait(timeOfGatling - 1.0);
  // Runs beside this routine, which keeps the time itself, so the end does not depend on the
  // blinking.
  startRoutine("finalizandoGatling");
  co_await wait(1.0);
  desactivaGatling();
}

Routine CtrlPersonaje::finalizandoGatling() {
  play(itemOff, 1.5f);
  // Five rounds of 0.1 s clear and 0.1 s white fill the 1 s that cuentaGatling waits. The object
  // is looked up again after each wait because it may have gone meanwhile.
  for (int i = 0; i < 5; ++i) {
    if (GameObject* g = gatling.get()) setColorsUnder(*g, kClear, true);
    co_await wait(0.1);
    if (GameObject* g = gatling.get()) setColorsUnder(*g, kWhite, true);
    co_await wait(0.1);
  }
}

// Called at the end of cuentaGatling and by celebraCompletada, there also when no gatling is out;
// then it merely shows the hands, which are visible already.
void CtrlPersonaje::desactivaGatling() {
  usandoGatling = false;
  show(gatling, false);
  show(manoIzquierda, true);
  show(manoDerecha, true);
  setColorsUnder(gameObject(), kWhite, true);
  // Stopping comes last because on a normal end this runs inside cuentaGatling and so stops its
  // own caller, which has nothing left to do. On an early end it keeps the old countdown from
  // switching off a later gatling.
  stopRoutine("finalizandoGatling");
  stopRoutine("cuentaGatling");
}

void CtrlPersonaje::activaShield() {
  usandoShield = true;
  post(notify::activaShield);
  play(itemOn, 1.5f);
  if (GameObject* s = shield.get()) setColorsUnder(*s, kWhite, true);
  show(shield, true);
  startRoutine("cuentaShield");
}

Routine CtrlPersonaje::cuentaShield() {
  // Same split as the gatling: at level 5 the shield stands 9 s and blinks through the tenth.
  co_await wait(timeOfShield - 1.0);
  startRoutine("finalizandoShield");
  co_await wait(1.0);
  desactivaShield();
}

Routine CtrlPersonaje::finalizandoShield() {
  play(itemOff, 1.5f);
  for (int i = 0; i < 5; ++i) {
    if (GameObject* s = shield.get()) setColorsUnder(*s, kClear, true);
    co_await wait(0.1);
    if (GameObject* s = shield.get()) setColorsUnder(*s, kWhite, true);
    co_await wait(0.1);
  }
}

void CtrlPersonaje::desactivaShield() {
  usandoShield = false;
  show(shield, false);
  // An early end can stop the blink in its clear half, so the colour is put back here.
  if (GameObject* s = shield.get()) setColorsUnder(*s, kWhite, true);
  // Goes out from celebraCompletada even when no shield was up, so observers must accept it
  // without an activaShield before it.
  post(notify::desactivaShield);
  stopRoutine("finalizandoShield");
  stopRoutine("cuentaShield");
}

void CtrlPersonaje::activaTormenta() {
  post(notify::activaTormenta);
  play(itemOn, 1.5f);
  show(nubeTormenta, true);
  tormentaOn = true;
  startRoutine("cuentaTormenta");
}

// The lightning stops a second before the end; the cloud stays a second longer.
Routine CtrlPersonaje::cuentaTormenta() {
  // At level 1 timeOfTormenta is 7: the lightning stops at 6 s and the cloud goes at 8 s.
  // tormentaOn holds until then, so no second storm is drawn under the old cloud.
  co_await wait(timeOfTormenta - 1.0);
  post(notify::desactivaTormenta);
  co_await wait(2.0);
  desactivaTormenta();
}

void CtrlPersonaje::desactivaTormenta() {
  tormentaOn = false;
  show(nubeTormenta, false);
  stopRoutine("cuentaTormenta");
}

// Without its object nothing would ever end it ("dinamitaOFF" comes from the dynamite): it is
// not placed at all.
void CtrlPersonaje::activaDinamita() {
  play(itemOff, 1.5f);
  if (!dinamita) return;
  // Set before showing, so that a dinamitaOFF that arrives while the object is being enabled still
  // has the last word.
  dinamitaON = true;
  show(dinamita, true);
}

// Answers the dynamite's explosion as well as its withdrawal at a boss battle or a death; clearing
// the flag puts it back in the draw.
void CtrlPersonaje::dinamitaOFF() {
  dinamitaON = false;
  show(dinamita, false);
}

// Likewise Dozor: only his own object says when he is done.
void CtrlPersonaje::activaDozor() {
  if (!dozor) return;
  show(dozor, true);
  // Set after showing, so his onEnable must not post finDeDozor directly: this line would then
  // mark him as present with nobody left to clear it. Without an animator he posts it a second
  // later instead.
  dozorOn = true;
}

void CtrlPersonaje::finDeDozor() {
  show(dozor, false);
  dozorOn = false;
}

void CtrlPersonaje::celebraCompletada() {
  desactivaGatling();
  desactivaShield();
  // Stops only the lightning. cuentaTormenta goes on and removes the cloud in its own time,
  // posting this again if its own moment had not come yet. Dozor observes the completed wave
  // himself.
  post(notify::desactivaTormenta);
  if (Animator* a = gameObject().getComponent<Animator>()) a->setBoolName(kCelebrar, true);
}

void CtrlPersonaje::dejaCelebrar() {
  // The celebration flag stays set until this is called, as nothing else here clears it.
  if (Animator* a = gameObject().getComponent<Animator>()) a->setBoolName(kCelebrar, false);
}

}  // namespace wd
