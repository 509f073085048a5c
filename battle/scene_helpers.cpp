/*
 * Switches scene objects by the state around them. The language choice is made once at start,
 * while the other two components recompute in every late update and write only when the result
 * differs.
 */
#include "battle/scene_helpers.hpp"

#include "core/state/estado_juego.hpp"

namespace wd {

void LanguagePair::start() {
  // Without a game state, or with any language but 1, the Spanish object shows.
  const bool inEnglish = EstadoJuego::estadoJuego && EstadoJuego::estadoJuego->languageDetected == 1;
  if (GameObject* s = spanish.get()) s->setActive(!inEnglish);
  if (GameObject* e = english.get()) e->setActive(inEnglish);
}

void ShowWhile::lateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  bool any = false;
  for (const Ref<GameObject>& w : watch)
    if (GameObject* o = w.get(); o && o->activeInHierarchy()) any = true;
  const bool shown = whileHidden ? !any : any;
  if (t->activeSelf() != shown) t->setActive(shown);
}

void BannerForText::lateUpdate() {
  UiImage* b = banner.get();
  const UiText* l = label.get();
  if (!b || !l) return;
  const bool titled = !l->text.empty() && l->color.a > 0;  // a label faded out takes its banner along
  if (b->enabled() != titled) b->setEnabled(titled);
}

}  // namespace wd
