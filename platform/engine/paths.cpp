// Object paths as the scene data and the console write them: "Canvas/PanelGameOver/Retry",
// with "[k]" telling apart siblings of the same name ("Zombies/Zombie[2]").

#include <nlohmann/json.hpp>

#include "platform/base/color.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// Builds the path from the object up to its root, putting each part in front. The siblings are
// counted to the end because the index is written only when the name is shared: the third of three
// live "Zombie" objects gets "[2]", a lone one no brackets.
std::string objectPath(const GameObject* o) {
  if (!o) return {};
  std::string path;
  for (const GameObject* g = o; g; g = g->parent()) {
    const auto& siblings = g->parent() ? g->parent()->children() : g->world().roots();
    int index = 0, same = 0;
    for (const GameObject* s : siblings) {
      if (s->name() != g->name() || s->destroyPending()) continue;
      if (s == g) index = same;
      ++same;
    }
    std::string part = g->name();
    if (same > 1) {
      part += '[';
      part += std::to_string(index);
      part += ']';
    }
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

// A leading '/' goes to the world's look-up even when there is a base. Otherwise the base is
// searched: "." is the base itself, and "./A" means the same as "A".
GameObject* resolveObjectPath(const FieldContext& ctx, std::string_view path) {
  if (!ctx.world) return nullptr;
  if (!path.empty() && path.front() == '/') return ctx.world->find(path);
  if (ctx.base) {
    if (path == ".") return ctx.base;
    if (path.starts_with("./")) path.remove_prefix(2);
    return ctx.base->findChild(path);
  }
  return ctx.world->find(path);
}

bool templateExists(const FieldContext& ctx, std::string_view name) {
  return ctx.world && ctx.world->sceneSource() && ctx.world->sceneSource()->hasTemplate(name);
}

// Without a world or a sprite look-up the answer is kNoFrame, whereas soundExists accepts the name
// in that case.
gfx::FrameId resolveSprite(const FieldContext& ctx, std::string_view name) {
  if (!ctx.world || !ctx.world->assets().sprite) return gfx::kNoFrame;
  return ctx.world->assets().sprite(name);
}

bool soundExists(const FieldContext& ctx, std::string_view name) {
  // Without an audio layer (unit tests) every name is accepted.
  if (!ctx.world || !ctx.world->assets().sound) return true;
  return ctx.world->assets().sound(name);
}

bool FieldCodec<gfx::Color>::fromJson(gfx::Color& c, const nlohmann::json& j, const FieldContext& ctx) {
  if (j.is_string()) {
    const std::optional<gfx::Color> read = gfx::colorFromHex(j.get<std::string>());
    if (!read) return detail::fail(ctx, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    c = *read;
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1 for the three-number form: [1, 0, 0] reads as (1, 0, 0, 1). Numbers are
    // neither scaled nor clamped, and c is written only after all have been read, so a bad element
    // leaves it unchanged.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return detail::fail(ctx, "colour components must be numbers");
      v[i] = j[i].get<float>();
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
  }
  return detail::fail(ctx, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
}

}  // namespace wd
