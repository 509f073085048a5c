#pragma once
// Makes every game class known to scene data by name, and the game's sounds to the clip bank.
namespace wd {
void registerGameClasses();
}  // namespace wd
