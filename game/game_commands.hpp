#pragma once
// Console commands that need the game's core services: post, state, setstate.
#include "platform/console/console.hpp"

namespace wd {
void addGameCommands(CommandRegistry& r);
}  // namespace wd
