#pragma once
// The HUD's column of running power-ups: one badge per power-up while it runs, stacked from the
// top in a fixed order, each with a bar of what it has left: the time of the gatling, the shield
// and the storm, Dozor's loops; the dynamite's stays full while it waits for an enemy.
#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

class CtrlPersonaje;
class CtrlDozor;

class PowerUpHud : public Component {
 public:
  WD_CLASS(PowerUpHud)

  Ref<CtrlPersonaje> personaje;
  Ref<CtrlDozor> dozor;
  Ref<GameObject> gatling;  // the rows: each has a child "Fill" (the bar)
  Ref<GameObject> shield;
  Ref<GameObject> tormenta;
  Ref<GameObject> dinamita;
  Ref<GameObject> dozorRow;
  float spacing = 84;  // canvas pixels between two rows

  static void reflect(Reflect<PowerUpHud>& r);

  void start() override;
  void update() override;

  // What is left of a timed power-up started at `since`, 0..1.
  [[nodiscard]] static float left(double now, double since, double duration) noexcept;

 private:
  struct Row {
    Ref<GameObject> row;
    Ref<UiImage> fill;
    bool on = false;
    double since = 0;
  };
  static constexpr int kRows = 5;
  Row rows_[kRows];
  float top_ = 0;
};

}  // namespace wd
