// The backend of runs without a window (console scripts, tests): no input, and frames are
// painted only when a screenshot asks for one.
#include "platform/backend/letterbox.hpp"
#include "platform/backend/offscreen.hpp"
#include "platform/backend/video.hpp"
#include "platform/base/log.hpp"
#include "platform/gfx/png.hpp"

namespace wd {
namespace {

// The painter inside builds its SDL surface and renderer at the first screenshot, so a run that
// takes none never creates them.
class HeadlessBackend final : public VideoBackend {
 public:
  // The shape is worked out once and stays fixed: 2400 x 1080 gives a view 2400 wide, 1280 x 720
  // gives 1920, and a zero side also gives 1920. Screenshots take their size from the draw list
  // instead.
  HeadlessBackend(const gfx::SpriteBank& sprites, const gfx::Font& font, int width, int height)
      : offscreen_(sprites, font),
        shape_{viewWidthFor(static_cast<float>(width), static_cast<float>(height)), height > width} {}

  [[nodiscard]] ScreenShape screenShape() const override { return shape_; }

  void pollEvents(std::vector<InputEvent>&) override {}
  void present(const gfx::DrawList&) override {}
  bool screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) override {
    // Refers to the painter's own image, which the next paint overwrites, so it is saved before
    // returning.
    const gfx::Image& img = offscreen_.paint(frame);
    if (img.empty()) {
      log::error("screenshot: nothing painted for " + file.string());
      return false;
    }
    return gfx::savePng(file, img);
  }
  [[nodiscard]] bool wantsFrames() const override { return false; }

 private:
  OffscreenPainter offscreen_;
  ScreenShape shape_;
};

}  // namespace

std::unique_ptr<VideoBackend> makeHeadlessBackend(const gfx::SpriteBank& sprites, const gfx::Font& font, int width,
                                                  int height) {
  return std::make_unique<HeadlessBackend>(sprites, font, width, height);
}

}  // namespace wd
