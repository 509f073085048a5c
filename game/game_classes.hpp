#pragma once
// Makes every game class known to scene data by name.
namespace wd {
void registerGameClasses();
}  // namespace wd
