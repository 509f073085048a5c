/*
 * Simulates one thrown object. Waking picks the random speed, spin and look and computes the
 * height at which the flight ends; each update then integrates the motion until the object falls
 * below that height and is told to remove itself.
 */
#include "menu/vuelo_lata.hpp"

#include <cmath>

#include "core/state/sound_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"

namespace wd {

void VueloLata::reflect(Reflect<VueloLata>& r) {
  r.field("salida", &VueloLata::salida)
      .field("subidaMin", &VueloLata::subidaMin)
      .field("subidaMax", &VueloLata::subidaMax)
      .field("ladoMax", &VueloLata::ladoMax)
      .field("haciaCentro", &VueloLata::haciaCentro)
      .field("gravedad", &VueloLata::gravedad)
      .field("giroMax", &VueloLata::giroMax)
      .field("caida", &VueloLata::caida)
      .field("estadoLanzador", &VueloLata::estadoLanzador)
      .field("sonidoSalida", &VueloLata::sonidoSalida)
      .field("cuerpo", &VueloLata::cuerpo)
      .field("aspectos", &VueloLata::aspectos);
}

// The throw happens as the copy wakes, already placed at its launcher, so it never shows a
// frame sitting still on the launcher's foot.
void VueloLata::awake() {
  GameObject& me = gameObject();
  Random& random = world().random();
  me.setLocalPosition(me.localPosition() + salida);
  // Taken after the shift to the mouth: from local y 0, the defaults give 100 - 60 = 40.
  floor_ = me.localPosition().y - caida;
  const float from = me.position().x;
  // With the default pull, x = 400 shifts the sideways range by -140, to between -400 and 120. At
  // x = -400 it is mirrored.
  velocity_ = {random.range(-ladoMax, ladoMax) - from * haciaCentro, random.range(subidaMin, subidaMax)};
  spin_ = random.range(-giroMax, giroMax);
  flying_ = true;
  if (!aspectos.empty()) {
    GameObject* body = cuerpo.get() ? cuerpo.get() : &me;
    if (UiImage* img = body->getComponent<UiImage>())
      img->sprite = aspectos[static_cast<size_t>(random.range(0, static_cast<int>(aspectos.size())))];
  }
  if (GameObject* launcher = me.parent())
    if (Animator* a = launcher->getComponent<Animator>(); a && !estadoLanzador.empty()) a->play(estadoLanzador);
  if (!sonidoSalida.empty())
    if (SoundManager* s = SoundManager::soundManager) s->playSfx(sonidoSalida, 0.6f);
}

void VueloLata::update() {
  if (!flying_) return;
  const float dt = world().deltaTime();
  GameObject& me = gameObject();
  // With default gravity, a launch at 1250 peaks after about 0.78 seconds, some 488 units up.
  velocity_.y -= gravedad * dt;
  me.setLocalPosition(me.localPosition() + velocity_ * dt);
  GameObject& body = cuerpo.get() ? *cuerpo.get() : me;
  body.setLocalRotation(std::fmod(body.localRotation() + spin_ * dt, 360.f));
  if (velocity_.y < 0 && me.localPosition().y < floor_) {
    // Cleared before the message goes out, so later updates return early and the message is sent
    // once.
    flying_ = false;
    me.sendMessage(Name("destruyeSola"));
  }
}

}  // namespace wd
