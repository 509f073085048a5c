#pragma once
// Dozor, the old sheriff who comes to help with his shotgun. His animation walks him in, runs
// his shooting loops (his upgrade level is how many) and walks him out; its key frames call
// the shots, the reload sound, `checkLoop` at each loop's end and `finDeDozor` at the exit's
// end. A completed wave sends him away at once.
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlDozor : public Component {
 public:
  WD_CLASS(CtrlDozor)

  SoundRef escopetaSFX;
  SoundRef recargaSFX;
  SoundRef dozorVoice;
  Ref<Animator> animatorDozor;
  int loopTimes = 0;
  int DozorState = 0;

  static void reflect(Reflect<CtrlDozor>& r);

  void awake() override;
  void onEnable() override;

  void actualizaDozorState();
  void celebraCompletada();
  void suenaRisa();
  void suenaRecarga();
  void disparaAbajo();
  void disparaArriba();
  void disparaTodo();
  void checkLoop();
  void finDeDozor();

 private:
  void shoot(std::initializer_list<Name> kills);
  void setLeaving(bool on);
  bool observing_ = false;
};

}  // namespace wd
