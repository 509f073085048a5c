#pragma once
// Lets the automation console watch every notification as it is posted.
#include <functional>

#include "platform/engine/name.hpp"

namespace wd {
class Component;
// Called by the message bus at each post, before delivery; null when nobody traces.
inline std::function<void(Name name, const Component* sender)> g_postTrace;
// Called by the message bus at each post that has observers, before delivery: a recorded or
// replayed game hashes what it posts (game/replay). Null when no game is recorded.
inline std::function<void(Name name, const Component* sender)> g_postRecord;
}  // namespace wd
