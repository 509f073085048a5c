#pragma once
// Small helpers the power-up components share: posts on the bus, the null-safe scene helpers
// (core/state/null_safe.hpp), and one log line for a scene reference left unset.
#include <string>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/null_safe.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"

namespace wd::powerup {

using wd::post;  // core/bus/notifications.hpp

using wd::playSfx;
using wd::show;

// One warning naming the object and the field when the scene left a reference out; the
// power-up then does without it (no picture, no sound) but still starts and ends.
inline bool required(const Component& c, bool set, const char* field) {
  if (set) return true;
  log::warn(std::string(c.classInfo().name) + " on '" + c.gameObject().name() + "': field '" + field + "' is not set");
  return false;
}

}  // namespace wd::powerup
