#pragma once
// Scene preview for sprview: draws the SpriteRenderers of a scene or template file as the
// battle camera sees them (centre 0,0, 108 px per unit, y up), plus optional marks and
// rectangles in world units, so a layout can be checked without running the game.
#include <string>
#include <vector>

#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/sprite_bank.hpp"

namespace wd::tools {

struct WorldMark {
  float x = 0, y = 0;
  std::string label;
};
struct WorldBox {
  float x = 0, y = 0, w = 0, h = 0;  // centre and size
  std::string label;
};

// Appends the files' sprites to `list` (1920 x 1080), sorted together by layer and order as the
// game sorts them. Returns false and fills `error` when a file cannot be read or is not JSON;
// unknown sprites are drawn as the bank's placeholder.
bool addScenePreview(const std::vector<std::string>& files, const gfx::SpriteBank& bank, gfx::DrawList& list,
                     std::string& error);
void addMarks(const std::vector<WorldMark>& marks, const std::vector<WorldBox>& boxes, const gfx::Font& font,
              gfx::DrawList& list);

}  // namespace wd::tools
