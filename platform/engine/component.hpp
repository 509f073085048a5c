#pragma once
// Base of every behaviour component. The world calls the lifecycle hooks; the game's
// classes override the ones they need and declare their fields and named operations
// once, in a static `reflect` function (see reflect.hpp).
#include <cstdint>
#include <string_view>

#include "platform/engine/handle.hpp"
#include "platform/engine/name.hpp"
#include "platform/engine/routine.hpp"

namespace wd {

class GameObject;
class World;
class ClassInfo;
struct Notification;

class Component : public Entity {
 public:
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const noexcept { return *object_; }
  [[nodiscard]] World& world() const noexcept;
  [[nodiscard]] const ClassInfo& classInfo() const noexcept { return *class_; }

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void setEnabled(bool on);
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;

  // Lifecycle, in the order the world calls it.
  virtual void awake() {}                      // once, when the object is first active
  virtual void onEnable() {}                   // each time it becomes active and enabled
  virtual void start() {}                      // once, before its first update
  virtual void fixedUpdate() {}                // every physics step
  virtual void onTriggerEnter(GameObject&) {}  // a trigger contact began; argument: the other object
  virtual void update() {}                     // every frame
  virtual void lateUpdate() {}                 // every frame, after routines (animation runs here)
  virtual void onDisable() {}
  virtual void onDestroy() {}  // only if awake ran
  virtual void onApplicationQuit() {}

  // Operations by name, as every by-name path reaches them (OpEntry::handle): an operation is
  // called, a routine started under its name. Answers whether one was called or started; a
  // missing name says nothing here (the caller knows whether that is a fault), a name whose only
  // form this call cannot reach logs one line.
  bool call(Name op);
  bool call(Name op, int arg);

  // Timed routines.
  void startRoutine(Name op);
  void startRoutine(Name op, int arg);
  void startRoutine(Routine routine, Name label = {});
  void stopRoutine(Name op);
  void stopAllRoutines();

  // Delayed calls by operation name.
  void invoke(Name op, double delay);
  void invokeRepeating(Name op, double delay, double rate);
  void cancelInvoke(Name op);
  void cancelInvoke();
  [[nodiscard]] bool isInvoking(Name op) const;

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;
  GameObject* object_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool destroyPending_ = false;
  // It has started a routine or asked for a delayed call at some time: only then do its
  // destruction and its object's deactivation look through the scheduler's lists for it.
  bool scheduled_ = false;
  // Where the world keeps it, so leaving its lists takes no search: its place in each of the
  // world's own lists (allComponents, the unstarted, the three passes; kNotListed when not on
  // it), and in up to two kept lists (list << 24 | place). One on more kept lists than that is
  // searched for in the lists it could not note.
  static constexpr uint32_t kNotListed = UINT32_MAX;
  uint32_t listPlace_[5] = {kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
  uint32_t keptPlaces_[2] = {};
  uint8_t keptCount_ = 0;
  bool keptFull_ = false;
};

}  // namespace wd
