/*
 * Gives a cloud its velocity once and moves it back to origen when it touches the DesNube trigger.
 */
#include "player/ctrl_nubes.hpp"

#include <cmath>

#include "player/power_up_util.hpp"

namespace wd {

void CtrlNubes::reflect(Reflect<CtrlNubes>& r) {
  r.field("speed", &CtrlNubes::speed).field("rig", &CtrlNubes::rig).field("origen", &CtrlNubes::origen);
}

void CtrlNubes::awake() { rig = gameObject().getComponent<Rigidbody2D>(); }

void CtrlNubes::start() {
  powerup::required(*this, bool(origen), "origen");
  if (!powerup::required(*this, bool(rig), "rig")) return;
  // Degrees become radians for the sine and cosine. At rotation 0 and speed -0.5 the velocity is
  // (-0.5, 0), a drift to the left.
  const float a = gameObject().rotation() * 3.14159265f / 180.f;
  rig->velocity = Vec2{gameCos(a), gameSin(a)} * speed;
}

void CtrlNubes::onTriggerEnter(GameObject& other) {
  if (other.tag() != "DesNube") return;
  const GameObject* o = origen.get();
  if (!o) return;
  gameObject().setPosition({o->position().x, gameObject().position().y});
}

}  // namespace wd
