#pragma once
// The steering both energy balls share: face the target at once (or turn towards it, for a
// slow turning rate) and fly straight at it at a fixed speed.
#include "platform/base/math.hpp"

namespace wd {

class GameObject;
class Rigidbody2D;

namespace homing {

// One physics step of `dt` seconds: turns `ball` towards `target` by `turnRate` × dt of the
// way (at most all of it) and sets the body's velocity to `speed` units a second at it.
void steer(GameObject& ball, Rigidbody2D* body, Vec2 target, float turnRate, float dt, float speed);

}  // namespace homing
}  // namespace wd
