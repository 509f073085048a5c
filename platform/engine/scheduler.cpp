/*
 * Keeps suspended coroutines and delayed calls in two vectors and runs the due ones once per tick.
 * Both start and tick go through resume, which hands a routine that has ended or been cancelled to
 * finish. Cancelling flags an entry and frees its coroutine at once unless that coroutine is
 * running; compact erases the leftovers later. Entries are reached by index because running code
 * may add more and move the vectors.
 */
#include "platform/engine/scheduler.hpp"

#include <algorithm>

#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"

namespace wd {

double schedulerNow(const Scheduler& s) noexcept { return s.now(); }

void Routine::promise_type::unhandled_exception() noexcept {
  // Returning from here carries the coroutine to its final suspend point, so only this routine
  // ends and the tick goes on.
  log::error("a timed routine threw an exception; it is stopped");
}

Scheduler::~Scheduler() { cancelAll(); }

void Scheduler::start(Component& owner, Name label, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroyPending()) {
    h.destroy();  // routines never start on an inactive object
    return;
  }
  h.promise().scheduler = this;
  owner.scheduled_ = true;
  tasks_.push_back(Task{h, Ref<Component>(owner), label});
  resume(tasks_.size() - 1);
}

// The task must hold a suspended handle. `running` keeps stop and the cancel methods from
// destroying the frame while its own code is on the stack: such a routine is only flagged, and is
// finished below once it suspends.
void Scheduler::resume(size_t index) {
  Routine::Handle h = tasks_[index].handle;
  tasks_[index].running = true;
  h.resume();
  // The vector may have grown while the routine ran: index again.
  Task& t = tasks_[index];
  t.running = false;
  if (h.done() || t.cancelled) finish(t);
}

void Scheduler::finish(Task& t) noexcept {
  if (t.handle) t.handle.destroy();
  t.handle = {};
  t.cancelled = true;
}

void Scheduler::stop(const Component& owner, Name label) {
  for (auto& t : tasks_)
    if (!t.cancelled && t.label == label && t.owner.get() == &owner) {
      t.cancelled = true;
      if (!t.running) finish(t);
    }
}

void Scheduler::stopAll(const Component& owner) {
  if (!owner.scheduled_) return;  // nothing of its own here
  for (auto& t : tasks_)
    if (!t.cancelled && t.owner.get() == &owner) {
      t.cancelled = true;
      if (!t.running) finish(t);
    }
}

void Scheduler::cancelUnder(const GameObject& root) {
  for (auto& t : tasks_) {
    if (t.cancelled) continue;
    Component* c = t.owner.get();
    // An owner that is gone has no place in the tree to check, so its routine is cancelled
    // whatever `root` is.
    if (!c || c->gameObject().isDescendantOf(root)) {
      t.cancelled = true;
      if (!t.running) finish(t);
    }
  }
}

void Scheduler::cancelAll() {
  for (auto& t : tasks_) {
    t.cancelled = true;
    if (!t.running) finish(t);
  }
  // tick holds indexes into both lists, so during one the erasing is left to its end.
  if (!ticking_) compact();
}

void Scheduler::invoke(Component& owner, Name op, double delay, double repeatRate) {
  owner.scheduled_ = true;
  invokes_.push_back(Invoke{Ref<Component>(owner), op, now_ + std::max(0.0, delay), repeatRate});
}

void Scheduler::cancelInvoke(const Component& owner, Name op) {
  if (!owner.scheduled_) return;
  for (auto& i : invokes_)
    if (i.owner.get() == &owner && (op.empty() || i.op == op)) i.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, Name op) const {
  if (!owner.scheduled_) return false;
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& i) {
    return !i.cancelled && i.owner.get() == &owner && (op.empty() || i.op == op);
  });
}

size_t Scheduler::routineCount() const noexcept {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.cancelled; }));
}

void Scheduler::tick(double now) {
  now_ = now;
  ++ticking_;
  // Small tolerance so that waits which add up exactly to a frame boundary are not a frame late.
  const double due = now + 1e-9;
  const size_t taskCount = tasks_.size();  // routines started during this tick wait for the next
  for (size_t i = 0; i < taskCount; ++i) {
    Task& t = tasks_[i];
    if (t.cancelled || !t.handle) continue;
    Component* owner = t.owner.get();
    if (!owner || owner->gameObject().destroyPending()) {
      finish(t);
      continue;
    }
    auto& p = t.handle.promise();
    if (p.wakeAt > due) continue;
    if (p.until && !p.until()) continue;
    resume(i);
  }
  const size_t invokeCount = invokes_.size();
  for (size_t i = 0; i < invokeCount; ++i) {
    if (invokes_[i].cancelled || invokes_[i].at > due) continue;
    // Copied out, because the call below may add entries and move the vector.
    Ref<Component> owner = invokes_[i].owner;
    Name op = invokes_[i].op;
    // The next time counts from the planned one, not from `now`, so repeats do not drift. At most
    // one call runs per tick: due at 1.0 with repeat 0.5 and ticked at 2.2, it runs once and is
    // next due at 1.5.
    if (invokes_[i].repeat > 0) invokes_[i].at += invokes_[i].repeat;
    else invokes_[i].cancelled = true;
    if (Component* c = owner.get(); c && !c->gameObject().destroyPending()) {
      if (!c->classInfo().findOp(op)) c->gameObject().reportUnreached(op, "a delayed call");
      else c->call(op);
    } else {
      invokes_[i].cancelled = true;
    }
  }
  --ticking_;
  compact();
}

void Scheduler::compact() {
  std::erase_if(tasks_, [](const Task& t) { return t.cancelled && !t.running && !t.handle; });
  std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled || !i.owner.alive(); });
}

}  // namespace wd
