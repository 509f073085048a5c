/*
 * Registers the battle's component classes in one call and then the advert platform's own, so that
 * one call to this function covers both sets.
 */
#include "battle/classes.hpp"

#include "battle/choice_mark.hpp"
#include "battle/game_ctrl.hpp"
#include "battle/rewarded_video.hpp"
#include "battle/scene_helpers.hpp"
#include "battle/tv_ctrl.hpp"
#include "platform/ads/classes.hpp"
#include "platform/engine/reflect.hpp"

namespace wd {

void registerBattleClasses() {
  registerClasses<GameCtrl, TvCtrl, LanguagePair, ShowWhile, BannerForText, RewardedVideo, RewardedVideo2,
                  NonRewardedVideo, ChoiceMark>();
  registerAdsClasses();
}

}  // namespace wd
