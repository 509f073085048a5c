#pragma once
// Small calls the menu's components make all over: show or hide a referenced object, and play
// an effect or the button click through the sound manager (when there is one).
#include "core/state/sound_manager.hpp"
#include "platform/engine/object.hpp"

namespace wd::menu {

inline void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
inline void playSfx(const SoundRef& clip, float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playSfx(clip, volume);
}
inline void menuClick(float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playMenuButton(volume);
}

}  // namespace wd::menu
