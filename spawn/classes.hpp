#pragma once

namespace wd {
// Makes the spawn slot controllers known to scene data by class name.
void registerSpawnClasses();
}  // namespace wd
