#pragma once
// Console commands for animators: look at one, play a state, set a bool, expect a state.
#include "platform/console/console.hpp"

namespace wd {

void addAnimCommands(CommandRegistry& r);

}  // namespace wd
