#pragma once
#include <any>
#include <string_view>

#include "platform/engine/component.hpp"

namespace wd {

// What the bus delivers: who posted, the name (also the handler's name) and an optional payload.
// The name travels as its interned id; `name.str()` is its text.
struct Notification {
  Ref<Component> sender;
  Name name;
  std::any data;  // every post in this game leaves it empty

  Notification(Component* aSender, Name aName) : sender(aSender), name(aName) {}
  Notification(Component* aSender, Name aName, std::any aData) : sender(aSender), name(aName), data(std::move(aData)) {}
};

}  // namespace wd
