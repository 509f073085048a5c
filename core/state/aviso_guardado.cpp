/*
 * Turns changes in the shared save status into at most one visible notice. start() takes the
 * current count and state as its baseline. update() compares against them, picks a notice on a
 * change and otherwise runs the countdown.
 */
#include "core/state/aviso_guardado.hpp"

#include "core/state/device_access.hpp"
#include "platform/base/save_status.hpp"
#include "platform/engine/world.hpp"

namespace wd {

void AvisoGuardado::reflect(Reflect<AvisoGuardado>& r) {
  r.field("fallo", &AvisoGuardado::fallo)
      .field("falloEn", &AvisoGuardado::falloEn)
      .field("recuperado", &AvisoGuardado::recuperado)
      .field("recuperadoEn", &AvisoGuardado::recuperadoEn)
      .field("segundos", &AvisoGuardado::segundos);
}

void AvisoGuardado::showOnly(Ref<GameObject>* shown) {
  // Matches by the member's address, so null hides all four; an empty reference is skipped.
  for (Ref<GameObject>* o : {&fallo, &falloEn, &recuperado, &recuperadoEn})
    if (GameObject* g = o->get()) g->setActive(o == shown);
}

void AvisoGuardado::start() {
  // A scene loaded while saves fail says so at once; one loaded after they recovered shows nothing.
  seen_ = save_status::changes();
  failing_ = save_status::current().failing;
  if (failing_) {
    showOnly(state::deviceIsSpanish() ? &fallo : &falloEn);
    left_ = segundos;
  } else {
    showOnly(nullptr);
  }
}

void AvisoGuardado::update() {
  if (const std::uint64_t now = save_status::changes(); now != seen_) {
    seen_ = now;
    const bool failing = save_status::current().failing;
    const bool spanish = state::deviceIsSpanish();
    if (failing) {
      showOnly(spanish ? &fallo : &falloEn);
      left_ = segundos;
    } else if (failing_) {
      showOnly(spanish ? &recuperado : &recuperadoEn);
      left_ = segundos;
    }
    // Stored after the branches because they need the previous state: a success is announced only
    // when it follows a failure.
    failing_ = failing;
    return;
  }
  if (left_ > 0) {
    left_ -= world().deltaTime();
    // Hides once per notice, as left_ is then no longer above 0.
    if (left_ <= 0) showOnly(nullptr);
  }
}

}  // namespace wd
