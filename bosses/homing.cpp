/*
 * Points a ball at its target and sends it there; the turn changes only its look, not its course.
 */
#include "bosses/homing.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.hpp"
#include "platform/engine/physics.hpp"

namespace wd::homing {

void steer(GameObject& ball, Rigidbody2D* body, Vec2 target, float turnRate, float dt, float speed) {
  const Vec2 d = (target - ball.position()).normalized();
  const float facing = gameAtan2(d.y, d.x) / kDegToRad;
  // At a rate of 200 and a 0.02 s step the product is 4, capped to 1: a full turn at once.
  ball.setRotation(lerpAngle(ball.rotation(), facing, std::min(1.f, turnRate * dt)));
  if (body) body->velocity = d * speed;
}

}  // namespace wd::homing
