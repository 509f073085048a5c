#pragma once
// Lets the automation console watch every notification as it is posted.
#include <functional>

#include "platform/engine/name.hpp"

namespace wd {
class Component;
// Called by the message bus at each post, before delivery; null when nobody traces.
inline std::function<void(Name name, const Component* sender)> g_postTrace;
}  // namespace wd
