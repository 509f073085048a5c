#include "platform/render/input.hpp"

#include <algorithm>
#include <cmath>

namespace wd {
namespace {

Rect trackRect(const UiImage& track) {
  // The same geometry the renderer draws the bar with.
  return screenRectOf(track.gameObject()).value_or(Rect{});
}

// The bar the target is part of (its track or handle), not the list it scrolls.
ScrollBar* scrollBarFor(GameObject& target) {
  for (GameObject* o = &target; o; o = o->parent()) {
    if (auto* bar = o->getComponent<ScrollBar>(); bar && bar->isActiveAndEnabled()) {
      const GameObject* content = bar->content.get();
      // The content can sit below the bar in the hierarchy; null here keeps a press on it from
      // moving the handle, so down can treat it as a list drag.
      if (content && (&target == content || target.isDescendantOf(*content))) return nullptr;
      return bar;
    }
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

// The scroll bar whose content holds the target, if any.
ScrollBar* listFor(World& world, GameObject& target) {
  for (Component* c : world.allComponents()) {
    auto* bar = componentAs<ScrollBar>(c);
    // move divides by contentTravel, so a bar with zero travel can't be dragged by its list.
    if (!bar || !bar->isActiveAndEnabled() || bar->contentTravel == 0) continue;
    GameObject* content = bar->content.get();
    if (content && (&target == content || target.isDescendantOf(*content))) return bar;
  }
  return nullptr;
}

}  // namespace

namespace {
// Whether the target leaves this point to a region it yields to (Button::yieldTo) that is
// itself a target here.
bool yieldsAt(const HitTarget& t, const std::vector<HitTarget>& targets, Vec2 screenPx) {
  const Button* b = t.object->getComponent<Button>();
  if (!b || b->yieldTo.empty()) return false;
  for (const Ref<GameObject>& y : b->yieldTo) {
    const GameObject* o = y.get();
    if (!o) continue;
    for (const HitTarget& other : targets)
      if (other.object == o && other.rect.contains(screenPx)) return true;
  }
  return false;
}
}  // namespace

GameObject* topTargetAt(World& world, Vec2 screenPx) {
  static std::vector<HitTarget> targets;  // kept: a tap allocates nothing (nothing runs in between)
  collectHitTargets(world, targets);
  for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    if (it->rect.contains(screenPx) && !yieldsAt(*it, targets, screenPx)) return it->object;
  return nullptr;
}

Button* buttonFor(GameObject& target) {
  for (GameObject* o = &target; o; o = o->parent()) {
    // A disabled button is passed over and the climb goes on, but one that is merely not
    // interactable is returned and so blocks the buttons above it.
    if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    if (o->getComponent<Canvas>()) break;  // never past the canvas
  }
  return nullptr;
}

bool tapAt(World& world, Vec2 screenPx) { return tapTarget(topTargetAt(world, screenPx)); }

bool tapTarget(GameObject* target) {
  if (!target) return false;
  Button* b = buttonFor(*target);
  if (!b || !b->interactable) return false;
  b->click();
  return true;
}

bool scrollTo(ScrollBar& bar, Vec2 screenPx) {
  const UiImage* track = bar.gameObject().getComponent<UiImage>();
  if (!track) return false;
  const Rect r = trackRect(*track);
  if (r.width <= 0 || r.height <= 0) return false;
  const float size = std::clamp(bar.handleSize, 0.05f, 1.f);
  // The pointer holds the middle of the handle.
  const bool tall = r.height >= r.width;
  const float length = tall ? r.height : r.width;
  const float along = tall ? screenPx.y - r.y : screenPx.x - r.x;
  const float travel = length * (1 - size);
  // On a 400 pixel track with handleSize 0.25 the travel is 300, so a pointer 200 along gives (200
  // - 50) / 300 = 0.5. Near the ends the result leaves 0 to 1 and goes to setValue as it is; a
  // full-size handle has no travel and gives 0.
  bar.setValue(travel > 0 ? (along - length * size / 2) / travel : 0.f);
  return true;
}

PointerInput::Press* PointerInput::find(long finger) {
  for (Press& p : presses_)
    if (p.finger == finger) return &p;
  return nullptr;
}

// Leaves the entry itself in presses_, so callers must erase it afterwards.
void PointerInput::release(Press& p) {
  if (Button* b = p.button.get()) b->pressed = false;
  p.button.reset();
  p.bar.reset();
  p.list.reset();
}

void PointerInput::down(World& world, long finger, Vec2 screenPx) {
  if (Press* old = find(finger)) {  // a lost "up": forget the old press
    release(*old);
    presses_.erase(presses_.begin() + (old - presses_.data()));
  }
  GameObject* target = topTargetAt(world, screenPx);
  if (!target) return;
  if (ScrollBar* bar = scrollBarFor(*target)) {
    if (scrollTo(*bar, screenPx)) {
      Press p;
      p.finger = finger;
      p.bar = Ref<ScrollBar>(bar);
      presses_.push_back(p);
      return;
    }
  }
  Button* b = buttonFor(*target);
  // Nothing is stored for a button that fires here, so this finger's later moves and release can't
  // click it again or drag a list.
  if (b && b->interactable && (b->clickOnPress || !b->gameObject().getComponentInParent<Canvas>())) {
    b->click();  // touch regions in the world (and buttons that ask to) act at once
    return;
  }
  Press p;
  p.finger = finger;
  p.start = screenPx;
  if (ScrollBar* list = listFor(world, *target)) {
    p.list = Ref<ScrollBar>(list);
    p.startValue = list->value;
  }
  if (b && b->interactable) {
    b->pressed = true;
    p.button = Ref<Button>(b);
  }
  if (p.button || p.list) presses_.push_back(p);
}

void PointerInput::move(World& world, long finger, Vec2 screenPx) {
  Press* p = find(finger);
  if (!p) return;
  if (ScrollBar* bar = p->bar.get()) {
    scrollTo(*bar, screenPx);
    return;
  }
  if (ScrollBar* list = p->list.get()) {
    // Measured from where the finger landed, not from the last move: with contentTravel 600 and a
    // start value of 0.5, a finger 60 pixels higher gives 0.5 + 60 / 600 = 0.6.
    const float dy = screenPx.y - p->start.y;
    if (!p->dragging && std::fabs(dy) > kDragStart) {
      // Stays set until the release, so moving back within kDragStart keeps scrolling.
      p->dragging = true;
      if (Button* b = p->button.get()) b->pressed = false;
      p->button.reset();
    }
    if (p->dragging) {
      // The content follows the finger: up the screen is up the canvas.
      list->setValue(p->startValue - dy / list->contentTravel);
      return;
    }
  }
  Button* held = p->button.get();
  if (!held) return;
  // The pressed look follows whether the pointer is still on the button.
  GameObject* target = topTargetAt(world, screenPx);
  held->pressed = target && buttonFor(*target) == held;
}

void PointerInput::up(World& world, long finger, Vec2 screenPx) {
  Press* p = find(finger);
  if (!p) return;
  // Copied because release resets the press's own reference. The entry is erased before the click,
  // so code the click runs finds this press already over.
  Ref<Button> held = p->button;
  release(*p);
  presses_.erase(presses_.begin() + (p - presses_.data()));
  Button* b = held.get();
  if (!b) return;
  GameObject* target = topTargetAt(world, screenPx);
  if (target && buttonFor(*target) == b && b->interactable) b->click();
}

void PointerInput::cancelAll() {
  for (Press& p : presses_) release(p);
  presses_.clear();
}

bool PointerInput::handle(World& world, const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::pointerDown: down(world, e.finger, e.canvas); return true;
    case InputEvent::Kind::pointerMove: move(world, e.finger, e.canvas); return true;
    case InputEvent::Kind::pointerUp: up(world, e.finger, e.canvas); return true;
    case InputEvent::Kind::pause: cancelAll(); return false;
    default: return false;
  }
}

}  // namespace wd
