#pragma once
// Null-safe helpers for the scene references a component drives: a label, panel, bar or sound
// missing from the scene data costs that one thing, never the component.
#include <string>

#include "core/state/sound_manager.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

inline void show(const Ref<GameObject>& o, bool on = true) {
  if (GameObject* g = o.get()) g->setActive(on);
}
inline void hide(const Ref<GameObject>& o) { show(o, false); }

inline void setText(const Ref<UiText>& label, std::string text) {
  if (UiText* t = label.get()) t->text = std::move(text);
}
inline void setText(const Ref<UiText>& label, int value) { setText(label, std::to_string(value)); }

inline void setFill(const Ref<UiImage>& bar, float fill) {
  if (UiImage* i = bar.get()) i->fillAmount = fill;
}

// On the sound manager's effects source; silent while there is no manager.
inline void playSfx(const SoundRef& clip, float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playSfx(clip, volume);
}

// A shot or a hit, a little different each time (SoundManager::playSfxVaried).
inline void playSfxVaried(const SoundRef& clip, float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playSfxVaried(clip, volume);
}

}  // namespace wd
