/*
 * Converts button calls between scene JSON and memory, runs them on a click, and carries out the
 * small operations of the other widgets. Loading checks a call's class and operation by name, and
 * a click looks both up again before calling. A call holds its target as a reference that may be
 * empty by then, so the click passes over such calls.
 */
#include "platform/render/components.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// `component` and `arg` are written only when set. Reading takes the presence of `arg` as
// `hasArg`, so an argument of 0 stays distinct from none.
void FieldCodec<ButtonCall>::toJson(const ButtonCall& c, nlohmann::json& out) {
  nlohmann::json target;
  FieldCodec<Ref<GameObject>>::toJson(c.target, target);
  nlohmann::json j = {{"target", std::move(target)}, {"op", c.op.str()}};
  if (!c.component.empty()) j["component"] = c.component;
  if (c.hasArg) j["arg"] = c.arg;
  out = std::move(j);
}

// Fills a local and moves it into `c` last, so a failed read leaves `c` as it was. The operation
// is checked here only when a class is named; otherwise an unknown one shows at click time,
// through reportUnreached.
bool FieldCodec<ButtonCall>::fromJson(ButtonCall& c, const nlohmann::json& j, const FieldContext& ctx) {
  if (!j.is_object() || !j.contains("op") || !j["op"].is_string())
    return detail::fail(ctx, "expected {\"target\": path, \"op\": name, \"component\"?: class, \"arg\"?: int}");
  ButtonCall out;
  if (!FieldCodec<Ref<GameObject>>::fromJson(out.target, j.value("target", nlohmann::json()), ctx)) return false;
  out.op = Name(j["op"].get<std::string>());
  if (j.contains("component")) {
    if (!j["component"].is_string()) return detail::fail(ctx, "component must be a class name");
    out.component = j["component"].get<std::string>();
    const ClassInfo* cls = ClassRegistry::global().find(out.component);
    if (!cls) return detail::fail(ctx, "no component class '" + out.component + "'");
    if (!cls->findOp(out.op)) return detail::fail(ctx, out.component + " has no operation '" + out.op.str() + "'");
  }
  if (j.contains("arg")) {
    if (!j["arg"].is_number_integer()) return detail::fail(ctx, "arg must be an integer");
    out.hasArg = true;
    out.arg = j["arg"].get<int>();
  }
  c = std::move(out);
  return true;
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (!clickSound.empty() && playClickSound) playClickSound(clickSound, clickVolume);
  // Tells after the calls whether this button still exists; until that check the loop touches only
  // locals.
  Ref<Button> self(this);
  // Copy: a call may rewire or destroy this very button. Into a kept list per nesting depth
  // (a call may click another button), so a tap allocates nothing.
  static ScratchLists<ButtonCall> copies;
  auto callsLease = copies.lease();
  std::vector<ButtonCall>& calls = *callsLease;
  calls.assign(onClick.begin(), onClick.end());
  for (const ButtonCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) continue;
    const Name op = call.op;
    if (call.component.empty()) {
      const bool reached = call.hasArg ? target->sendMessage(op, call.arg) : target->sendMessage(op);
      if (!reached) target->reportUnreached(op, "a button call");
    } else if (const ClassInfo* cls = ClassRegistry::global().find(call.component)) {
      Component* c = target->getComponent(*cls);
      if (c && !cls->findOp(op)) target->reportUnreached(op, "a button call");
      else if (c && call.hasArg) c->call(op, call.arg);
      else if (c) c->call(op);
    }
  }
  if (!self) return;
  // A copy again, as a listener may change the list or destroy the button while the loop runs.
  auto ls = listeners;
  for (auto& l : ls) l();
}

void UiImage::setNativeSize() {
  if (nativeSizeOf && sprite.frame != gfx::kNoFrame) size = nativeSizeOf(sprite.frame);
}

void ScrollBar::setValue(float v) {
  // With `contentTravel` 300, 0.5 puts the content at y 150 and 1.4 is held to 1, giving y 300; x
  // is kept.
  value = std::clamp(v, 0.f, 1.f);
  if (GameObject* c = content.get()) {
    Vec2 p = c->localPosition();
    c->setLocalPosition({p.x, value * contentTravel});
  }
}

GameObject* spawnAt(World& world, const Prefab& effect, const GameObject& at) {
  if (effect.empty()) return nullptr;
  // The search starts at `at` itself and ends null outside any canvas, which leaves the effect
  // without a parent.
  const GameObject* canvas = &at;
  while (canvas && !canvas->getComponent<Canvas>()) canvas = canvas->parent();
  return world.instantiate(effect, at.position(), 0, const_cast<GameObject*>(canvas));
}

// Replaces alpha too, and colours disabled components. Without `includeInactive`, an inactive
// object ends the descent for its whole branch.
void setColorsUnder(GameObject& root, gfx::Color c, bool includeInactive) {
  if (!includeInactive && !root.activeInHierarchy()) return;
  for (auto& comp : root.components()) {
    if (auto* i = componentAs<UiImage>(comp.get())) i->color = c;
    else if (auto* t = componentAs<UiText>(comp.get())) t->color = c;
    else if (auto* s = componentAs<SpriteRenderer>(comp.get())) s->color = c;
  }
  for (GameObject* ch : root.children()) setColorsUnder(*ch, c, includeInactive);
}

}  // namespace wd
