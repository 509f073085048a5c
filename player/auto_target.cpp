/*
 * Components join one shared list when enabled and leave it when disabled or destroyed; erasing an
 * absent pointer does nothing, so both may happen.
 */
#include "player/auto_target.hpp"

#include <algorithm>

namespace wd {

namespace {
std::vector<AutoTarget*>& list() {
  static std::vector<AutoTarget*> l;
  return l;
}
}  // namespace

AutoTarget::~AutoTarget() { std::erase(list(), this); }

void AutoTarget::onEnable() { list().push_back(this); }
void AutoTarget::onDisable() { std::erase(list(), this); }
const std::vector<AutoTarget*>& AutoTarget::showing() noexcept { return list(); }

}  // namespace wd
