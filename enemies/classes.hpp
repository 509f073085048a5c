#pragma once

namespace wd {
// Makes the enemy components known to scene data by class name.
void registerEnemiesClasses();
}  // namespace wd
