#pragma once

namespace wd {
// Makes the player character, the attack zones and autoplay known to scene data by class name.
void registerPlayerClasses();
}  // namespace wd
