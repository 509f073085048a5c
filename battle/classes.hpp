#pragma once

namespace wd {

// The battle's components, for scene data: GameCtrl, TvCtrl and the advert screen.
void registerBattleClasses();

}  // namespace wd
