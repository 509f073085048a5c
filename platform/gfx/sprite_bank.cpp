/*
 * Keeps the frames of loaded sprites in one growing list, where a frame's index is its id, with
 * maps from names beside it. addSprite parses text and stores only the shapes, shared by the
 * sprite's frames, or checker pixels when parsing fails. image and opaque go through ready, which
 * rasterises on first use and changes the bank's cache; rasterized and rasterInBands leave the
 * bank as it is. The palette has to be in place before sprites are added, because it is handed to
 * the parser at that point.
 */
#include "platform/gfx/sprite_bank.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/gfx/raster.hpp"

namespace wd::gfx {
namespace {

// Alpha is the fourth byte of each pixel, so the walk starts at 3. An empty picture does not count
// as opaque.
bool isOpaque(const Image& img) {
  for (size_t i = 3; i < img.pixels.size(); i += 4)
    if (img.pixels[i] != 255) return false;
  return !img.empty();
}

// Static because info() returns a reference, which must stay valid after the call. The size
// matches fallbackImage.
const FrameInfo& fallbackInfo() {
  static const FrameInfo info = [] {
    FrameInfo i;
    i.name = "(none)";
    i.width = i.height = 16;
    i.placeholder = true;
    return i;
  }();
  return info;
}

const Image& fallbackImage() {
  static const Image img = placeholderImage(16, 16);
  return img;
}

}  // namespace

FrameId SpriteBank::addFrame(FrameInfo info, Image image) {
  const auto id = static_cast<FrameId>(frames_.size());
  // Has to come before the move below takes the name out of info.
  byName_[info.name] = id;
  // Worked out here because ready() leaves frames without a def alone.
  const bool opaque = isOpaque(image);
  frames_.push_back(Frame{std::move(info), nullptr, 0, std::move(image), opaque});
  return id;
}

FrameId SpriteBank::addFrame(FrameInfo info, std::shared_ptr<const SpriteDef> def, size_t frameIndex) {
  const auto id = static_cast<FrameId>(frames_.size());
  byName_[info.name] = id;
  // The empty image marks the frame as not yet drawn; ready() fills it in.
  frames_.push_back(Frame{std::move(info), std::move(def), frameIndex, Image{}, false});
  return id;
}

// Callers check the id first. The result refers into frames_, so adding a sprite may invalidate
// it.
const SpriteBank::Frame& SpriteBank::ready(FrameId id) const {
  Frame& f = frames_[static_cast<size_t>(id)];
  if (f.def && f.image.empty()) {
    f.image = rasterize(*f.def, f.def->frames[f.frameIndex]);
    f.opaque = isOpaque(f.image);
    ++rasterised_;
  }
  return f;
}

void SpriteBank::addSprite(std::string_view spriteName, std::string_view text, std::string_view fileLabel) {
  const std::string sprite(spriteName);
  // The first one stays because its ids may already be in use.
  if (sprites_.count(sprite) != 0) {
    log::warn("sprites: '" + sprite + "' loaded twice, keeping the first (" + std::string(fileLabel) + ")");
    return;
  }
  SpriteParse parsed = parseSprite(text, fileLabel, palette_);
  SpriteEntry entry;
  // A failed parse still carries a size and scale, so the checker takes up the space the file
  // asked for as far as it was read.
  if (!parsed.sprite) {
    log::error("sprites: " + parsed.error);
    entry.broken = true;
    FrameInfo info;
    info.name = sprite + ":main";
    info.width = parsed.width;
    info.height = parsed.height;
    info.ppu = parsed.ppu;
    info.ui = parsed.ui;
    info.uiScale = parsed.uiScale;
    info.placeholder = true;
    entry.frames.push_back(addFrame(std::move(info), placeholderImage(parsed.width, parsed.height)));
    // Frames the file declared still resolve (to the checker) so the engine finds what it asked for.
    for (const auto& f : parsed.frameNames) byName_[sprite + ":" + f] = entry.frames.front();
    sprites_.emplace(sprite, std::move(entry));
    return;
  }
  // The frames share one definition on the heap, which stays at the same address when frames_
  // grows.
  auto shared = std::make_shared<const SpriteDef>(std::move(*parsed.sprite));
  const SpriteDef& def = *shared;
  for (size_t index = 0; index < def.frames.size(); ++index) {
    const FrameDef& frame = def.frames[index];
    FrameInfo info;
    info.name = sprite + ":" + frame.name;
    info.width = def.width;
    info.height = def.height;
    info.ppu = def.ppu;
    info.ui = def.ui;
    info.uiScale = def.uiScale;
    info.pivotX = def.pivotX;
    info.pivotY = def.pivotY;
    info.slice = def.slice;
    // A filter named in the file wins. Otherwise it is chosen per frame: nearest when the frame
    // has a grid, linear when it has only shapes.
    info.linearFilter = def.linearFilter.value_or(!frame.hasGrid());
    entry.frames.push_back(addFrame(std::move(info), shared, index));
  }
  sprites_.emplace(sprite, std::move(entry));
}

int SpriteBank::loadFolder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    log::error("sprites: folder not found: " + root.string());
    return 0;
  }
  if (fs::exists(root / "palette.pal", ec)) {
    // Done before any sprite is parsed, since addSprite passes palette_ to the parser.
    Palette loaded = Palette::loadFile(root / "palette.pal");
    palette_ = std::move(loaded);
  }
  std::vector<fs::path> files;
  // With an error code the walk ends at the first failure instead of throwing, and the files found
  // up to then are still loaded.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".spr") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());  // same ids on every machine
  int count = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    fs::path rel = fs::relative(file, root, ec);
    rel.replace_extension();
    // Forward slashes on every platform: zombie/basic.spr below root becomes "zombie/basic".
    const std::string name = rel.generic_string();
    addSprite(name, text.str(), (fs::path("assets/sprites") / fs::relative(file, root, ec)).generic_string());
    ++count;
  }
  log::info("sprites: " + std::to_string(count) + " sprites, " + std::to_string(frames_.size()) + " frames from " +
            root.string());
  return count;
}

FrameId SpriteBank::find(std::string_view name) const {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) {
    const auto it = sprites_.find(name);
    if (it != sprites_.end() && !it->second.frames.empty()) return it->second.frames.front();
  } else {
    const auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    // A broken sprite answers every frame name with its checker.
    const auto sprite = sprites_.find(name.substr(0, colon));
    // A broken entry always holds exactly one frame, so front() is valid.
    if (sprite != sprites_.end() && sprite->second.broken) return sprite->second.frames.front();
  }
  // emplace reports true only the first time a name is added, which limits the log to one line per
  // name.
  if (warned_.emplace(name).second) log::warn("sprites: unknown sprite or frame '" + std::string(name) + "'");
  return kNoFrame;
}

std::vector<FrameId> SpriteBank::frames(std::string_view sprite) const {
  const auto it = sprites_.find(sprite);
  if (it == sprites_.end()) return {};
  return it->second.frames;
}

const FrameInfo& SpriteBank::info(FrameId id) const noexcept {
  return valid(id) ? frames_[static_cast<size_t>(id)].info : fallbackInfo();
}

const Image& SpriteBank::image(FrameId id) const noexcept { return valid(id) ? ready(id).image : fallbackImage(); }

bool SpriteBank::opaque(FrameId id) const noexcept { return valid(id) && ready(id).opaque; }

// Does not go through ready(): it neither uses nor fills the pixels kept by image(), and
// rasterised_ stays the same.
Image SpriteBank::rasterized(FrameId id, float scale) const {
  if (!valid(id)) return fallbackImage();
  const Frame& f = frames_[static_cast<size_t>(id)];
  // (reads only what never changes once the sprite is added: safe beside other threads)
  if (!f.def) return f.image;
  return rasterize(*f.def, f.def->frames[f.frameIndex], scale);
}

std::unique_ptr<BandRaster> SpriteBank::rasterInBands(FrameId id, float scale) const {
  if (!valid(id)) return nullptr;
  const Frame& f = frames_[static_cast<size_t>(id)];
  if (!f.def) return nullptr;
  // BandRaster keeps references to the definition, which the bank's frame owns, so the bank must
  // outlive the returned object.
  return std::make_unique<BandRaster>(*f.def, f.def->frames[f.frameIndex], scale);
}

std::vector<std::string> SpriteBank::spriteNames() const {
  std::vector<std::string> names;
  names.reserve(sprites_.size());
  for (const auto& [name, entry] : sprites_) names.push_back(name);
  // The map has no fixed order; sorting makes the list the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wd::gfx
