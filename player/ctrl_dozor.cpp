/*
 * Runs one visit of Dozor from his appearance to his exit. onEnable resets the loop count and the
 * exit flag and starts the entrance; operations called by name then fire the shots and count the
 * loops. Setting the animator's FinDeDozor flag asks for the exit, and finDeDozor tells
 * CtrlPersonaje that he can be hidden.
 */
#include "player/ctrl_dozor.hpp"

#include "core/bus/notifications.hpp"
#include "core/state/estado_juego.hpp"
#include "player/power_up_util.hpp"

namespace wd {

namespace {
const Name kFinDeDozor("FinDeDozor"), kEntra("Entra");
}  // namespace

void CtrlDozor::reflect(Reflect<CtrlDozor>& r) {
  r.field("escopetaSFX", &CtrlDozor::escopetaSFX)
      .field("recargaSFX", &CtrlDozor::recargaSFX)
      .field("dozorVoice", &CtrlDozor::dozorVoice)
      .field("animatorDozor", &CtrlDozor::animatorDozor)
      .field("loopTimes", &CtrlDozor::loopTimes)
      .field("DozorState", &CtrlDozor::DozorState);
  r.op("actualizaDozorState", &CtrlDozor::actualizaDozorState)
      .op("celebraCompletada", &CtrlDozor::celebraCompletada)
      .op("suenaRisa", &CtrlDozor::suenaRisa)
      .op("suenaRecarga", &CtrlDozor::suenaRecarga)
      .op("disparaAbajo", &CtrlDozor::disparaAbajo)
      .op("disparaArriba", &CtrlDozor::disparaArriba)
      .op("disparaTodo", &CtrlDozor::disparaTodo)
      .op("checkLoop", &CtrlDozor::checkLoop)
      .op("finDeDozor", &CtrlDozor::finDeDozor);
}

void CtrlDozor::awake() { animatorDozor = gameObject().getComponent<Animator>(); }

// Each appearance: the quest counter, a fresh count of loops, his laugh; he walks in anew.
void CtrlDozor::onEnable() {
  powerup::post(*this, notify::dozorAyuda);
  loopTimes = 0;
  actualizaDozorState();
  suenaRisa();
  // Observers are added at the first appearance only; the reset of the visit around this block
  // runs at each one.
  if (!observing_) {
    observing_ = true;
    NotificationCenter::DefaultCenter(world())->AddObserver(this, "celebraCompletada");
    actualizaDozorState();
    powerup::required(*this, bool(animatorDozor), "animatorDozor");
  }
  // Clears an exit request left from an earlier visit before the entrance plays, or he could turn
  // round at once.
  setLeaving(false);
  if (Animator* a = animatorDozor.get()) a->playName(kEntra);
  // Without his animation nothing would ever end his visit: he leaves after a moment instead.
  else invoke("finDeDozor", 1.0);
}

void CtrlDozor::actualizaDozorState() {
  if (EstadoJuego* e = EstadoJuego::estadoJuego) DozorState = e->dozorState;
}

void CtrlDozor::celebraCompletada() {
  // He is registered even while hidden, so the check keeps a wave completed without him from
  // setting the flag. His finDeDozor still has to come to end the visit.
  if (isActiveAndEnabled()) setLeaving(true);
}

void CtrlDozor::suenaRisa() { powerup::playSfx(dozorVoice, 1.5f); }
void CtrlDozor::suenaRecarga() { powerup::playSfx(recargaSFX, 0.3f); }

void CtrlDozor::shoot(std::initializer_list<Name> kills) {
  powerup::playSfx(escopetaSFX, 0.3f);
  for (Name k : kills) powerup::post(*this, k);
}

void CtrlDozor::disparaAbajo() { shoot({notify::muerteV3, notify::muertePuerta, notify::muerteSkull}); }
void CtrlDozor::disparaArriba() { shoot({notify::muerteCactus, notify::muerteV1, notify::muerteV2}); }
void CtrlDozor::disparaTodo() {
  shoot({notify::muerteV3, notify::muertePuerta, notify::muerteSkull, notify::muerteCactus, notify::muerteV1,
         notify::muerteV2});
}

void CtrlDozor::checkLoop() {
  ++loopTimes;
  // Counted before the test: at level 3 the ends of loops one and two pass and the third sends him
  // off. At level 0 he leaves after his first loop.
  if (loopTimes >= DozorState) setLeaving(true);
}

void CtrlDozor::finDeDozor() {
  powerup::post(*this, notify::finDeDozor);
  setLeaving(false);
}

void CtrlDozor::setLeaving(bool on) {
  if (Animator* a = animatorDozor.get()) a->setBoolName(kFinDeDozor, on);
}

}  // namespace wd
