#pragma once
// A still of the game's look (sky, hills, cactus, zombies, hearts, coins, a panel with buttons)
// painted from the first batch of sprites, for sprview --demo.
#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/sprite_bank.hpp"

wd::gfx::DrawList buildDemoScene(const wd::gfx::SpriteBank& bank);
