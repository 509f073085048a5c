#pragma once
// Small calls the menu's components make all over: the null-safe scene helpers
// (core/state/null_safe.hpp), and the button click through the sound manager (when there is one).
#include "core/state/null_safe.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/object.hpp"

namespace wd::menu {

using wd::playSfx;
using wd::show;
inline void menuClick(float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playMenuButton(volume);
}

}  // namespace wd::menu
