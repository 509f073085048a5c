#pragma once
// The device side of drawing and input. The window backend runs on SDL2; the headless
// one draws the same lists offscreen (only when a screenshot is asked for) and has no input;
// the web build's (platform/web) draws on the page's canvas with WebGL.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/input_event.hpp"
#include "platform/gfx/draw_list.hpp"

namespace wd::gfx {
class SpriteBank;
class Font;
}  // namespace wd::gfx

namespace wd {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  const char* title = "Western Defense";
};

// The screen the game is shown on: its width in reference pixels for a height of 1080
// (viewWidthFor), and whether it stands upright.
struct ScreenShape {
  float width = 1920;
  bool portrait = false;
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Follows the window as it is resized or turned.
  [[nodiscard]] virtual ScreenShape screenShape() const = 0;
  // Appends what happened since the last call.
  virtual void pollEvents(std::vector<InputEvent>& out) = 0;
  // Shows the frame (the headless backend only keeps it for a screenshot).
  virtual void present(const gfx::DrawList& frame) = 0;
  // Writes the last presented frame as PNG; false (logged) on failure.
  virtual bool screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) = 0;
  // Headless runs skip building draw lists unless a screenshot is wanted.
  [[nodiscard]] virtual bool wantsFrames() const = 0;

  // Calls `frame` once per shown frame until it returns false. A desktop window loops here; a
  // browser page calls it from its animation frames, and then this never returns (the game
  // lives as long as the page).
  virtual void runFrames(const std::function<bool()>& frame) {
    while (frame()) {
    }
  }
  // Where there are no helper threads (the web page): draws ahead, between frames and within
  // `budgetSeconds`, what later screens will show. True when nothing is left to do (a window
  // and a headless run have nothing to do here).
  virtual bool drawAhead(double budgetSeconds) {
    (void)budgetSeconds;
    return true;
  }
  // A console line typed into the page that hosts the game (the web build's JavaScript
  // console); false when none is waiting or there is no such page.
  virtual bool nextConsoleLine(std::string& line) {
    (void)line;
    return false;
  }
  // Whether the system asks for less motion on screen (the browser's reduced-motion
  // preference); read every frame, so a change applies at once.
  [[nodiscard]] virtual bool prefersReducedMotion() const { return false; }
  // Hands a console answer to that page; false when there is none (standard output takes it).
  virtual bool consoleAnswer(const std::string& line) {
    (void)line;
    return false;
  }
  // The scene now on the screen (called when another one has been loaded), for a page that
  // shows its own controls on some screens only.
  virtual void sceneShown(const std::string& name) { (void)name; }
  // The player quit. A window closes and the run ends (true). A browser page cannot end: it
  // answers false, does what it can (an installed app's window may close), and the game goes
  // back to its first scene instead of leaving a page that no longer answers.
  virtual bool closeOnQuit() { return true; }
};

// Null (logged) when no window can be opened, so the caller can fall back to headless.
std::unique_ptr<VideoBackend> makeWindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font,
                                                const WindowOptions& options);
// `width` x `height`: the screen a headless run pretends to have (its screenshots' shape).
std::unique_ptr<VideoBackend> makeHeadlessBackend(const gfx::SpriteBank& sprites, const gfx::Font& font,
                                                  int width = 1920, int height = 1080);

}  // namespace wd
