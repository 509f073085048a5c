/*
 * Turns a tap on an attack zone into kill notifications on the bus. The single-point operations
 * post one name, the band operations several in a fixed order, and nothing is kept between taps.
 */
#include "player/ctrl_item_skill.hpp"

#include "core/bus/notification_center.hpp"

namespace wd {

void CtrlItemSkill::reflect(Reflect<CtrlItemSkill>& r) {
  // Operations are found by these strings, so renaming one cuts off whatever calls it by the old
  // name.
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
void CtrlItemSkill::post(const char* name) { NotificationCenter::DefaultCenter(world())->PostNotification(this, name); }

void CtrlItemSkill::atacaV1() { post("muerteV1"); }
void CtrlItemSkill::atacaV2() { post("muerteV2"); }
void CtrlItemSkill::atacaV3() { post("muerteV3"); }
void CtrlItemSkill::atacaPuerta() { post("muertePuerta"); }
void CtrlItemSkill::atacaBush() { post("muerteBush"); }
void CtrlItemSkill::atacaCactus() { post("muerteCactus"); }
void CtrlItemSkill::atacaSkull() { post("muerteSkull"); }

void CtrlItemSkill::atacaInferior() {
  // Reactions to V3 are finished before the door gets its turn, so changing the order changes
  // which enemy reacts first.
  post("muerteV3");
  post("muertePuerta");
  post("muerteSkull");
}

void CtrlItemSkill::atacaMedio() {
  post("muerteCactus");
  post("muerteBush");
}

// The sky has no zone of its own: only the upper band reaches it.
void CtrlItemSkill::atacaSuperior() {
  post("muerteV1");
  post("muerteV2");
  post("muerteCielo");
}

}  // namespace wd
