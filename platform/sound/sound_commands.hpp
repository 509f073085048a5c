#pragma once
// Console command for audio sources: what one plays.
#include "platform/console/console.hpp"

namespace wd {

void addSoundCommands(CommandRegistry& r);

}  // namespace wd
