#pragma once
#include <any>
#include <string>

#include "platform/engine/component.hpp"

namespace wd {

// What the bus delivers: who posted, the name (also the handler's name) and an optional payload.
struct Notification {
  Ref<Component> sender;
  std::string name;
  std::any data;  // every post in this game leaves it empty

  Notification(Component* aSender, std::string aName) : sender(aSender), name(std::move(aName)) {}
  Notification(Component* aSender, std::string aName, std::any aData)
      : sender(aSender), name(std::move(aName)), data(std::move(aData)) {}
};

}  // namespace wd
