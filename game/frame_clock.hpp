#pragma once
// Turns real time into whole logical steps of the window's frame loop. What is left of a step
// carries over to the next frame, so the game runs at real speed on any display rate; a stall
// (debugger, slow disk, a dragged window) counts as at most `maxCatchUp` seconds instead of
// one burst of hundreds of steps.
namespace wd::game {

class FrameClock {
 public:
  FrameClock(double step, double maxCatchUp) noexcept : step_(step), maxCatchUp_(maxCatchUp) {}

  // Real seconds since the previous frame -> steps to run now.
  [[nodiscard]] int advance(double elapsed) noexcept {
    if (!(elapsed > 0)) return 0;  // also NaN: a clock that went backwards adds nothing
    pending_ += elapsed < maxCatchUp_ ? elapsed : maxCatchUp_;
    int n = 0;
    while (pending_ >= step_) {
      pending_ -= step_;
      ++n;
    }
    return n;
  }
  [[nodiscard]] double pending() const noexcept { return pending_; }

 private:
  double step_, maxCatchUp_;
  double pending_ = 0;
};

}  // namespace wd::game
