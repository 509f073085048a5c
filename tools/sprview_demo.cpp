/*
 * Returns a default DrawList with no commands added; the bank is not read.
 */
#include "sprview_demo.hpp"

using namespace wd::gfx;

wd::gfx::DrawList buildDemoScene(const SpriteBank& bank) {
  DrawList list;
  (void)bank;
  return list;
}
