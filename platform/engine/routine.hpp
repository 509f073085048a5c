#pragma once
// Timed routines: C++20 coroutines that wait seconds of game time between steps.
//
//   Routine CtrlPools::liberaZombie() {
//     co_await wait(world().random().range(1.f, 3.f));
//     ...
//   }
//
// A routine belongs to the component that started it; it is cancelled when that
// component's object is deactivated or destroyed, or when it is stopped by name.
// Locals of a cancelled routine are destroyed normally, but code after the pending
// co_await never runs: hold Refs, not pointers, across a wait.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/base/block_pool.hpp"
#include "platform/engine/coro.hpp"

namespace wd {

class Scheduler;

class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    double wakeAt = 0;            // game time at which to resume
    std::function<bool()> until;  // resume only once this holds (if set)

    Routine get_return_object() noexcept { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Frames live in the shared block pool: a spawner's routine, started every wave, reuses the last one's.
    static void* operator new(std::size_t bytes) { return BlockPool::shared().allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { BlockPool::shared().deallocate(p, bytes); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) noexcept : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  [[nodiscard]] Handle release() noexcept { return std::exchange(h_, {}); }
  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(h_); }

 private:
  void reset() noexcept {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

double schedulerNow(const Scheduler& s) noexcept;

// co_await wait(seconds): resume at the first frame at least that much game time later.
// wait(0) resumes at the next frame.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.until = nullptr;
    p.wakeAt = schedulerNow(*p.scheduler) + seconds;
  }
  void await_resume() const noexcept {}
};
[[nodiscard]] inline WaitSeconds wait(double seconds) noexcept { return {seconds}; }
[[nodiscard]] inline WaitSeconds nextFrame() noexcept { return {0}; }

// co_await waitUntil(pred): checked once a frame.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wakeAt = schedulerNow(*p.scheduler);
    p.until = std::move(pred);
  }
  void await_resume() const noexcept {}
};
[[nodiscard]] inline WaitUntil waitUntil(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace wd
