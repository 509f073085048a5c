#pragma once
// One input from the device, already in reference-canvas pixels: what a backend reports and
// what tap routing consumes.
#include "platform/base/math.hpp"

namespace wd {

struct InputEvent {
  enum class Kind {
    pointerDown,  // a finger or the mouse went down at `canvas`
    pointerMove,
    pointerUp,
    back,   // Esc / the phone's back button
    quit,   // the window was closed
    pause,  // hidden or lost focus: the game pauses
    resume,
    key,  // a key a replay viewer listens to (`key`): ' ' pause, '.' one frame, '+' '-' speed
  };
  Kind kind = Kind::pointerDown;
  Vec2 canvas{};    // position in reference canvas pixels: origin top-left, 1920 x 1080, y down
  long finger = 0;  // -1 for the mouse
  int key = 0;
};

}  // namespace wd
