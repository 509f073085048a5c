#pragma once
// Weak references to scene objects and components. A Ref holds a generational handle,
// never a pointer, so it reads null once its target has been destroyed: this is the
// liveness test every component uses before touching something it does not own.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/base/block_pool.hpp"

namespace wd {

struct Handle {
  uint32_t index = 0;  // 0 is the null handle
  uint32_t gen = 0;
  friend constexpr bool operator==(Handle, Handle) = default;
};

class Entity;

namespace detail {
Handle registerEntity(Entity* e);
void unregisterEntity(Handle h) noexcept;

// The handle table's slots, as handle.cpp last laid them out: every Ref is read through them,
// so the look-up is inline. Plain values, so they are set before any other static starts.
struct HandleSlot {
  Entity* entity = nullptr;
  uint32_t gen = 0;
};
inline constinit const HandleSlot* g_handleSlots = nullptr;
inline constinit uint32_t g_handleSlotCount = 0;

[[nodiscard]] inline Entity* lookupEntity(Handle h) noexcept {
  if (h.index == 0 || h.index >= g_handleSlotCount) return nullptr;
  const HandleSlot& s = g_handleSlots[h.index];
  return s.gen == h.gen ? s.entity : nullptr;
}
}  // namespace detail

// Base of GameObject and Component: owns a slot in the handle table for its lifetime.
// Both live in the shared block pool, so a destroyed zombie's storage serves the next one.
class Entity {
 public:
  Entity() : handle_(detail::registerEntity(this)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { detail::unregisterEntity(handle_); }

  static void* operator new(std::size_t bytes) { return BlockPool::shared().allocate(bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t a) {
    return BlockPool::shared().allocate(bytes, static_cast<std::size_t>(a));
  }
  // Sized: the virtual destructor passes the size of the class being destroyed.
  static void operator delete(void* p, std::size_t bytes) noexcept { BlockPool::shared().deallocate(p, bytes); }
  static void operator delete(void* p, std::size_t bytes, std::align_val_t a) noexcept {
    BlockPool::shared().deallocate(p, bytes, static_cast<std::size_t>(a));
  }
  [[nodiscard]] Handle handle() const noexcept { return handle_; }

 private:
  Handle handle_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
  Ref(T& p) : h_(static_cast<const Entity&>(p).handle()) {}
  template <class U>
  requires(std::is_base_of_v<T, U>) Ref(const Ref<U>& o) : Ref(o.get()) {}

  [[nodiscard]] T* get() const noexcept { return static_cast<T*>(detail::lookupEntity(h_)); }
  [[nodiscard]] bool alive() const noexcept { return get() != nullptr; }
  explicit operator bool() const noexcept { return alive(); }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  [[nodiscard]] Handle handle() const noexcept { return h_; }
  void reset() noexcept { h_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.h_ == b.h_; }

 private:
  Handle h_;
};

}  // namespace wd
