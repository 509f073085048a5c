#pragma once
// A background cloud that drifts at a constant speed along its own right direction and, on
// touching the "DesNube" trigger at the far side, jumps back to the horizontal position of
// `origen` at its own height, and drifts on.
#include "platform/engine/object.hpp"
#include "platform/engine/physics.hpp"

namespace wd {

class CtrlNubes : public Component {
 public:
  WD_CLASS(CtrlNubes)

  float speed = -0.5f;  // negative: to the left
  Ref<Rigidbody2D> rig;
  Ref<GameObject> origen;

  static void reflect(Reflect<CtrlNubes>& r);

  void awake() override;
  void start() override;
  void onTriggerEnter(GameObject& other) override;
};

}  // namespace wd
