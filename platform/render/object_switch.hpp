#pragma once
// A generic widget that lets a scene's buttons show and hide panels: `show`, `hide` and
// `toggle` act on the switch's own object (call them with the component named, so they reach
// a hidden object).
#include "platform/engine/object.hpp"

namespace wd {

class ObjectSwitch : public Component {
 public:
  WD_CLASS(ObjectSwitch)
  static void reflect(Reflect<ObjectSwitch>& r) {
    r.op("show", &ObjectSwitch::show).op("hide", &ObjectSwitch::hide).op("toggle", &ObjectSwitch::toggle);
  }
  void show() { gameObject().setActive(true); }
  void hide() { gameObject().setActive(false); }
  void toggle() { gameObject().setActive(!gameObject().activeSelf()); }
};

}  // namespace wd
