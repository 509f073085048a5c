#pragma once
// Taps and presses on the screen. Every pointer (mouse, each finger, the console's tap) goes
// through the same hit test: the top-most tap target under the point takes it, and its Button
// (on the target or the nearest object above it) is clicked when interactable. A target
// without a usable button still takes the tap, so whatever lies under it gets nothing.
//
// Points are reference canvas pixels (1920 x 1080, origin top-left, y down).
#include <vector>

#include "platform/base/input_event.hpp"
#include "platform/render/draw.hpp"

namespace wd {

// The top-most tap target under the point, or null. A target that yields to another region
// there (Button::yieldTo) lets the tap through to the targets under it.
[[nodiscard]] GameObject* topTargetAt(World& world, Vec2 screenPx);

// The button a tap on `target` works: its own, or the nearest one above it inside the same
// canvas (a label or icon on a button). Null when there is none.
[[nodiscard]] Button* buttonFor(GameObject& target);

// One complete tap: clicks the button under the point. True when a button was clicked.
bool tapAt(World& world, Vec2 screenPx);
// The same on the target the hit test found there (topTargetAt; null: nothing to tap).
bool tapTarget(GameObject* target);

// Pointer presses over frames. A touch region in the world (an attack zone), or a button with
// `clickOnPress`, fires the moment the finger lands, so shooting never waits for the release. A user-interface button
// shows its pressed look while held and clicks when released over the same button; sliding off cancels. A scroll bar
// follows the pointer while held. A finger that lands on a scrolled list (inside a scroll bar's content) and slides
// further than kDragStart drags the list instead, and the button it started on lets go without a click.
class PointerInput {
 public:
  static constexpr float kDragStart = 24;  // canvas pixels

  void down(World& world, long finger, Vec2 screenPx);
  void move(World& world, long finger, Vec2 screenPx);
  void up(World& world, long finger, Vec2 screenPx);
  // Lets go of every press without clicking (pause, scene load).
  void cancelAll();
  // Pointer events go to down/move/up, pause cancels the presses; false for other kinds.
  bool handle(World& world, const InputEvent& e);

  [[nodiscard]] size_t heldCount() const noexcept { return presses_.size(); }

 private:
  struct Press {
    long finger = 0;
    Ref<Button> button;
    Ref<ScrollBar> bar;   // the bar itself is held
    Ref<ScrollBar> list;  // the press is on this bar's content and may become a drag
    Vec2 start{};
    float startValue = 0;
    bool dragging = false;
  };
  Press* find(long finger);
  void release(Press& p);

  std::vector<Press> presses_;
};

// Sets a scroll bar's value from a pointer on its track (its UiImage): the value runs from
// the top of a tall bar down, or from the left of a wide one. False when it has no track.
bool scrollTo(ScrollBar& bar, Vec2 screenPx);

}  // namespace wd
