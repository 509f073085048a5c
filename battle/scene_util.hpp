#pragma once
// The battle's helpers for its scene references (the null-safe ones are core/state/null_safe.hpp).
#include <string>
#include <string_view>

#include "core/bus/notifications.hpp"
#include "core/state/null_safe.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd::battle {

using wd::hide;
using wd::setText;
using wd::show;

// Plays an animator state on the object, if it has an animator.
void playState(const Ref<GameObject>& o, std::string_view state);

// Posts through the bus with `sender` as sender.
using wd::post;  // core/bus/notifications.hpp

// The first sprite or image on `root`'s descendants (inactive ones included), else on `root`.
void setFirstImageColor(GameObject& root, gfx::Color c);

}  // namespace wd::battle
