/*
 * Turns each SDL event into at most one InputEvent, appended to the caller's list, plus an Action
 * for what the window must do itself. Pointer positions pass through the letterbox last fitted by
 * setWindowSize, so a resize has to be translated before the clicks that follow it. The visible,
 * focused and background flags together decide paused(), which also stops new presses from being
 * reported.
 */
#include "platform/backend/window_events.hpp"

#include <SDL.h>

namespace wd {

// The negated tests refuse zero, negative and NaN sizes alike and keep the previous letterbox,
// whose scale screenShape() divides by.
void WindowEvents::setWindowSize(float width, float height) noexcept {
  if (!(width > 0) || !(height > 0)) return;
  width_ = width;
  height_ = height;
  box_ = Letterbox::fit(width, height, viewWidthFor(width, height));
}

// Callers pass the current value for each flag they do not change. Only a change of paused() is
// reported: minimising a window that has already lost focus adds nothing, and resume waits until
// all three flags allow it.
void WindowEvents::setState(bool visible, bool focused, bool background, std::vector<InputEvent>& out) {
  const bool wasPaused = paused();
  visible_ = visible;
  focused_ = focused;
  background_ = background;
  if (paused() == wasPaused) return;
  InputEvent e;
  e.kind = paused() ? InputEvent::Kind::pause : InputEvent::Kind::resume;
  out.push_back(e);
  // A button held when the window went away is never released.
  if (paused()) mouseHeld_ = false;
}

WindowEvents::Action WindowEvents::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
  auto pointer = [&](InputEvent::Kind kind, Vec2 windowPoint, long finger) {
    InputEvent ev;
    ev.kind = kind;
    ev.canvas = box_.toCanvas(windowPoint);
    ev.finger = finger;
    out.push_back(ev);
  };
  // SDL gives finger positions as fractions of the window: (0.5, 0.25) in a 1920 x 1080 window is
  // the point (960, 270).
  auto fingerPoint = [&](const SDL_TouchFingerEvent& f) { return Vec2{f.x * width_, f.y * height_}; };
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent ev;
      ev.kind = InputEvent::Kind::quit;
      out.push_back(ev);
      return Action::none;
    }
    case SDL_APP_WILLENTERBACKGROUND: setState(visible_, focused_, true, out); return Action::none;
    case SDL_APP_DIDENTERFOREGROUND: setState(visible_, focused_, false, out); return Action::none;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return Action::texturesLost;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: setState(false, focused_, background_, out); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: setState(true, focused_, background_, out); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: setState(visible_, false, background_, out); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: setState(visible_, true, background_, out); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          // The box is refitted before returning, so the next pointer event already uses it. A
          // refused size still returns windowResized.
          setWindowSize(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
          return Action::windowResized;
        default: break;
      }
      return Action::none;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // Tested first, so the fullscreen keys never reach the game. Repeats are swallowed, or
      // holding F11 would flip the window back and forth.
      if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
        return e.key.repeat ? Action::none : Action::toggleFullscreen;
      }
      if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) {
        InputEvent ev;
        ev.kind = InputEvent::Kind::back;
        out.push_back(ev);
      }
      // The replay viewer's keys (the game itself ignores them).
      int viewer = 0;
      if (key == SDLK_SPACE || key == SDLK_p) viewer = ' ';
      else if (key == SDLK_RIGHT || key == SDLK_PERIOD) viewer = '.';
      else if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS || key == SDLK_UP) viewer = '+';
      else if (key == SDLK_MINUS || key == SDLK_KP_MINUS || key == SDLK_DOWN) viewer = '-';
      // Only '.' accepts key repeat: holding Right steps on frame by frame, while a held Space
      // counts once.
      if (viewer && (viewer == '.' || !e.key.repeat)) {
        InputEvent ev;
        ev.kind = InputEvent::Kind::key;
        ev.key = viewer;
        out.push_back(ev);
      }
      return Action::none;
    }
    case SDL_MOUSEBUTTONDOWN:
      // Fingers arrive as finger events; SDL's mouse copies of them are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || paused()) return Action::none;
      // Marks that this press was reported; motion and release are passed on only while it is set,
      // so plain hovering sends nothing.
      mouseHeld_ = true;
      pointer(InputEvent::Kind::pointerDown, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, -1);
      return Action::none;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return Action::none;
      pointer(InputEvent::Kind::pointerMove, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, -1);
      return Action::none;
    case SDL_MOUSEBUTTONUP:
      // A release whose press was refused, or was cut off by a pause, is dropped: each mouse
      // pointerUp has its pointerDown.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return Action::none;
      mouseHeld_ = false;
      pointer(InputEvent::Kind::pointerUp, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, -1);
      return Action::none;
    case SDL_FINGERDOWN:
      if (paused()) return Action::none;
      pointer(InputEvent::Kind::pointerDown, fingerPoint(e.tfinger), static_cast<long>(e.tfinger.fingerId));
      return Action::none;
    // Moves and lifts pass even while paused, so a lift can arrive for a finger whose press was
    // refused.
    case SDL_FINGERMOTION:
      pointer(InputEvent::Kind::pointerMove, fingerPoint(e.tfinger), static_cast<long>(e.tfinger.fingerId));
      return Action::none;
    case SDL_FINGERUP:
      pointer(InputEvent::Kind::pointerUp, fingerPoint(e.tfinger), static_cast<long>(e.tfinger.fingerId));
      return Action::none;
    default: return Action::none;
  }
}

}  // namespace wd
