/*
 * Turns components on and off and runs their operations and routines by name. A Name is looked up
 * in the component's ClassInfo, and the OpEntry found there decides whether a plain call or a
 * routine runs. Routines and delayed calls go to the world's scheduler, with the name as the label
 * that stopRoutine later passes to it.
 */
#include "platform/engine/component.hpp"

#include <set>
#include <utility>

#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflect.hpp"
#include "platform/engine/world.hpp"

namespace wd {

World& Component::world() const noexcept { return object_->world(); }

// Before awake, or under an inactive object, just the flag changes. enableCalled_ is set before
// the hook runs, so an onEnable that calls setEnabled(false) still gets its onDisable, and the two
// hooks stay paired.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!awoken_ || !object_->activeInHierarchy()) return;
  if (on && !enableCalled_) {
    enableCalled_ = true;
    object_->world().startsDue_ = true;
    onEnable();
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    onDisable();
  }
}

bool Component::call(Name op) {
  const OpEntry* e = class_->findOp(op);
  return e && e->handle(*this, nullptr);
}

bool Component::call(Name op, int arg) {
  const OpEntry* e = class_->findOp(op);
  return e && e->handle(*this, arg);
}

// The first form present wins, plain calls before routines; a form without an argument drops the
// number.
bool OpEntry::handle(Component& c, int arg) const {
  if (callInt) callInt(c, arg);
  else if (call0) call0(c);
  else if (routineInt) c.startRoutine(routineInt(c, arg), name);
  else if (routine0) c.startRoutine(routine0(c), name);
  else {
    detail::refuse(*this, c, "takes a notification's record, and this call brings a number");
    return false;
  }
  return true;
}

namespace detail {
void refuse(const OpEntry& e, const Component& c, const char* why) {
  // Once per class and name: a key frame on a loop would otherwise say it every pass.
  static std::set<std::pair<const ClassInfo*, uint32_t>> said;
  // emplace reports false for a pair already in the set, so other objects of the same class stay
  // silent too.
  if (!said.emplace(&c.classInfo(), e.name.id()).second) return;
  log::warn(c.classInfo().name + ": '" + e.name.str() + "' " + why + "; not called (on '" + c.gameObject().name() +
            "')");
}
}  // namespace detail

// Unlike call, this does not run a plain operation: a name with no routine form logs a warning. A
// routine that wants a number gets 0.
void Component::startRoutine(Name op) {
  const OpEntry* e = class_->findOp(op);
  if (e && e->routine0) startRoutine(e->routine0(*this), op);
  else if (e && e->routineInt) startRoutine(e->routineInt(*this, 0), op);
  else log::warn(class_->name + ": no routine named '" + op.str() + "'");
}

void Component::startRoutine(Name op, int arg) {
  const OpEntry* e = class_->findOp(op);
  if (e && e->routineInt) startRoutine(e->routineInt(*this, arg), op);
  else if (e && e->routine0) startRoutine(e->routine0(*this), op);
  else log::warn(class_->name + ": no routine named '" + op.str() + "'");
}

void Component::startRoutine(Routine routine, Name label) {
  world().scheduler().start(*this, label, std::move(routine));
}
void Component::stopRoutine(Name op) { world().scheduler().stop(*this, op); }
void Component::stopAllRoutines() { world().scheduler().stopAll(*this); }

void Component::invoke(Name op, double delay) { world().scheduler().invoke(*this, op, delay); }
void Component::invokeRepeating(Name op, double delay, double rate) {
  world().scheduler().invoke(*this, op, delay, rate);
}
void Component::cancelInvoke(Name op) { world().scheduler().cancelInvoke(*this, op); }
void Component::cancelInvoke() { world().scheduler().cancelInvoke(*this, Name()); }
bool Component::isInvoking(Name op) const { return world().scheduler().isInvoking(*this, op); }

}  // namespace wd
