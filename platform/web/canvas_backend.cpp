// The web build's window: the page's canvas, drawn with WebGL through the shared painter.
// Fingers (every one of them) and the mouse become the same InputEvents as the desktop's, in
// canvas pixels through the same letterbox, so taps reach the game by the same path as the
// console's `tap`. The browser's back (history), a hidden page (pause) and console lines typed
// into the page (window.westernDefense.console, page_glue.js) arrive here too.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "platform/backend/letterbox.hpp"
#include "platform/backend/painter.hpp"
#include "platform/backend/video.hpp"
#include "platform/base/log.hpp"
#include "platform/base/save_status.hpp"
#include "platform/gfx/png.hpp"
#include "platform/web/gl_paint_device.hpp"

namespace wd {
namespace {

constexpr const char* kCanvas = "#canvas";

// Hands an answer to the page's console function; 0 when the page has none.
// The JavaScript of EM_JS and EM_ASM stays as written (a C++ formatter would break it).
// clang-format off
EM_JS(int, wd_web_answer, (const char* line), {
  if (!Module.wdConsoleAnswer) return 0;
  Module.wdConsoleAnswer(UTF8ToString(line));
  return 1;
});

// What each frame cost on the page's thread (the last 1200), and when the first one was shown:
// window.westernDefense.frameTimes(), bench/web_figures.mjs.
EM_JS(void, wd_web_frame_time, (double ms), {
  const times = Module.wdFrameTimes || (Module.wdFrameTimes = []);
  times.push(ms);
  if (!Module.wdFirstFrameAt) {
    Module.wdFirstFrameAt = performance.now();
    if (Module.wdFirstFrame) Module.wdFirstFrame();
  }
  if (times.length > 1200) times.shift();
});

// The page's reduced-motion preference, live (the query's answer follows the system setting).
EM_JS(int, wd_web_reduced_motion, (), {
  if (!Module.wdReducedMotion) {
    Module.wdReducedMotion = typeof matchMedia === 'function' ? matchMedia('(prefers-reduced-motion: reduce)') : {matches: false};
  }
  return Module.wdReducedMotion.matches ? 1 : 0;
});

EM_JS(void, wd_web_ended, (), {
  if (Module.wdEnded) Module.wdEnded();
});

EM_JS(void, wd_web_scene, (const char* name), {
  if (Module.wdScene) Module.wdScene(UTF8ToString(name));
});

EM_JS(void, wd_web_quit, (), {
  if (Module.wdQuit) Module.wdQuit();
});
// clang-format on

// Emscripten starts with a umask of 0777, under which a file given the usual "0666 & ~umask"
// (the saves) could not be read back. The page behaves as a desktop account does.
[[maybe_unused]] const mode_t g_umask = ::umask(022);

class CanvasBackend;
CanvasBackend* g_page = nullptr;  // the one page backend, for the page's calls below

class CanvasBackend final : public VideoBackend {
 public:
  CanvasBackend(const gfx::SpriteBank& sprites, const gfx::Font& font) : sprites_(sprites), font_(font) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;  // the page behind never shows through
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
      log::error("page: this browser gives no WebGL context to draw with");
      return;
    }
    emscripten_webgl_make_context_current(context_);
    device_ = std::make_unique<gfx::GlPaintDevice>();
    if (!device_->ok()) return;
    painter_ = std::make_unique<gfx::Painter>(*device_, sprites_, font_);
    // The pages now, their frames as they are first drawn: with no helper threads here, a
    // frame is made when a screen first shows it, so the title opens without making the rest.
    const int pages = painter_->uploadAtlas(4096, 1.f, true);
    log::info("page: drawing with WebGL, " + std::to_string(sprites_.frameCount()) + " sprite frames in " +
              std::to_string(pages) + " atlas pages");
    refreshSize();
    listen();
    g_page = this;
  }
  ~CanvasBackend() override {
    if (g_page == this) g_page = nullptr;
    painter_.reset();
    device_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
  }

  [[nodiscard]] bool ok() const noexcept { return painter_ != nullptr; }

  bool drawAhead(double budgetSeconds) override { return !painter_ || painter_->makeSome(budgetSeconds); }

  [[nodiscard]] ScreenShape screenShape() const override { return {box_.width / box_.scale, cssH_ > cssW_}; }

  void pollEvents(std::vector<InputEvent>& out) override {
    refreshSize();
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
  }

  void present(const gfx::DrawList& frame) override {
    if (!painter_ || hidden_) return;
    const float tw = static_cast<float>(frame.targetWidth), th = static_cast<float>(frame.targetHeight);
    if (!(tw > 0) || !(th > 0)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, pixelW_, pixelH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The canvas on whole device pixels, centred, black bars where it does not reach.
    const float scale = std::min(static_cast<float>(pixelW_) / tw, static_cast<float>(pixelH_) / th);
    const int vw = static_cast<int>(std::floor(tw * scale)), vh = static_cast<int>(std::floor(th * scale));
    const int vx = (pixelW_ - vw) / 2, vy = (pixelH_ - vh) / 2;
    const int glY = pixelH_ - vy - vh;  // GL counts rows from the bottom
    glViewport(vx, glY, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, glY, vw, vh);
    device_->begin(frame.targetWidth, frame.targetHeight, scale);
    painter_->paint(frame);
    device_->flush();
    glDisable(GL_SCISSOR_TEST);
  }

  // The canvas at its reference size, as the headless run gives it: painted into a frame
  // buffer of that size and read back.
  bool screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) override {
    if (!painter_) return false;
    const int w = std::clamp(frame.targetWidth, 1, device_->maxTextureSize());
    const int h = std::clamp(frame.targetHeight, 1, device_->maxTextureSize());
    GLuint texture = 0, buffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gfx::Image image(w, h);
    if (ok) {
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, w, h);
      device_->begin(frame.targetWidth, frame.targetHeight, 1.f);
      painter_->paint(frame);
      device_->flush();
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
      // Rows come bottom first; the frame is opaque.
      const size_t stride = static_cast<size_t>(w) * 4;
      for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * stride),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * stride));
      for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    } else {
      log::error("screenshot: the browser gives no frame buffer of " + std::to_string(w) + "x" + std::to_string(h));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    return ok && gfx::savePng(file, image);
  }

  [[nodiscard]] bool wantsFrames() const override { return !hidden_; }

  void sceneShown(const std::string& name) override { wd_web_scene(name.c_str()); }
  bool closeOnQuit() override {
    wd_web_quit();
    return false;
  }

  void runFrames(const std::function<bool()>& frame) override {
    frame_ = &frame;
    // Never returns: the browser calls tick from its animation frames from now on.
    emscripten_set_main_loop_arg(&CanvasBackend::tick, this, 0, EM_TRUE);
  }

  bool nextConsoleLine(std::string& line) override {
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
  }
  bool consoleAnswer(const std::string& line) override { return wd_web_answer(line.c_str()) != 0; }
  [[nodiscard]] bool prefersReducedMotion() const override { return wd_web_reduced_motion() != 0; }

  void typed(std::string line) { lines_.push_back(std::move(line)); }
  // Held: another tab plays the game now; this one stands still behind the page's notice.
  void hold() {
    held_ = true;
    setHidden(true);
  }
  void back() {
    InputEvent e;
    e.kind = InputEvent::Kind::back;
    queued_.push_back(e);
  }

 private:
  static void tick(void* self) {
    auto* b = static_cast<CanvasBackend*>(self);
    const double start = emscripten_get_now();
    const bool more = (*b->frame_)();
    wd_web_frame_time(emscripten_get_now() - start);
    if (more) return;
    emscripten_cancel_main_loop();
    log::info("page: the game has ended");
    wd_web_ended();
  }

  // The canvas fills the page: its backing store follows the CSS size times the pixel ratio.
  void refreshSize() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || !(cssW > 0) ||
        !(cssH > 0))
      return;
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    const int w = static_cast<int>(std::lround(cssW * ratio)), h = static_cast<int>(std::lround(cssH * ratio));
    if (w != pixelW_ || h != pixelH_) {
      pixelW_ = w;
      pixelH_ = h;
      emscripten_set_canvas_element_size(kCanvas, w, h);
    }
    cssW_ = static_cast<float>(cssW);
    cssH_ = static_cast<float>(cssH);
    box_ = Letterbox::fit(cssW_, cssH_, viewWidthFor(cssW_, cssH_));
  }

  void pointer(InputEvent::Kind kind, Vec2 css, long finger) {
    InputEvent e;
    e.kind = kind;
    e.canvas = box_.toCanvas(css);
    e.finger = finger;
    queued_.push_back(e);
  }

  void setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    InputEvent e;
    e.kind = hidden ? InputEvent::Kind::pause : InputEvent::Kind::resume;
    queued_.push_back(e);
    if (hidden) mouseHeld_ = false;
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* b = static_cast<CanvasBackend*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 at{static_cast<float>(t.clientX), static_cast<float>(t.clientY)};
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
          if (!b->hidden_) b->pointer(InputEvent::Kind::pointerDown, at, t.identifier);
          break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: b->pointer(InputEvent::Kind::pointerMove, at, t.identifier); break;
        case EMSCRIPTEN_EVENT_TOUCHEND: b->pointer(InputEvent::Kind::pointerUp, at, t.identifier); break;
        default:  // cancelled (a system gesture took the finger): released far away, so nothing is pressed
          b->pointer(InputEvent::Kind::pointerUp, {-1e6f, -1e6f}, t.identifier);
      }
    }
    return EM_TRUE;  // no mouse copies of the fingers, no scrolling or zooming of the page
  }

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* b = static_cast<CanvasBackend*>(self);
    const Vec2 at{static_cast<float>(e->clientX), static_cast<float>(e->clientY)};
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0 || b->hidden_) return EM_FALSE;
        b->mouseHeld_ = true;
        b->pointer(InputEvent::Kind::pointerDown, at, -1);
        return EM_TRUE;
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (!b->mouseHeld_) return EM_FALSE;
        b->pointer(InputEvent::Kind::pointerMove, at, -1);
        return EM_FALSE;
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0 || !b->mouseHeld_) return EM_FALSE;
        b->mouseHeld_ = false;
        b->pointer(InputEvent::Kind::pointerUp, at, -1);
        return EM_FALSE;
      default: return EM_FALSE;
    }
  }

  static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    if (e->repeat || std::string_view(e->key) != "Escape") return EM_FALSE;
    static_cast<CanvasBackend*>(self)->back();
    return EM_TRUE;
  }

  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* b = static_cast<CanvasBackend*>(self);
    b->setHidden(e->hidden != 0 || b->held_);
    return EM_FALSE;
  }

  void listen() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &CanvasBackend::onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &CanvasBackend::onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &CanvasBackend::onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &CanvasBackend::onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &CanvasBackend::onMouse);
    // Moves and releases anywhere on the page: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasBackend::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasBackend::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasBackend::onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &CanvasBackend::onVisibility);
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = state.hidden != 0;
  }

  const gfx::SpriteBank& sprites_;
  const gfx::Font& font_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<gfx::GlPaintDevice> device_;
  std::unique_ptr<gfx::Painter> painter_;
  const std::function<bool()>* frame_ = nullptr;
  std::vector<InputEvent> queued_;
  std::deque<std::string> lines_;
  int pixelW_ = 0, pixelH_ = 0;
  float cssW_ = 1920, cssH_ = 1080;
  Letterbox box_ = Letterbox::fit(1920, 1080);
  bool hidden_ = false;
  bool held_ = false;
  bool mouseHeld_ = false;
};

}  // namespace

std::unique_ptr<VideoBackend> makeWindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font,
                                                const WindowOptions&) {
  auto backend = std::make_unique<CanvasBackend>(sprites, font);
  if (!backend->ok()) return nullptr;
  return backend;
}

// A page always has its canvas: a headless run in the browser draws there too.
std::unique_ptr<VideoBackend> makeHeadlessBackend(const gfx::SpriteBank& sprites, const gfx::Font& font, int, int) {
  return makeWindowBackend(sprites, font, WindowOptions{});
}

}  // namespace wd

// Called by the page (page_glue.js).
extern "C" {
// A console line typed into window.westernDefense.console; its answer comes back through
// Module.wdConsoleAnswer.
EMSCRIPTEN_KEEPALIVE void wd_web_console(const char* line) {
  if (wd::g_page && line) wd::g_page->typed(line);
}
// The browser's back button (the page keeps one history entry of its own to catch it).
EMSCRIPTEN_KEEPALIVE void wd_web_back() {
  if (wd::g_page) wd::g_page->back();
}
// The copy of the data folder to the browser's storage (IndexedDB) failed, or worked again:
// the game's save notice tells the player, as for a full disk on the desktop.
EMSCRIPTEN_KEEPALIVE void wd_web_storage_failed(const char* why) {
  wd::save_status::failed("the browser's storage", why ? why : "unknown error");
}
EMSCRIPTEN_KEEPALIVE void wd_web_storage_written() { wd::save_status::written("the browser's storage"); }
// Another tab of the game plays now (the page lost the browser's lock).
EMSCRIPTEN_KEEPALIVE void wd_web_hold(int) {
  if (wd::g_page) wd::g_page->hold();
}
}
