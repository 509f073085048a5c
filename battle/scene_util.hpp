#pragma once
// Small null-safe helpers for the battle's scene references: a missing label or panel in the
// scene data costs that label or panel, never the battle.
#include <string>
#include <string_view>

#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd::battle {

inline void show(const Ref<GameObject>& o, bool on = true) {
  if (GameObject* g = o.get()) g->setActive(on);
}
inline void hide(const Ref<GameObject>& o) { show(o, false); }

inline void setText(const Ref<UiText>& t, std::string text) {
  if (UiText* u = t.get()) u->text = std::move(text);
}
inline void setText(const Ref<UiText>& t, int value) { setText(t, std::to_string(value)); }

// Plays an animator state on the object, if it has an animator.
void playState(const Ref<GameObject>& o, std::string_view state);

// Posts through the bus with `sender` as sender.
void post(Component& sender, std::string_view name);

// The first sprite or image on `root`'s descendants (inactive ones included), else on `root`.
void setFirstImageColor(GameObject& root, gfx::Color c);

}  // namespace wd::battle
