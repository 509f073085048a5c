#pragma once
// The attack zones' operations: each tap posts the kill notifications of the points its zone
// covers. Whether anything stands there is up to the enemies that observe them.
#include "core/bus/notifications.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlItemSkill : public Component {
 public:
  WD_CLASS(CtrlItemSkill)

  static void reflect(Reflect<CtrlItemSkill>& r);

  void atacaV1();
  void atacaV2();
  void atacaV3();
  void atacaPuerta();
  void atacaBush();
  void atacaCactus();
  void atacaSkull();
  void atacaInferior();  // lower band: V3, door, skull
  void atacaMedio();     // middle band: cactus, bush
  void atacaSuperior();  // upper band: V1, V2 and the sky

 private:
  void post(Name name) { wd::post(*this, name); }
};

}  // namespace wd
