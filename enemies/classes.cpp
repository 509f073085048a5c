/*
 * Hands the eight enemy component types to the class registry in one call, which has to happen
 * before scene data that names them is loaded.
 */
#include "enemies/classes.hpp"

#include "enemies/ctrl_bomba_random.hpp"
#include "enemies/ctrl_fat.hpp"
#include "enemies/ctrl_ghost_skull.hpp"
#include "enemies/ctrl_girl.hpp"
#include "enemies/ctrl_little_bony_random.hpp"
#include "enemies/ctrl_rifle.hpp"
#include "enemies/ctrl_space_zombie.hpp"
#include "enemies/ctrl_zombie.hpp"

namespace wd {

void registerEnemiesClasses() {
  registerClasses<CtrlZombie, CtrlRifle, CtrlFat, CtrlSpaceZombie, CtrlGirl, CtrlBombaRandom, CtrlGhostSkull,
                  CtrlLittleBonyRandom>();
}

}  // namespace wd
