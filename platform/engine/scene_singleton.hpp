#pragma once
// The one live instance of a component class that outlives scene loads (the game state, the
// quest store, the sound manager): the first instance claims it in awake and survives loads,
// a later copy destroys itself. Held as a Ref, so it reads null as soon as that instance is
// gone, however the world is torn down; it reads like a pointer to the instance.
#include <cstddef>

#include "platform/engine/component.hpp"
#include "platform/engine/handle.hpp"

namespace wd {

namespace detail {
void keepAcrossLoads(Component& c);  // the component's object survives scene loads
void destroyObjectOf(Component& c);  // at the end of the frame
}  // namespace detail

template <class T>
class SceneSingleton {
 public:
  // Called by `self` in awake. True when `self` is the singleton (now or already); false when
  // another live instance holds it, and `self`'s object is then destroyed.
  bool claim(T& self) {
    T* current = get();
    if (current && current != &self) {
      detail::destroyObjectOf(self);
      return false;
    }
    ref_ = Ref<T>(self);
    detail::keepAcrossLoads(self);
    return true;
  }
  // Lets go when `self` is the singleton (its quit or destruction); otherwise does nothing.
  void release(const T& self) noexcept {
    if (get() == &self) ref_.reset();
  }

  [[nodiscard]] T* get() const noexcept { return ref_.get(); }
  operator T*() const noexcept { return get(); }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  // Tests install an instance they built by hand.
  SceneSingleton& operator=(T* instance) noexcept {
    ref_ = Ref<T>(instance);
    return *this;
  }
  SceneSingleton& operator=(std::nullptr_t) noexcept {
    ref_.reset();
    return *this;
  }

 private:
  Ref<T> ref_;
};

}  // namespace wd
