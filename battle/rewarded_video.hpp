#pragma once
// The video buttons on the advert service: each makes its button usable once the service has
// the placement ready, shows the placement when tapped and reacts to how the video ended.
//   RewardedVideo    the extra-life video: watched to the end posts "anuncioVisto", "anuncioVisto2"
//   RewardedVideo2   the continue of the game-over screen: watched to the end arms the continue
//                    and reloads the battle
//   NonRewardedVideo a video without a reward
// None of them compares the finished video's placement with its own: every registered button
// reacts to every video that ends.
#include <string>

#include "platform/ads/advert_service.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

class GameCtrl;

class RewardedVideo : public Component, public ads::AdvertListener {
 public:
  WD_CLASS(RewardedVideo)
  std::string gameId;  // empty: the game's settings
  Ref<Button> myButton;
  std::string myPlacementId = "rewardedVideo";
  static void reflect(Reflect<RewardedVideo>& r);
  void start() override;
  void ShowRewardedVideo();
  void onAdvertReady(std::string_view placement) override;
  void onAdvertStarted(std::string_view) override {}
  void onAdvertError(std::string_view) override {}
  void onAdvertFinished(std::string_view placement, ads::ShowResult result) override;
};

class RewardedVideo2 : public Component, public ads::AdvertListener {
 public:
  WD_CLASS(RewardedVideo2)
  std::string gameId;
  Ref<Button> myButton2;
  std::string myPlacementId2 = "rewardedVideo";
  Ref<GameCtrl> miGameCtrl;
  static void reflect(Reflect<RewardedVideo2>& r);
  void start() override;
  void ShowRewardedVideo2();
  void onAdvertReady(std::string_view placement) override;
  void onAdvertStarted(std::string_view) override {}
  void onAdvertError(std::string_view) override {}
  void onAdvertFinished(std::string_view placement, ads::ShowResult result) override;
};

class NonRewardedVideo : public Component, public ads::AdvertListener {
 public:
  WD_CLASS(NonRewardedVideo)
  std::string gameId;
  Ref<Button> myButton;  // set in the scene
  std::string myPlacementId = "rewardedVideo";
  // A thank-you shown for `graciasSegundos` when a video this button started is watched to
  // the end (optional).
  Ref<GameObject> gracias;
  float graciasSegundos = 4;
  static void reflect(Reflect<NonRewardedVideo>& r);
  void start() override;
  void ShowRewardedVideo();
  void ocultaGracias();
  void onAdvertReady(std::string_view placement) override;
  void onAdvertStarted(std::string_view) override {}
  void onAdvertError(std::string_view) override {}
  void onAdvertFinished(std::string_view placement, ads::ShowResult result) override;

 private:
  bool miVideo_ = false;  // the video playing was started by this button
};

}  // namespace wd
