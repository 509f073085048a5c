/*
 * World-space transforms are worked out on demand by walking up parent_, so nothing needs
 * refreshing when an ancestor moves. Activity is cached instead: setActive and setParent compare
 * activeInHierarchy_ with the new effective state and call the world only when it flips.
 * Components enter through attach, and sendMessage finds their handlers by looking the name up in
 * each component's class.
 */
#include "platform/engine/object.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
GameObject::~GameObject() = default;

// The object's own flag is stored even when nothing else happens: under an inactive parent,
// setActive(true) gives (true && false) == false and returns before the world is called.
void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  if ((on && parentActive) == activeInHierarchy_) return;
  if (on) world_->activate(*this);
  else world_->deactivate(*this);
}

// Rewrites the cached flag down the whole subtree; a child whose own flag is off stays inactive
// whatever its parent is.
void GameObject::refreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (GameObject* c : children_) c->refreshActive(activeInHierarchy_);
}

Vec2 GameObject::position() const noexcept { return parent_ ? parent_->transformPoint(localPos_) : localPos_; }

void GameObject::setPosition(Vec2 world) noexcept {
  localPos_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

float GameObject::rotation() const noexcept { return parent_ ? parent_->rotation() + localRot_ : localRot_; }
void GameObject::setRotation(float deg) noexcept { localRot_ = parent_ ? deg - parent_->rotation() : deg; }

Vec2 GameObject::lossyScale() const noexcept {
  if (!parent_) return localScale_;
  Vec2 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y};
}

// Scale, then rotation, then offset, then the same in each ancestor. With scale (2, 2), rotation
// 90 and position (5, 0), local (1, 0) becomes (2, 0), (0, 2), then (5, 2).
Vec2 GameObject::transformPoint(Vec2 local) const noexcept {
  Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
  Vec2 mine = rotate(scaled, localRot_) + localPos_;
  return parent_ ? parent_->transformPoint(mine) : mine;
}

// Undoes transformPoint in reverse: the outermost ancestor first, then this object's offset,
// rotation and scale.
Vec2 GameObject::inverseTransformPoint(Vec2 world) const noexcept {
  Vec2 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec2 unrotated = rotate(inParent - localPos_, -localRot_);
  // A scale within 1e-6 of zero divides as 1e-6, so a flattened object does not divide by zero.
  auto safe = [](float s) { return std::abs(s) < 1e-6f ? 1e-6f : s; };
  return {unrotated.x / safe(localScale_.x), unrotated.y / safe(localScale_.y)};
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  // The walk starts at newParent itself, so an object cannot become its own parent either; a cycle
  // would make the walks up parent_ endless.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      log::warn("setParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  // Taken before parent_ changes, since both are computed through the old parents.
  Vec2 worldPos = position();
  float worldRot = rotation();
  bool wasActive = activeInHierarchy_;
  auto& oldList = parent_ ? parent_->children_ : world_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = newParent;
  (parent_ ? parent_->children_ : world_->roots_).push_back(this);
  // localScale_ is not adjusted, so the world scale follows the new parent even when position and
  // rotation are kept.
  if (keepWorldPosition) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  bool nowActive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
  if (nowActive != wasActive) {
    if (nowActive) world_->activate(*this);
    else world_->deactivate(*this);
  }
}

GameObject* GameObject::child(int i) const noexcept {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    int wanted = 0;
    // For "Zombie[2]" br is 6 and the size 9, so the one character at place 7 is read and the name
    // cut to "Zombie": the third match is wanted.
    if (auto br = part.find('['); br != std::string_view::npos && part.back() == ']') {
      wanted = std::atoi(std::string(part.substr(br + 1, part.size() - br - 2)).c_str());
      part = part.substr(0, br);
    }
    const GameObject* next = nullptr;
    int seen = 0;
    // seen rises only for live children of that name, the same numbering objectPath writes.
    for (GameObject* c : cur->children_)
      if (c->name_ == part && !c->destroyPending_ && seen++ == wanted) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const noexcept {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

int GameObject::siblingIndex() const noexcept {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

Component& GameObject::addComponent(const ClassInfo& cls) { return attach(cls.make(), cls); }

// The object and class are set before the world is told of the component. ref stays valid across
// the move, which transfers ownership without moving the component itself.
Component& GameObject::attach(std::unique_ptr<Component> c, const ClassInfo& cls) {
  c->object_ = this;
  c->class_ = &cls;
  Component& ref = *c;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  world_->registerComponent(ref);
  return ref;
}

Component* GameObject::getComponent(const ClassInfo& cls) const noexcept {
  for (auto& c : components_)
    if (c->class_ == &cls && !c->destroyPending_) return c.get();
  return nullptr;
}

bool GameObject::sendMessage(Name op, const Notification* n, size_t from) {
  // Nothing is called, but a known name still answers true, so an inactive object is not mistaken
  // for a typo.
  if (!activeInHierarchy_) return hasOperation(op);
  bool known = false;
  // Index loop: a handler may add components to this object.
  for (size_t i = from; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const OpEntry* e = c->class_->findOp(op);
    if (!e) continue;
    known = true;
    e->handle(*c, n);
    if (!activeInHierarchy_) return true;  // the handler hid its own object
  }
  return known;
}

bool GameObject::sendMessage(Name op, int arg) {
  if (!activeInHierarchy_) return hasOperation(op);
  bool known = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const OpEntry* e = c->class_->findOp(op);
    if (!e) continue;
    known = true;
    e->handle(*c, arg);
    if (!activeInHierarchy_) return true;
  }
  return known;
}

void GameObject::reportUnreached(Name op, const char* what) const {
  static std::set<std::tuple<std::string, std::string, uint32_t>> said;
  // Keyed by the object's name rather than its identity, so many copies of one template give a
  // single line.
  if (!said.emplace(what, name_, op.id()).second) return;
  std::string classes;
  for (const auto& c : components_) classes += (classes.empty() ? "" : ", ") + c->class_->name;
  log::warn(std::string(what) + " names '" + op.str() + "', which no component of '" + name_ + "' has (" +
            (classes.empty() ? std::string("no components") : classes) + "); nothing is called");
}

bool GameObject::hasOperation(Name op) const noexcept {
  for (const auto& c : components_)
    if (c->class_->findOp(op)) return true;
  return false;
}

}  // namespace wd
