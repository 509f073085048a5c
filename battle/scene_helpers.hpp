#pragma once
// Scene-data helpers of the battle screens.
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

// Shows the Spanish or the English one of two objects, by the game's language, when it starts.
class LanguagePair : public Component {
 public:
  WD_CLASS(LanguagePair)
  Ref<GameObject> spanish, english;
  static void reflect(Reflect<LanguagePair>& r) {
    r.field("spanish", &LanguagePair::spanish).field("english", &LanguagePair::english);
  }
  void start() override;
};

// Keeps `target` shown exactly while any of `watch` is shown (the practice zombie of the
// how-to-play panel belongs to both language versions of it); with `whileHidden`, exactly
// while none is (a stand-in that fills the place of an offer not made).
class ShowWhile : public Component {
 public:
  WD_CLASS(ShowWhile)
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> watch;
  bool whileHidden = false;
  static void reflect(Reflect<ShowWhile>& r) {
    r.field("target", &ShowWhile::target)
        .field("watch", &ShowWhile::watch)
        .field("whileHidden", &ShowWhile::whileHidden);
  }
  void start() override { lateUpdate(); }
  void lateUpdate() override;
};

// Draws `banner` only while `label` shows text (not empty, not faded out): the wave banner
// stays out of sight until the first wave gives it a title, the score box's frame goes with
// the score during a boss fight.
class BannerForText : public Component {
 public:
  WD_CLASS(BannerForText)
  Ref<UiImage> banner;
  Ref<UiText> label;
  static void reflect(Reflect<BannerForText>& r) {
    r.field("banner", &BannerForText::banner).field("label", &BannerForText::label);
  }
  void start() override { lateUpdate(); }
  void lateUpdate() override;
};

}  // namespace wd
