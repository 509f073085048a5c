#pragma once

namespace wd {
// Makes the boss components and what they throw known to scene data by class name.
void registerBossesClasses();
}  // namespace wd
