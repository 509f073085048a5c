#pragma once

namespace wd {
// Makes the boss components, their projectiles and minions known to scene data by class name.
void registerBossesClasses();
}  // namespace wd
