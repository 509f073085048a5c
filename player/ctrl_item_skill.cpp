/*
 * Turns a tap on an attack zone into the kill notifications of the points it covers. It keeps no
 * state and does not know whether an enemy stands there. The single operations post one point
 * each; the three bands post several, and together they reach each single point once, plus the
 * sky.
 */
#include "player/ctrl_item_skill.hpp"

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"

namespace wd {

void CtrlItemSkill::reflect(Reflect<CtrlItemSkill>& r) {
  // The zones call these operations by name, so a name changed here must change in the scene data
  // and in autoplay's zone table too.
  r.op("atacaV1", &CtrlItemSkill::atacaV1)
      .op("atacaV2", &CtrlItemSkill::atacaV2)
      .op("atacaV3", &CtrlItemSkill::atacaV3)
      .op("atacaPuerta", &CtrlItemSkill::atacaPuerta)
      .op("atacaBush", &CtrlItemSkill::atacaBush)
      .op("atacaCactus", &CtrlItemSkill::atacaCactus)
      .op("atacaSkull", &CtrlItemSkill::atacaSkull)
      .op("atacaInferior", &CtrlItemSkill::atacaInferior)
      .op("atacaMedio", &CtrlItemSkill::atacaMedio)
      .op("atacaSuperior", &CtrlItemSkill::atacaSuperior);
}

// Each post is delivered in full before the next begins.

void CtrlItemSkill::atacaV1() { post(notify::muerteV1); }
void CtrlItemSkill::atacaV2() { post(notify::muerteV2); }
void CtrlItemSkill::atacaV3() { post(notify::muerteV3); }
void CtrlItemSkill::atacaPuerta() { post(notify::muertePuerta); }
void CtrlItemSkill::atacaBush() { post(notify::muerteBush); }
void CtrlItemSkill::atacaCactus() { post(notify::muerteCactus); }
void CtrlItemSkill::atacaSkull() { post(notify::muerteSkull); }

void CtrlItemSkill::atacaInferior() {
  post(notify::muerteV3);
  post(notify::muertePuerta);
  post(notify::muerteSkull);
}

void CtrlItemSkill::atacaMedio() {
  post(notify::muerteCactus);
  post(notify::muerteBush);
}

// The sky has no zone of its own: only the upper band reaches it.
void CtrlItemSkill::atacaSuperior() {
  post(notify::muerteV1);
  post(notify::muerteV2);
  post(notify::muerteCielo);
}

}  // namespace wd
