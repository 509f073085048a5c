#pragma once

namespace wd {

// Makes the menu's classes known to scene data by name.
void registerMenuClasses();

}  // namespace wd
