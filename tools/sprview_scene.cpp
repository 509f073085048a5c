/*
 * Turns scene JSON into draw commands in canvas pixels. addScenePreview parses each file and lets
 * walk descend the object tree, passing down the accumulated position and scale and collecting
 * sprites in one vector. That vector is sorted only after the last file, so sprites from different
 * files interleave by layer. addMarks converts through the same sx and sy, so its shapes line up
 * with the sprites, and it has to run afterwards to be painted on top.
 */
#include "sprview_scene.hpp"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace wd::tools {
namespace {

// At 108 pixels per unit the canvas shows 10 units of height and about 17.8 of width.
constexpr float kPpu = 108, kW = 1920, kH = 1080;

// World 0,0 is the canvas centre, and y is negated because canvas y grows downwards: the point 2,2
// lands at 1176,324.
float sx(float x) { return kW / 2 + x * kPpu; }
float sy(float y) { return kH / 2 - y * kPpu; }

// A sprite waiting to be sorted; seq is its place in the walk and settles ties.
struct Item {
  int layer = 0, order = 0;
  size_t seq = 0;
  gfx::DrawSprite sprite;
};

// A single number fills both values, so a scale of 2 means 2,2. On any other shape it returns
// false without writing, and the caller's defaults stay.
bool pair(const nlohmann::json& j, float& a, float& b) {
  if (j.is_number()) {
    a = b = j.get<float>();
    return true;
  }
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  a = j[0].get<float>();
  b = j[1].get<float>();
  return true;
}

// Missing or non-numeric channels stay at 1, so [1, 0.5] becomes 1, 0.5, 1, 1. An unreadable
// string gives the default colour.
gfx::Color colour(const nlohmann::json& j) {
  gfx::Color c;
  if (j.is_array()) {
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size() && i < 4; ++i)
      if (j[i].is_number()) v[i] = j[i].get<float>();
    c = {v[0], v[1], v[2], v[3]};
  } else if (j.is_string()) {
    c = gfx::colorFromHex(j.get<std::string>()).value_or(gfx::Color{});
  }
  return c;
}

// Walks one object and its children; positions and scales compose like the engine's
// transforms (rotation is ignored: the town has none).
void walk(const nlohmann::json& o, float px, float py, float psx, float psy, const gfx::SpriteBank& bank,
          std::vector<Item>& items) {
  if (!o.is_object()) return;
  // An inactive object hides its whole subtree, since the children are never visited.
  if (o.contains("active") && o["active"].is_boolean() && !o["active"].get<bool>()) return;
  float x = 0, y = 0, scx = 1, scy = 1;
  if (o.contains("pos")) pair(o["pos"], x, y);
  if (o.contains("scale")) pair(o["scale"], scx, scy);
  // The parent's scale stretches the child's offset too: under a parent at x 1 with scale 2, a
  // child at x 3 with scale -1 ends at x 7 with scale -2.
  const float wx = px + x * psx, wy = py + y * psy, wsx = psx * scx, wsy = psy * scy;
  if (o.contains("components") && o["components"].is_array()) {
    for (const auto& c : o["components"]) {
      if (!c.is_object() || c.value("type", "") != "SpriteRenderer") continue;
      if (!c.contains("sprite") || !c["sprite"].is_string()) continue;
      const gfx::FrameId id = bank.find(c["sprite"].get<std::string>());
      Item it;
      it.layer = c.value("sortingLayer", 0);
      it.order = c.value("orderInLayer", 0);
      it.seq = items.size();
      const gfx::FrameInfo& info = bank.info(id);
      float w = info.worldWidth(), h = info.worldHeight();
      if (c.contains("size")) {
        float a = 0, b = 0;
        // Replaces the frame's own size only if both numbers are positive.
        if (pair(c["size"], a, b) && a > 0 && b > 0) {
          w = a;
          h = b;
        }
      }
      it.sprite.frame = id;
      it.sprite.x = sx(wx);
      it.sprite.y = sy(wy);
      // Size takes the scale's magnitude and the flips below take its sign: 1.5 units at scale -2
      // is 324 pixels wide.
      it.sprite.width = w * kPpu * std::abs(wsx);
      it.sprite.height = h * kPpu * std::abs(wsy);
      it.sprite.pivotX = info.pivotX;
      it.sprite.pivotY = info.pivotY;
      // A flip flag and a negative scale cancel each other out.
      it.sprite.flipX = c.value("flipX", false) != (wsx < 0);
      it.sprite.flipY = c.value("flipY", false) != (wsy < 0);
      if (c.contains("color")) it.sprite.tint = colour(c["color"]);
      items.push_back(it);
    }
  }
  if (o.contains("children") && o["children"].is_array())
    for (const auto& ch : o["children"]) walk(ch, wx, wy, wsx, wsy, bank, items);
}

}  // namespace

bool addScenePreview(const std::vector<std::string>& files, const gfx::SpriteBank& bank, gfx::DrawList& list,
                     std::string& error) {
  std::vector<Item> items;
  for (const auto& file : files) {
    std::ifstream in(file);
    if (!in) {
      error = "cannot read " + file;
      return false;
    }
    // These arguments turn parse errors into a discarded value instead of an exception, and allow
    // comments in the JSON.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_discarded()) {
      error = file + " is not JSON";
      return false;
    }
    // A file without an "objects" array is treated as one root object.
    if (j.contains("objects") && j["objects"].is_array())
      for (const auto& o : j["objects"]) walk(o, 0, 0, 1, 1, bank, items);
    else walk(j, 0, 0, 1, 1, bank, items);
  }
  // Layer outranks order: layer 0, order 5 is painted before layer 1, order 0. Equal keys keep
  // walk order, so a child covers its parent.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  // Reached only when every file was parsed, so a failure adds nothing to the list.
  for (const auto& it : items) list.commands.emplace_back(it.sprite);
  return true;
}

void addMarks(const std::vector<WorldMark>& marks, const std::vector<WorldBox>& boxes, const gfx::Font& font,
              gfx::DrawList& list) {
  (void)font;
  const gfx::Color line{1, 0.15f, 0.6f, 0.9f}, fill{1, 0.2f, 0.6f, 0.14f};
  for (const auto& b : boxes) {
    // From centre and size to the top left corner: a 4 x 2 box at 0,0 starts at 744,432 and
    // measures 432 x 216 pixels.
    const float l = sx(b.x - b.w / 2), t = sy(b.y + b.h / 2), w = b.w * kPpu, h = b.h * kPpu;
    list.commands.emplace_back(gfx::DrawRect{l, t, w, h, fill});
    // The four 3 pixel edges lie inside the box and come after the fill, so they stay crisp.
    list.commands.emplace_back(gfx::DrawRect{l, t, w, 3, line});
    list.commands.emplace_back(gfx::DrawRect{l, t + h - 3, w, 3, line});
    list.commands.emplace_back(gfx::DrawRect{l, t, 3, h, line});
    list.commands.emplace_back(gfx::DrawRect{l + w - 3, t, 3, h, line});
    gfx::DrawText txt;
    txt.text = b.label;
    txt.x = l + 6;
    txt.y = t + 6;
    txt.size = 24;
    txt.align = gfx::Align::left;
    txt.middle = false;
    txt.color = {1, 0.8f, 0.9f, 1};
    txt.outline = {0.1f, 0, 0.05f, 1};
    list.commands.emplace_back(txt);
  }
  for (const auto& m : marks) {
    const float x = sx(m.x), y = sy(m.y);
    // Half of each bar's length and thickness is subtracted, which centres the cross on the marked
    // point.
    list.commands.emplace_back(gfx::DrawRect{x - 14, y - 2, 28, 4, {0, 1, 1, 1}});
    list.commands.emplace_back(gfx::DrawRect{x - 2, y - 14, 4, 28, {0, 1, 1, 1}});
    gfx::DrawText txt;
    txt.text = m.label;
    txt.x = x + 10;
    txt.y = y + 8;
    txt.size = 22;
    txt.align = gfx::Align::left;
    txt.middle = false;
    txt.color = {0.7f, 1, 1, 1};
    txt.outline = {0, 0.05f, 0.1f, 1};
    list.commands.emplace_back(txt);
  }
}

}  // namespace wd::tools
