#pragma once
// Small helpers the power-up components share: posts on the bus, sounds through the sound
// manager, showing a scene object, and one log line for a scene reference left unset.
#include <string>

#include "core/bus/notification_center.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"

namespace wd::powerup {

inline void post(Component& sender, const char* name) {
  NotificationCenter::DefaultCenter()->PostNotification(&sender, name);
}

inline void playSfx(const SoundRef& clip, float volume) {
  if (SoundManager::soundManager) SoundManager::soundManager->playSfx(clip, volume);
}

inline void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

// One warning naming the object and the field when the scene left a reference out; the
// power-up then does without it (no picture, no sound) but still starts and ends.
inline bool required(const Component& c, bool set, const char* field) {
  if (set) return true;
  log::warn(std::string(c.classInfo().name) + " on '" + c.gameObject().name() + "': field '" + field +
            "' is not set");
  return false;
}

}  // namespace wd::powerup
