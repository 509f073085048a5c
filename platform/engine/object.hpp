#pragma once
// Scene objects: a name, a tag, an active flag, a 2D transform and a hierarchy.
// Objects and their components belong to the World; hold them through Ref<>.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/base/math.hpp"

namespace wd {

class GameObject final : public Entity {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  [[nodiscard]] World& world() const noexcept { return *world_; }
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  [[nodiscard]] bool compareTag(std::string_view t) const noexcept { return tag_ == t; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  void setActive(bool on);

  // Transform. Positions in world units, y up; rotation in degrees counter-clockwise.
  [[nodiscard]] Vec2 localPosition() const noexcept { return localPos_; }
  void setLocalPosition(Vec2 p) noexcept { localPos_ = p; }
  [[nodiscard]] float localRotation() const noexcept { return localRot_; }
  void setLocalRotation(float deg) noexcept { localRot_ = deg; }
  [[nodiscard]] Vec2 localScale() const noexcept { return localScale_; }
  void setLocalScale(Vec2 s) noexcept { localScale_ = s; }
  [[nodiscard]] Vec2 position() const noexcept;
  void setPosition(Vec2 world) noexcept;
  [[nodiscard]] float rotation() const noexcept;
  void setRotation(float deg) noexcept;
  [[nodiscard]] Vec2 lossyScale() const noexcept;
  [[nodiscard]] Vec2 transformPoint(Vec2 local) const noexcept;
  [[nodiscard]] Vec2 inverseTransformPoint(Vec2 world) const noexcept;

  // Hierarchy.
  [[nodiscard]] GameObject* parent() const noexcept { return parent_; }
  void setParent(GameObject* newParent, bool keepWorldPosition = true);
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  [[nodiscard]] GameObject* child(int i) const noexcept;
  [[nodiscard]] const PooledVector<GameObject*>& children() const noexcept { return children_; }
  [[nodiscard]] GameObject* findChild(std::string_view pathRelative) const;  // "A/B"
  [[nodiscard]] bool isDescendantOf(const GameObject& ancestor) const noexcept;
  [[nodiscard]] int siblingIndex() const noexcept;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  Component& addComponent(const ClassInfo& cls);
  [[nodiscard]] const PooledVector<std::unique_ptr<Component>>& components() const noexcept { return components_; }
  template <class T>
  [[nodiscard]] T* getComponent() const noexcept;
  template <class T>
  [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const noexcept;
  template <class T>
  [[nodiscard]] T* getComponentInParent() const noexcept;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  [[nodiscard]] Component* getComponent(const ClassInfo& cls) const noexcept;

  // Bumped each time a component joins or leaves the object: whoever keeps the components
  // that handle an operation (the bus) finds them again when it has changed.
  [[nodiscard]] uint32_t componentsVersion() const noexcept { return componentsVersion_; }

  // The scene message send: reaches `op` on every component of this object that has it, as
  // OpEntry::handle does (an operation is called, a routine started); nothing happens when the
  // object is inactive. `from` skips the components before that place (a send that has
  // already called them). Answers whether any component has the name, so that the paths that
  // send (key frames, buttons) can say when a name reaches nothing.
  bool sendMessage(Name op, const Notification* n = nullptr, size_t from = 0);
  bool sendMessage(Name op, int arg);
  [[nodiscard]] bool hasOperation(Name op) const noexcept;
  // One log line, the first time, when `what` (a key frame, a button call, a delayed call, a
  // notification) names `op` and no component of this object has it: in data that is a typo,
  // and nothing is called.
  void reportUnreached(Name op, const char* what) const;

  [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }
  [[nodiscard]] bool survivesLoad() const noexcept { return survivesLoad_; }
  // Sound or UI code may need to know the scene the object came from.
  [[nodiscard]] int sceneSerial() const noexcept { return sceneSerial_; }

 private:
  friend class World;
  Component& attach(std::unique_ptr<Component> c, const ClassInfo& cls);
  void refreshActive(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool survivesLoad_ = false;
  int sceneSerial_ = 0;
  uint32_t componentsVersion_ = 1;
  uint32_t worldSlot_ = 0;  // its place in the world's table of objects
  Vec2 localPos_{};
  float localRot_ = 0;
  Vec2 localScale_{1, 1};
  GameObject* parent_ = nullptr;
  PooledVector<GameObject*> children_;  // pooled, as the object itself
  PooledVector<std::unique_ptr<Component>> components_;
};

// Here rather than in component.cpp: every frame pass asks it of every component it visits.
inline bool Component::isActiveAndEnabled() const noexcept {
  return enabled_ && !destroyPending_ && object_->activeInHierarchy();
}

}  // namespace wd

#include "platform/engine/reflect.hpp"

namespace wd {

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T&>(attach(std::move(c), classInfoOf<T>()));
}

// The component as a T, or null. For component classes the answer is remembered per class
// (ClassInfo::is): no cast on the frame's paths.
template <class T>
T* componentAs(Component* c) noexcept {
  if constexpr (std::is_base_of_v<Component, T>) {
    return c && c->classInfo().template is<T>(*c) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* componentAs(const Component* c) noexcept {
  return componentAs<const T>(const_cast<Component*>(c));
}

template <class T>
T* GameObject::getComponent() const noexcept {
  for (auto& c : components_)
    if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending_) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const noexcept {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const noexcept {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
  for (GameObject* ch : children_) ch->getComponentsInChildren(out, includeInactive);
}

}  // namespace wd
