// sprview: renders sprites, frames and text with the game's painter on a software renderer
// and writes a PNG, to look at art without running the game.
//
//   sprview [--assets DIR] [--out FILE] [--bg COLOUR] [--zoom Z] [--stretch WxH] ITEM...
//   sprview --demo [--out FILE]
//   sprview --scene FILE.json [--scene ...] [--mark X,Y,LABEL] [--box X,Y,W,H,LABEL] [--shrink W]
//
// ITEM is "sprite" (all its frames), "sprite:frame", or "text=Some words" (font sheet line).
// --zoom scales every item (default 1); --stretch also draws 9-slice sprites at W x H.
// --scene draws scene/template files through the battle camera on the 1920 x 1080 canvas;
// marks and boxes are world units (box: centre and size); --shrink writes the picture W
// pixels wide, to judge it at phone size.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/font.hpp"
#include "platform/backend/painter.hpp"
#include "platform/backend/sdl_paint_device.hpp"
#include "platform/gfx/png.hpp"
#include "platform/backend/read_pixels.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "sprview_demo.hpp"
#include "sprview_scene.hpp"

using namespace wd::gfx;

namespace {

// Settings filled by parseArgs and read by main. When several modes are given, demo wins over
// scenes and scenes over items; marks and boxes are used only with scenes. A shrink of 0 keeps the
// natural size.
struct Options {
  std::string assets = "assets";
  std::string out = "sprview.png";
  std::string bg = "#8a9aa8";
  float zoom = 1;
  float stretchW = 0, stretchH = 0;
  bool demo = false;
  int shrink = 0;
  std::vector<std::string> items;
  std::vector<std::string> scenes;
  std::vector<wd::tools::WorldMark> marks;
  std::vector<wd::tools::WorldBox> boxes;
};

// Returns false for anything that should end in the usage text, including --help. An argument that
// matches no option is taken as an item, so options and items can be mixed in any order.
bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop doesn't read it again as an item. Gives null when the
    // option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--assets") {
      if (const char* v = value()) o.assets = v;
      else return false;
    } else if (a == "--out") {
      if (const char* v = value()) o.out = v;
      else return false;
    } else if (a == "--bg") {
      if (const char* v = value()) o.bg = v;
      else return false;
    } else if (a == "--zoom") {
      if (const char* v = value()) o.zoom = std::strtof(v, nullptr);
      else return false;
    } else if (a == "--stretch") {
      const char* v = value();
      // Both numbers must be read: "300x120" gives 300 and 120, while "300" alone is refused.
      if (!v || std::sscanf(v, "%fx%f", &o.stretchW, &o.stretchH) != 2) return false;
    } else if (a == "--demo") o.demo = true;
    else if (a == "--scene") {
      if (const char* v = value()) o.scenes.push_back(v);
      else return false;
    } else if (a == "--shrink") {
      if (const char* v = value()) o.shrink = std::atoi(v);
      else return false;
    } else if (a == "--mark") {
      const char* v = value();
      wd::tools::WorldMark m;
      int n = 0;
      // %n stores how many characters were read once the second comma has matched. "1,2,Gate"
      // leaves n at 4, so the label starts at v + 4; "1,2" still counts as two numbers but leaves
      // n at 0, which means no label.
      if (!v || std::sscanf(v, "%f,%f,%n", &m.x, &m.y, &n) < 2) return false;
      m.label = n > 0 ? v + n : "";
      o.marks.push_back(m);
    } else if (a == "--box") {
      const char* v = value();
      wd::tools::WorldBox b;
      int n = 0;
      // Same scheme as --mark with four numbers: in "0,0,4,2,door" n becomes 8 and the label is
      // "door".
      if (!v || std::sscanf(v, "%f,%f,%f,%f,%n", &b.x, &b.y, &b.w, &b.h, &n) < 4) return false;
      b.label = n > 0 ? v + n : "";
      o.boxes.push_back(b);
    } else if (a == "--help" || a == "-h") return false;
    else o.items.push_back(a);
  }
  // Text that isn't a number makes strtof return 0, so such a zoom is refused here. There must
  // also be something to draw: the demo, an item or a scene.
  return o.zoom > 0 && o.shrink >= 0 && (o.demo || !o.items.empty() || !o.scenes.empty());
}

// One block of the item sheet. Its commands are placed relative to the block's own top left corner
// until main's layout shifts them; w and h are the space the layout keeps free for it.
struct Cell {
  std::vector<DrawCommand> cmds;
  float w = 0, h = 0;
};

// One cell per frame: the frame at its natural size (times zoom) with its name underneath.
void addFrameCell(const SpriteBank& bank, const Font& font, FrameId id, float zoom, float sw, float sh,
                  std::vector<Cell>& cells) {
  const FrameInfo& info = bank.info(id);
  // The stretch size applies only to a frame with slice borders and when both sizes are positive;
  // otherwise the natural size is used. Zoom multiplies either one: 300x120 at zoom 2 is drawn
  // 600x240.
  const bool sliced = info.slice.any() && sw > 0 && sh > 0;
  const float w = (sliced ? sw : info.targetWidth()) * zoom, h = (sliced ? sh : info.targetHeight()) * zoom;
  Cell c;
  DrawSprite s;
  s.frame = id;
  s.width = w;
  s.height = h;
  // With a zero pivot the sprite hangs from the cell's corner, which is why the label can sit at h
  // + 6.
  s.pivotX = 0;
  s.pivotY = 0;
  c.cmds.emplace_back(s);
  const float labelSize = 26;
  DrawText t;
  t.text = info.name;
  t.size = labelSize;
  t.align = Align::left;
  t.middle = false;
  t.y = h + 6;
  t.color = {1, 1, 1, 1};
  t.outline = {0.1f, 0.07f, 0.06f, 1};
  c.cmds.emplace_back(t);
  // The label isn't zoomed, so a long name can be wider than a small frame; the larger width keeps
  // it clear of the next cell. The height adds 6 + 26 for the label, so a frame 100 high takes
  // 132.
  c.w = std::max(w, font.measure(info.name, labelSize));
  c.h = h + 6 + labelSize;
  cells.push_back(std::move(c));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: sprview [--assets DIR] [--out FILE.png] [--bg COLOUR] [--zoom Z] [--stretch WxH] ITEM...\n"
                 "       sprview --demo [--assets DIR] [--out FILE.png]\n"
                 "       sprview --scene FILE.json ... [--mark X,Y,LABEL] [--box X,Y,W,H,LABEL] [--shrink W]\n"
                 "ITEM: sprite | sprite:frame | text=WORDS\n");
    return 2;
  }
  SpriteBank bank;
  // The bank and the font are loaded before the mode is chosen, as each mode needs sprites and the
  // painter takes both.
  bank.loadFolder(o.assets + "/sprites");
  const Font font = Font::load(o.assets + "/font/western.font");

  DrawList list;
  if (o.demo) {
    list = buildDemoScene(bank);
  } else if (!o.scenes.empty()) {
    std::string error;
    if (!wd::tools::addScenePreview(o.scenes, bank, list, error)) {
      std::fprintf(stderr, "sprview: %s\n", error.c_str());
      return 1;
    }
    // Added after the sprites so that marks and boxes are painted over them.
    wd::tools::addMarks(o.marks, o.boxes, font, list);
    std::string problem;
    // A colour that can't be parsed leaves the list's own clear colour in place.
    if (const auto bg = parseColor(o.bg, bank.palette(), {}, &problem)) list.clear = *bg;
  } else {
    std::vector<Cell> cells;
    for (const auto& item : o.items) {
      // Tested before the colon check, so "text=Day: 2" is drawn as words and not looked up as a
      // frame.
      if (item.rfind("text=", 0) == 0) {
        Cell c;
        DrawText t;
        t.text = item.substr(5);
        t.size = 48 * o.zoom;
        t.align = Align::left;
        t.middle = false;
        t.color = {1, 0.95f, 0.85f, 1};
        t.outline = {0.17f, 0.1f, 0.09f, 1};
        // Measure before the move below, which takes the string out of t.
        const auto ext = font.blockSize(t.text, t.size, 0);
        c.w = ext.width;
        c.h = ext.height;
        c.cmds.emplace_back(std::move(t));
        cells.push_back(std::move(c));
        continue;
      }
      if (item.find(':') != std::string::npos) {
        const FrameId id = bank.find(item);
        // A stretch size of 0, 0 asks for the natural size.
        if (id != kNoFrame) addFrameCell(bank, font, id, o.zoom, 0, 0, cells);
        continue;
      }
      const auto frames = bank.frames(item);
      if (frames.empty()) std::fprintf(stderr, "sprview: unknown sprite '%s'\n", item.c_str());
      for (FrameId id : frames) {
        addFrameCell(bank, font, id, o.zoom, 0, 0, cells);
        // A sliced frame gets a second cell at the stretched size, right after its natural one,
        // for comparison.
        if (o.stretchW > 0 && bank.info(id).slice.any())
          addFrameCell(bank, font, id, o.zoom, o.stretchW, o.stretchH, cells);
      }
    }
    // Shelf layout, rows at most 1920 wide (or as wide as the widest item).
    const float pad = 24;
    float maxRow = 1920;
    // Room for the widest cell plus both margins: a cell 2500 wide raises the limit to 2548, so it
    // still fits on a row of its own.
    for (const auto& c : cells) maxRow = std::max(maxRow, c.w + 2 * pad);
    float x = pad, y = pad, rowH = 0, width = 0;
    for (auto& c : cells) {
      // Starts a new row when the cell and its right margin don't fit. Cells 600 wide start at 24,
      // 648 and 1272 and end at 1896 with the margin; a fourth wraps. The x > pad test keeps the
      // first cell of a row from wrapping and leaving an empty row.
      if (x + c.w + pad > maxRow && x > pad) {
        x = pad;
        y += rowH + pad;
        rowH = 0;
      }
      for (auto& cmd : c.cmds) {
        std::visit(
            [&](auto& d) {
              // Added, not assigned, so offsets inside the cell, such as the label's h + 6,
              // survive. This compiles only while every command type has x and y.
              d.x += x;
              d.y += y;
            },
            cmd);
        list.commands.push_back(std::move(cmd));
      }
      x += c.w + pad;
      rowH = std::max(rowH, c.h);
      // x already includes the margin after the cell, so width needs no extra pad on the right.
      width = std::max(width, x);
    }
    // The minimum of 64 keeps the picture valid when no item produced a cell.
    list.targetWidth = static_cast<int>(std::max(64.f, width));
    list.targetHeight = static_cast<int>(std::max(64.f, y + rowH + pad));
    std::string problem;
    const auto bg = parseColor(o.bg, bank.palette(), {}, &problem);
    if (bg) list.clear = *bg;
  }

  // Width sets the ratio and height follows: 480 on a 1920 x 1080 list gives 0.25 and a 480 x 270
  // picture. Adding 0.5 rounds to the nearest pixel.
  const float shrink = o.shrink > 0 ? static_cast<float>(o.shrink) / static_cast<float>(list.targetWidth) : 1.0f;
  const int outW = static_cast<int>(static_cast<float>(list.targetWidth) * shrink + 0.5f);
  const int outH = static_cast<int>(static_cast<float>(list.targetHeight) * shrink + 0.5f);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  // Scaling in the renderer lets the draw commands keep their full canvas coordinates.
  if (renderer && shrink != 1.0f) SDL_RenderSetScale(renderer, shrink, shrink);
  if (!renderer) {
    std::fprintf(stderr, "sprview: cannot create a software renderer: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 0;
  {
    // The inner scope destroys the painter and the device before the renderer they draw with is
    // destroyed.
    SdlPaintDevice device(renderer);
    Painter painter(device, bank, font);
    painter.paint(list);
    SDL_RenderPresent(renderer);
    if (!savePng(o.out, readPixels(renderer))) rc = 1;
    else std::fprintf(stderr, "sprview: wrote %s (%dx%d)\n", o.out.c_str(), outW, outH);
  }
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return rc;
}
