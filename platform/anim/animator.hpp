#pragma once
// Plays an animation controller on a scene object and its children: the current state's
// tracks move, scale, turn, tint, swap sprites and show or hide objects, and its key-frame
// events call operations by name on the animator's own object (sendMessage). Bool
// parameters drive the controller's transitions. It runs in lateUpdate; a disabled
// animator keeps its state and time and carries on from there when enabled again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/controller.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class SpriteRenderer;
class UiImage;

class Animator : public Component {
 public:
  WD_CLASS(Animator)

  DataName controller;       // assets/anim/<controller>.json (interned: every copy of a template shares it)
  std::string defaultState;  // empty: the controller's own default

  static void reflect(Reflect<Animator>& r);

  void awake() override;
  void lateUpdate() override;

  // Restarts `state` from its beginning (also when it is already playing). Unknown names log.
  void play(std::string_view state) { playName(Name(state)); }
  void setBool(std::string_view param, bool value) { setBoolName(Name(param), value); }
  [[nodiscard]] bool getBool(std::string_view param) const { return getBoolName(Name::find(param)); }
  // The same with names interned once by the caller (hot paths).
  void playName(Name state);
  void setBoolName(Name param, bool value);
  [[nodiscard]] bool getBoolName(Name param) const;

  // The playing state's name (empty without a controller) and seconds since it began.
  [[nodiscard]] Name currentState() const noexcept;
  [[nodiscard]] const std::string& currentStateName() const noexcept;
  [[nodiscard]] float stateTime() const noexcept { return time_; }
  [[nodiscard]] bool isInState(std::string_view state) const;
  // A non-looping state without a next state has reached its end and holds its last pose.
  [[nodiscard]] bool stateFinished() const noexcept { return finished_; }
  [[nodiscard]] bool hasState(std::string_view state) const;
  // False when the controller is missing or bad: the animator then does nothing.
  [[nodiscard]] bool valid() const;

  // Problems of this animator against its object tree, for the data check: no controller or a
  // bad one, an unknown default state, track paths with no object, tints and sprite swaps on
  // objects that draw nothing. Each line starts with `where`.
  void check(const std::string& where, std::vector<std::string>& problems) const;

  // Switches to another controller: it starts over in its default state with fresh parameters.
  void setController(std::string_view name);
  // Looks the tracks' child paths up again (after code added or replaced children).
  void rebind();

  // Moves time on by `dt` seconds now, as one frame would (tools and tests).
  void advance(float dt);

 private:
  struct Binding {
    const anim::Track* track = nullptr;
    Ref<GameObject> object;
    Ref<SpriteRenderer> sprite;
    Ref<UiImage> image;
    PooledVector<gfx::FrameId> frames;  // sprite tracks: resolved frame per listed name
    int lastKey = -1;                   // step tracks write only when the key changes
    // A step track (shown or hidden, sprite) after it wrote key lastKey: the times that key
    // lasts, [holdFrom, holdUntil). Inside it a frame has nothing to do for the track.
    float holdFrom = 1.f, holdUntil = 0.f;  // empty until a key is written
  };

  void load();
  void bindAll();
  void enter(int state);
  void apply();
  void applyTrack(Binding& b, float t);
  static void hold(Binding& b, int i);
  // Fires this pass's events up to `to` (exclusive; inclusive when `throughEnd`); false when
  // an event changed the animator's state, disabled it or destroyed it.
  bool fire(float to, bool throughEnd);
  // Whether this pass has an event to fire up to `to`: most frames have none, and skip fire().
  [[nodiscard]] bool eventDue(float to, bool throughEnd) const {
    const auto& events = ctrl_->states[static_cast<size_t>(state_)].events;
    if (nextEvent_ >= events.size()) return false;
    const float at = events[nextEvent_].time;
    return throughEnd ? at <= to : at < to;
  }
  bool checkTransitions();
  bool checkTransitionsOf(const std::vector<anim::Transition>& all);
  [[nodiscard]] bool conditionsHold(const anim::Transition& t) const;
  void ensureBound();

  bool loaded_ = false;
  bool warnedEmpty_ = false;
  anim::ControllerPtr ctrl_;
  int state_ = -1;
  float time_ = 0;
  size_t nextEvent_ = 0;  // the pass's first event not yet fired
  bool bound_ = false;
  bool finished_ = false;
  uint32_t serial_ = 0;  // bumped on every state change, so event handlers can be noticed
  // Pooled, as the component: a destroyed zombie's lists serve the next one's animator.
  PooledVector<uint8_t> params_;
  PooledVector<PooledVector<Binding>> bindings_;  // per state
};

}  // namespace wd
