/*
 * Steps an animation controller through time and writes its current state's pose to scene objects.
 * A controller is loaded on first need, its tracks are bound to objects at the first step, and
 * from then on advance takes a transition if one holds, moves the clip time, fires the events
 * passed and applies the tracks. All state changes go through enter, which bumps serial_; fire
 * compares that number to learn that a key frame's handler has changed the state under it.
 * Handlers may also destroy the animator, which is why the step holds a Ref to itself.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"

namespace wd {

namespace {
// Lives as long as the program, so currentStateName can return a reference even when there is no
// state.
const std::string kNoName;
// A frame step longer than this many passes of a looping clip skips the rest of the passes
// (and their events) instead of firing them all in one frame.
constexpr int kMaxPassesPerStep = 8;
}  // namespace

void Animator::reflect(Reflect<Animator>& r) {
  r.field("controller", &Animator::controller).field("defaultState", &Animator::defaultState);
  r.op("rebind", &Animator::rebind);
}

// Everything tied to the old controller goes before load runs: load returns at once while loaded_
// is set, and the bindings point at tracks inside the old controller. With an empty name the
// animator is left without a state until a name is given.
void Animator::setController(std::string_view name) {
  controller = std::string(name);
  loaded_ = false;
  bound_ = false;
  warnedEmpty_ = false;
  ctrl_.reset();
  state_ = -1;
  time_ = 0;
  finished_ = false;
  params_.clear();
  bindings_.clear();
  ++serial_;  // a key frame that switched controllers ends the old pass
  load();
}

// The lists are rebuilt at the next advance, not here. Fresh bindings have no last key, so step
// tracks write their current key once more.
void Animator::rebind() { bound_ = false; }

void Animator::awake() { load(); }

void Animator::lateUpdate() { advance(world().deltaTime()); }

// The const queries load the controller on demand, hence the cast; a first call can therefore log
// and enter the starting state.
bool Animator::valid() const {
  const_cast<Animator*>(this)->load();
  return ctrl_ != nullptr;
}

void Animator::load() {
  if (loaded_) return;
  // Code that adds an animator names its controller right after; wait for it.
  if (controller.empty()) return;
  // Set before the lookup, so a missing or bad controller is asked for once and not on each frame.
  // setController clears it for another try.
  loaded_ = true;
  ctrl_ = anim::ControllerLibrary::global().get(controller);
  if (!ctrl_) return;
  params_.resize(ctrl_->params.size());
  for (size_t i = 0; i < params_.size(); ++i) params_[i] = ctrl_->params[i].initial ? 1 : 0;
  bindings_.resize(ctrl_->states.size());
  // The component's own defaultState wins over the controller's. A name the controller lacks costs
  // a warning, not the animation.
  int first = ctrl_->defaultState;
  if (!defaultState.empty()) {
    int i = ctrl_->findState(Name(defaultState));
    if (i >= 0) first = i;
    else
      log::warn("anim: '" + gameObject().name() + "': controller '" + controller + "' has no state '" + defaultState +
                "'; starting in its default state");
  }
  enter(first);
}

// Binds the tracks of all states at once, so a later state change needs no child lookup. A track
// whose object or renderer is not found gets no binding and stays silent until rebind is called.
void Animator::ensureBound() {
  if (bound_ || !ctrl_) return;
  bound_ = true;
  GameObject& self = gameObject();
  const auto spriteOf = world().assets().sprite;
  for (size_t si = 0; si < ctrl_->states.size(); ++si) {
    const anim::State& s = ctrl_->states[si];
    auto& list = bindings_[si];
    list.clear();
    list.reserve(s.tracks.size());
    for (const anim::Track& t : s.tracks) {
      GameObject* target = t.path.empty() ? &self : self.findChild(t.path);
      // Only a warning spells it out: binding a new animator builds no text.
      const auto where = [&] {
        return "anim: '" + self.name() + "' (" + controller + ", state '" + s.name.str() + "'): ";
      };
      if (!target) {
        log::warn(where() + "no child '" + t.path + "'; that track is skipped");
        continue;
      }
      Binding b;
      // Points into the controller's own track list, so a binding must not outlive ctrl_;
      // setController drops both together.
      b.track = &t;
      b.object = Ref<GameObject>(target);
      if (t.property == anim::Property::color || t.property == anim::Property::sprite) {
        b.sprite = Ref<SpriteRenderer>(target->getComponent<SpriteRenderer>());
        if (!b.sprite) b.image = Ref<UiImage>(target->getComponent<UiImage>());
        if (!b.sprite && !b.image) {
          log::warn(where() + "'" + target->name() + "' has no SpriteRenderer or UiImage to " +
                    (t.property == anim::Property::color ? "tint" : "change the sprite of") +
                    "; that track is skipped");
          continue;
        }
      }
      if (t.property == anim::Property::sprite) {
        b.frames.reserve(t.sprites.size());
        // Kept in the same order as the track's sprite names, so one index serves both lists in
        // applyTrack.
        for (const DataName& n : t.sprites) b.frames.push_back(spriteOf ? spriteOf(n) : gfx::kNoFrame);
      }
      list.push_back(std::move(b));
    }
  }
}

// Entering the state that is already playing restarts it: time, events and step tracks all begin
// again, and the new serial tells a running fire to stop.
void Animator::enter(int state) {
  state_ = state;
  time_ = 0;
  nextEvent_ = 0;
  finished_ = false;
  ++serial_;
  if (state_ >= 0 && static_cast<size_t>(state_) < bindings_.size())
    for (Binding& b : bindings_[static_cast<size_t>(state_)]) {
      // No last key and a window from 1 to 0, which no time falls into, make the step tracks write
      // their first key again on re-entry.
      b.lastKey = -1;
      b.holdFrom = 1.f;
      b.holdUntil = 0.f;
    }
}

// Without a usable controller this does nothing. An unknown state leaves the playing one as it
// was.
void Animator::playName(Name state) {
  load();
  if (!ctrl_) return;
  int i = ctrl_->findState(state);
  if (i < 0) {
    log::warn("anim: '" + gameObject().name() + "': controller '" + controller + "' has no state '" + state.str() +
              "'");
    return;
  }
  enter(i);
}

void Animator::setBoolName(Name param, bool value) {
  load();
  if (!ctrl_) return;
  int i = ctrl_->findParam(param);
  if (i < 0) {
    log::warn("anim: '" + gameObject().name() + "': controller '" + controller + "' has no parameter '" + param.str() +
              "'");
    return;
  }
  params_[static_cast<size_t>(i)] = value ? 1 : 0;
}

// An unknown parameter and a missing controller both read as false, so false does not prove that
// the parameter exists.
bool Animator::getBoolName(Name param) const {
  const_cast<Animator*>(this)->load();
  if (!ctrl_ || param.empty()) return false;
  int i = ctrl_->findParam(param);
  return i >= 0 && params_[static_cast<size_t>(i)] != 0;
}

Name Animator::currentState() const noexcept {
  if (!ctrl_ || state_ < 0) return {};
  return ctrl_->states[static_cast<size_t>(state_)].name;
}

const std::string& Animator::currentStateName() const noexcept {
  Name n = currentState();
  return n.empty() ? kNoName : n.str();
}

// The test for an empty name matters: an animator without a controller has an empty current state,
// which would otherwise match a state name that was not found.
bool Animator::isInState(std::string_view state) const {
  Name n = Name::find(state);
  return !n.empty() && currentState() == n;
}

bool Animator::hasState(std::string_view state) const {
  const_cast<Animator*>(this)->load();
  Name n = Name::find(state);
  return ctrl_ && !n.empty() && ctrl_->findState(n) >= 0;
}

// Reads the controller straight from the library and changes nothing on this animator, so it can
// be run on an object that was never started. Without a usable controller it reports that one
// problem and stops, as there are no tracks or events to compare.
void Animator::check(const std::string& where, std::vector<std::string>& problems) const {
  if (controller.empty()) {
    problems.push_back(where + ": Animator names no controller");
    return;
  }
  anim::ControllerPtr c = anim::ControllerLibrary::global().get(controller);
  if (!c) {
    problems.push_back(where + ": Animator controller '" + controller + "' is missing or bad (see " +
                       anim::ControllerLibrary::global().directory() + "/" + controller + ".json)");
    return;
  }
  if (!defaultState.empty() && c->findState(Name(defaultState)) < 0)
    problems.push_back(where + ": Animator: controller '" + controller + "' has no state '" + defaultState + "'");
  const GameObject& self = gameObject();
  for (const anim::State& s : c->states)
    for (const anim::Track& t : s.tracks) {
      const GameObject* target = t.path.empty() ? &self : self.findChild(t.path);
      const std::string at = where + ": Animator (" + controller + ", state '" + s.name.str() + "'): ";
      if (!target) {
        problems.push_back(at + "no child '" + t.path + "'");
        continue;
      }
      if ((t.property == anim::Property::color || t.property == anim::Property::sprite) &&
          !target->getComponent<SpriteRenderer>() && !target->getComponent<UiImage>())
        problems.push_back(at + "'" + target->name() + "' has no SpriteRenderer or UiImage");
    }
  // Each key frame must reach an operation or a routine of a class on this object, in a form a
  // key frame can call (not one that takes only a notification's record).
  for (const anim::State& s : c->states)
    for (const anim::Event& e : s.events) {
      // Two flags tell two mistakes apart: no component has the operation at all, or those that
      // have it accept nothing but a notification's record. One component with a callable form is
      // enough.
      bool reached = false, known = false;
      for (const auto& comp : self.components())
        if (const OpEntry* op = comp->classInfo().findOp(e.op)) {
          known = true;
          reached = reached || !op->takesOnlyRecord();
        }
      if (reached) continue;
      std::string classes;
      for (const auto& comp : self.components()) classes += (classes.empty() ? "" : ", ") + comp->classInfo().name;
      // to_string writes six decimals and the cut keeps two: for 1.250000 the point is at index 1,
      // so 4 characters remain, giving 1.25.
      problems.push_back(where + ": Animator (" + controller + ", state '" + s.name.str() + "'): the key frame at " +
                         std::to_string(e.time).substr(0, std::to_string(e.time).find('.') + 3) + " s names '" +
                         e.op.str() + "', " +
                         (known ? "which takes only a notification's record" : "which no class on the object has") +
                         " (" + (classes.empty() ? std::string("no components") : classes) + ")");
    }
}

// All conditions must match. The indexes need no check here because the parser took them from the
// controller's own parameter list, which also sizes params_.
bool Animator::conditionsHold(const anim::Transition& t) const {
  for (const anim::Condition& c : t.when)
    if ((params_[static_cast<size_t>(c.param)] != 0) != c.value) return false;
  return true;
}

// The first transition in file order whose conditions hold is taken, and no further one is tried
// in this step. The index already leaves out transitions from other states and those leading back
// to the current one.
bool Animator::checkTransitions() {
  const auto& leaving = ctrl_->leaving;
  if (leaving.size() != ctrl_->states.size()) return checkTransitionsOf(ctrl_->transitions);  // not indexed
  for (const int ti : leaving[static_cast<size_t>(state_)]) {
    const anim::Transition& t = ctrl_->transitions[static_cast<size_t>(ti)];
    if (conditionsHold(t)) {
      enter(t.to);
      return true;
    }
  }
  return false;
}

bool Animator::checkTransitionsOf(const std::vector<anim::Transition>& all) {
  for (const anim::Transition& t : all) {
    if (t.to == state_) continue;  // no self-restarts: a held condition would restart every frame
    // A negative from stands for any state.
    if (t.from >= 0 && t.from != state_) continue;
    if (conditionsHold(t)) {
      enter(t.to);
      return true;
    }
  }
  return false;
}

// The end is exclusive in mid-clip and inclusive at the clip's end. With an event at 0.5, a step
// that stops at exactly 0.5 leaves it for the next step, but in a clip of length 0.5 it fires as
// the pass closes.
bool Animator::fire(float to, bool throughEnd) {
  const auto& events = ctrl_->states[static_cast<size_t>(state_)].events;
  if (nextEvent_ >= events.size()) return true;
  const anim::ControllerPtr keep = ctrl_;  // a key frame may switch controllers
  Ref<Animator> self(this);
  const uint32_t serial = serial_;
  while (nextEvent_ < events.size()) {
    const anim::Event& e = events[nextEvent_];
    if (throughEnd ? e.time > to : e.time >= to) break;
    // Counted off before the call, so a handler that itself steps the animator does not fire the
    // same event again.
    ++nextEvent_;
    const bool reached = e.hasArg ? gameObject().sendMessage(e.op, e.arg) : gameObject().sendMessage(e.op);
    if (!reached) gameObject().reportUnreached(e.op, "a key frame");
    // The handle is tested first, since the handler may have destroyed this animator and its
    // members can be read only if it still lives.
    if (!self || serial != serial_ || !isActiveAndEnabled()) return false;
  }
  return true;
}

// One step may cross several clip ends. Each turn of the loop either stops inside the clip or uses
// up the rest of it and carries what remains into the next pass or the next state.
void Animator::advance(float dt) {
  if (!loaded_) load();
  if (!ctrl_) {
    if (controller.empty() && !warnedEmpty_) {
      warnedEmpty_ = true;
      log::warn("anim: the animator on '" + gameObject().name() + "' names no controller; it stays still");
    }
    return;
  }
  if (!bound_) ensureBound();
  Ref<Animator> self(this);
  checkTransitions();
  // Taken after the transition check, so the whole step runs at the speed of the state just
  // entered. A negative dt counts as no time.
  float remaining = std::max(0.f, dt) * ctrl_->states[static_cast<size_t>(state_)].speed;
  for (int pass = 0; !finished_; ++pass) {
    const anim::State& s = ctrl_->states[static_cast<size_t>(state_)];
    const float to = time_ + remaining;
    if (to < s.length) {
      time_ = to;
      if (eventDue(to, false)) fire(to, false);
      break;
    }
    time_ = s.length;
    // When a handler has changed the state, the leftover time belonged to the old clip and is
    // dropped; the new state is shown from its beginning.
    if (eventDue(s.length, true) && !fire(s.length, true)) break;
    remaining = to - s.length;
    if (s.loop) {
      if (pass >= kMaxPassesPerStep) {
        // For a 0.5 s loop at speed 1 and a step of 5.2 s from the start, nine passes run in full
        // and leave 0.7, so the clip resumes at 0.2. Events before 0.2 are skipped, and one at
        // exactly 0.2 is still to come, as the exclusive end in fire expects.
        time_ = std::fmod(remaining, s.length);
        nextEvent_ = 0;
        while (nextEvent_ < s.events.size() && s.events[nextEvent_].time < time_) ++nextEvent_;
        break;
      }
      time_ = 0;
      nextEvent_ = 0;
      continue;
    }
    if (s.next >= 0) {
      if (pass >= kMaxPassesPerStep) break;  // a chain of clips this frame cannot finish: go on next frame
      apply();                               // the clip's last pose holds into the next state
      enter(s.next);
      // The leftover is in the old clip's seconds, so it is turned back into real time and then
      // scaled by the new speed. 0.4 left at speed 2 is 0.2 s of real time, or 0.1 in a clip of
      // speed 0.5. The lower bound keeps a speed of 0 from dividing by zero.
      remaining *= ctrl_->states[static_cast<size_t>(state_)].speed / std::max(s.speed, 1e-6f);
      continue;
    }
    finished_ = true;
  }
  if (self) apply();
}

void Animator::apply() {
  for (Binding& b : bindings_[static_cast<size_t>(state_)])
    if (!(time_ >= b.holdFrom && time_ < b.holdUntil)) applyTrack(b, time_);  // a held step key: nothing to write
}

// The times key `i` of a step track holds: from its own time (from the start for the first key)
// to the next key's. The key found for any time inside is i again.
void Animator::hold(Binding& b, int i) {
  // With keys at 0, 0.5 and 1.2, key 1 holds from 0.5 up to but not including 1.2, and the last
  // key holds for good.
  const auto& keys = b.track->keys;
  const auto k = static_cast<size_t>(i);
  b.holdFrom = i == 0 ? -std::numeric_limits<float>::infinity() : keys[k].time;
  b.holdUntil = k + 1 < keys.size() ? keys[k + 1].time : std::numeric_limits<float>::infinity();
}

// Outside the keys the nearest one is held; between two keys of a linear track the four values are
// blended. With x 10 at 0.5 and x 30 at 1.5, time 1.0 gives a factor of 0.5 and x 20. An object
// that has been destroyed is skipped.
void Animator::applyTrack(Binding& b, float t) {
  GameObject* o = b.object.get();
  if (!o) return;
  const anim::Track& tr = *b.track;
  const auto& keys = tr.keys;
  // The last key at or before t (the first key before it begins).
  auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const anim::Key& k) { return x < k.time; });
  const int i = after == keys.begin() ? 0 : static_cast<int>(after - keys.begin()) - 1;
  const anim::Key& a = keys[static_cast<size_t>(i)];
  float v[4] = {a.v[0], a.v[1], a.v[2], a.v[3]};
  if (tr.interp == anim::Interp::linear && after != keys.begin() && after != keys.end()) {
    const anim::Key& c = *after;
    const float span = c.time - a.time;
    const float f = span > 0 ? (t - a.time) / span : 1.f;
    for (int k = 0; k < 4; ++k) v[k] = lerp(a.v[k], c.v[k], f);
  }
  switch (tr.property) {
    case anim::Property::position: o->setLocalPosition({v[0], v[1]}); break;
    case anim::Property::scale: o->setLocalScale({v[0], v[1]}); break;
    case anim::Property::rotation: o->setLocalRotation(v[0]); break;
    case anim::Property::color: {
      const gfx::Color c{v[0], v[1], v[2], v[3]};
      if (SpriteRenderer* s = b.sprite.get()) s->color = c;
      else if (UiImage* im = b.image.get()) im->color = c;
      break;
    }
    case anim::Property::sprite: {
      // Written only when the key changes, so game code may swap the sprite in between.
      if (i == b.lastKey) break;
      b.lastKey = i;
      hold(b, i);
      // A sprite key holds an index into the track's list of names. The parser refuses linear
      // sprite tracks, so the index is never a blend of two.
      const auto idx = static_cast<size_t>(v[0]);
      // Assigned in place: the name's text reuses the buffer it has (no allocation per key).
      SpriteRef* to = nullptr;
      if (SpriteRenderer* s = b.sprite.get()) to = &s->sprite;
      else if (UiImage* im = b.image.get()) to = &im->sprite;
      if (to) {
        to->name = tr.sprites[idx];
        to->frame = b.frames[idx];
      }
      break;
    }
    case anim::Property::active:
      // Also only on a key change: game code shows and hides the same objects.
      if (i == b.lastKey) break;
      b.lastKey = i;
      hold(b, i);
      o->setActive(v[0] > 0.5f);
      break;
  }
}

}  // namespace wd
