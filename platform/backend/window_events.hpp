#pragma once
// SDL events to the game's InputEvents: the mouse and every finger in canvas pixels through
// the letterbox, Esc and the phone's back key as "back", and pause / resume when the window
// is hidden, minimised or loses focus (each reported once per change).
#include <vector>

#include "platform/backend/letterbox.hpp"
#include "platform/backend/video.hpp"

union SDL_Event;

namespace wd {

class WindowEvents {
 public:
  enum class Action { none, toggleFullscreen, windowResized, texturesLost };

  // The window's size in points (what mouse coordinates are measured in).
  void setWindowSize(float width, float height) noexcept;
  [[nodiscard]] const Letterbox& letterbox() const noexcept { return box_; }
  [[nodiscard]] ScreenShape screenShape() const noexcept { return {box_.width / box_.scale, height_ > width_}; }
  [[nodiscard]] bool paused() const noexcept { return !visible_ || !focused_ || background_; }
  [[nodiscard]] bool visible() const noexcept { return visible_ && !background_; }

  // Appends what the event means to the game; the return value is for the window itself.
  Action translate(const SDL_Event& e, std::vector<InputEvent>& out);

 private:
  void setState(bool visible, bool focused, bool background, std::vector<InputEvent>& out);

  float width_ = 1920, height_ = 1080;
  Letterbox box_ = Letterbox::fit(1920, 1080);
  bool visible_ = true, focused_ = true, background_ = false;
  bool mouseHeld_ = false;
};

}  // namespace wd
