#pragma once
// Marks a touch region that autoplay taps as a player would: a boss's body (again and again
// while it shows), a projectile or minion that threatens the player (once, or again while it
// stands). Each marker keeps itself in the list of showing targets while it is active, so
// autoplay never searches the scene for them. With `zone` set, autoplay taps that attack
// zone's operation instead of the marked object (a minion the door zone reaches).
#include <string>
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class AutoTarget : public Component {
 public:
  WD_CLASS(AutoTarget)

  bool repeat = false;  // tapped again while it shows (a boss takes many hits)
  bool threat = true;   // costs the player a life if left alone: tapped before a boss's body
  std::string zone;     // e.g. "atacaPuerta": tap that zone instead of this object

  static void reflect(Reflect<AutoTarget>& r) {
    r.field("repeat", &AutoTarget::repeat).field("threat", &AutoTarget::threat).field("zone", &AutoTarget::zone);
  }

  AutoTarget() = default;
  AutoTarget(const AutoTarget&) = delete;
  AutoTarget& operator=(const AutoTarget&) = delete;
  // A world torn down without callbacks (a test's, the game's at exit) still takes its markers
  // off the list.
  ~AutoTarget() override;

  void onEnable() override;
  void onDisable() override;

  // The markers now active, in the order they showed.
  static const std::vector<AutoTarget*>& showing() noexcept;
};

}  // namespace wd
