#include "battle/classes.hpp"

#include "battle/game_ctrl.hpp"
#include "battle/tv_ctrl.hpp"
#include "platform/ads/classes.hpp"
#include "platform/engine/reflect.hpp"

namespace wd {

void registerBattleClasses() {
  registerClasses<GameCtrl, TvCtrl>();
  registerAdsClasses();
}

}  // namespace wd
