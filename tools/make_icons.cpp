// make_icons: draws the game's menu icon from one of its own sprites at the sizes desktops ask
// for. The sprite's shapes are scaled before they are rasterised, so every size is drawn
// sharp instead of being resampled from one picture.
//
//   make_icons [--maskable RRGGBB] SPRITE_FILE PALETTE_FILE OUT_DIR SIZE...
//
// writes OUT_DIR/<SIZE>x<SIZE>/westerndefense.png for each size; exit 1 on any problem.
// --maskable: the home-screen icon a phone cuts to its own shape (a circle, a rounded square)
// instead: westerndefense-maskable.png, opaque in the colour RRGGBB, the badge at 60 % of the
// side in the middle, so it lies inside the central circle of 80 % that every shape keeps.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "platform/gfx/palette.hpp"
#include "platform/gfx/png.hpp"
#include "platform/gfx/raster.hpp"
#include "platform/gfx/sprite_file.hpp"

namespace {

using namespace wd::gfx;

// The first frame of `sprite` redrawn on a size x size canvas (the sprite's own is square).
bool scaleToSquare(SpriteDef& sprite, int size, std::string& error) {
  if (sprite.width != sprite.height) return error = "the sprite is not square", false;
  const float k = static_cast<float>(size) / static_cast<float>(sprite.width);
  for (Layer& layer : sprite.frames.front().layers) {
    auto* shape = std::get_if<ShapeLayer>(&layer);
    if (!shape) return error = "the sprite has pixel grids, which do not scale", false;
    shape->x *= k;
    shape->y *= k;
    shape->w *= k;
    shape->h *= k;
    shape->radius *= k;
    shape->width *= k;
    for (float& p : shape->points) p *= k;
  }
  sprite.width = sprite.height = size;
  return true;
}

// `badge` in the middle of an opaque size x size square of `background`.
Image onBackground(const Image& badge, int size, Rgba8 background) {
  Image out(size, size);
  const int at = (size - badge.width) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgba8 c = badge.at(x - at, y - at);
      const auto mix = [&](uint8_t over, uint8_t under) {
        return static_cast<uint8_t>((over * c.a + under * (255 - c.a) + 127) / 255);
      };
      out.set(x, y, {mix(c.r, background.r), mix(c.g, background.g), mix(c.b, background.b), 255});
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Rgba8> maskable;
  if (argc > 2 && std::string_view(argv[1]) == "--maskable") {
    const std::string_view hex = argv[2];
    unsigned value = 0;
    const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (hex.size() != 6 || r.ec != std::errc() || r.ptr != hex.data() + hex.size()) {
      std::fprintf(stderr, "make_icons: --maskable takes a colour as RRGGBB, not '%s'\n", argv[2]);
      return 2;
    }
    maskable =
        Rgba8{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 255};
    argv += 2;
    argc -= 2;
  }
  if (argc < 5) {
    std::fputs("usage: make_icons [--maskable RRGGBB] SPRITE_FILE PALETTE_FILE OUT_DIR SIZE...\n", stderr);
    return 2;
  }
  const std::filesystem::path spriteFile = argv[1], outDir = argv[3];
  std::ifstream in(spriteFile);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "make_icons: cannot read %s\n", spriteFile.c_str());
    return 1;
  }
  const Palette palette = Palette::loadFile(argv[2]);
  for (int i = 4; i < argc; ++i) {
    const std::string_view arg = argv[i];
    int size = 0;
    const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), size);
    if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || size < 8 || size > 1024) {
      std::fprintf(stderr, "make_icons: a size is a whole number from 8 to 1024, not '%s'\n", argv[i]);
      return 1;
    }
    SpriteParse parsed = parseSprite(text.str(), spriteFile.string(), palette);
    std::string error = parsed.error;
    if (!parsed.sprite || parsed.sprite->frames.empty()) {
      std::fprintf(stderr, "make_icons: %s\n", error.empty() ? "the sprite has no frame" : error.c_str());
      return 1;
    }
    SpriteDef& sprite = *parsed.sprite;
    const int drawn = maskable ? size * 3 / 5 : size;
    if (!scaleToSquare(sprite, drawn, error)) {
      std::fprintf(stderr, "make_icons: %s: %s\n", spriteFile.c_str(), error.c_str());
      return 1;
    }
    const Image badge = rasterize(sprite, sprite.frames.front());
    const Image image = maskable ? onBackground(badge, size, *maskable) : badge;
    const auto folder = outDir / (std::to_string(size) + "x" + std::to_string(size));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!savePng(folder / (maskable ? "westerndefense-maskable.png" : "westerndefense.png"), image)) return 1;
  }
  return 0;
}
