#pragma once
// Runs the timed routines and delayed calls of one world, in game time.
#include <cstdint>
#include <vector>

#include "platform/engine/handle.hpp"
#include "platform/engine/name.hpp"
#include "platform/engine/routine.hpp"

namespace wd {

class Component;
class GameObject;

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  [[nodiscard]] double now() const noexcept { return now_; }

  // Runs the routine up to its first wait, then keeps it until it ends or is cancelled.
  void start(Component& owner, Name label, Routine routine);
  void stop(const Component& owner, Name label);
  void stopAll(const Component& owner);
  // Cancels every routine whose owner sits on `root` or below it.
  void cancelUnder(const GameObject& root);
  void cancelAll();

  void invoke(Component& owner, Name op, double delay, double repeatRate = -1);
  void cancelInvoke(const Component& owner, Name op);  // empty op: all of them
  [[nodiscard]] bool isInvoking(const Component& owner, Name op) const;

  // Advances to game time `now`: resumes routines that are due, then runs due delayed calls.
  void tick(double now);

  [[nodiscard]] size_t routineCount() const noexcept;
  [[nodiscard]] size_t invokeCount() const noexcept { return invokes_.size(); }

 private:
  struct Task {
    Routine::Handle handle;
    Ref<Component> owner;
    Name label;
    bool running = false;
    bool cancelled = false;
  };
  struct Invoke {
    Ref<Component> owner;
    Name op;
    double at;
    double repeat;
    bool cancelled = false;
  };
  void resume(size_t index);
  void finish(Task& t) noexcept;
  void compact();

  double now_ = 0;
  std::vector<Task> tasks_;
  std::vector<Invoke> invokes_;
  int ticking_ = 0;
};

}  // namespace wd
