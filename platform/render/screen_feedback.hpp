#pragma once
// Short bursts of feedback over the whole screen: the view shakes (the camera's object moves
// about its place and comes back), and a glow flashes at the screen's edges (the images under
// `flash`, faded in and out from their own colours). Both stay off while `motionAllowed` is
// false (the reduce-motion setting). Sits on the camera's object; the game asks for it through
// the static helpers, which find the scene's one ScreenFeedback and do nothing without it.
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

class ScreenFeedback : public Component {
 public:
  WD_CLASS(ScreenFeedback)
  Ref<GameObject> flash;  // the edge glow, hidden between flashes
  float flashSeconds = 0.4f;

  // False: no shake and no flash anywhere (set once at start-up from the settings).
  static inline bool motionAllowed = true;

  static void reflect(Reflect<ScreenFeedback>& r);
  void start() override;
  void lateUpdate() override;
  void onDisable() override;

  // Shakes the view by up to `amplitude` world units, fading out over `seconds`; a shake that
  // is still stronger than this one keeps going instead.
  void shake(float amplitude, float seconds);
  void flashEdges();
  [[nodiscard]] Vec2 offset() const noexcept { return offset_; }
  [[nodiscard]] bool shaking() const noexcept { return shakeLeft_ > 0; }
  [[nodiscard]] bool flashing() const noexcept { return flashLeft_ > 0; }

  [[nodiscard]] static ScreenFeedback* of(World& world);
  static void shake(World& world, float amplitude, float seconds);
  static void flashEdges(World& world);

 private:
  void stopShake();
  void paintFlash(float level);

  Vec2 base_{};
  Vec2 offset_{};
  float amplitude_ = 0, shakeSeconds_ = 0, shakeLeft_ = 0, flashLeft_ = 0;
  std::vector<std::pair<Ref<UiImage>, float>> flashImages_;  // each image and its own alpha
};

}  // namespace wd
