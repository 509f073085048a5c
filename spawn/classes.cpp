/*
 * Registers the ten pooled slots and the random point in one call; a new slot class must join this
 * list.
 */
#include "spawn/classes.hpp"

#include "spawn/ctrl_random_pool.hpp"
#include "spawn/slots.hpp"

namespace wd {

void registerSpawnClasses() {
  registerClasses<CtrlPools, CtrlPoolV2, CtrlPoolV3, CtrlPoolPuerta, CtrlPoolBush, CtrlPoolCactus, CtrlPoolSkull,
                  CtrlPoolMohawk, CtrlPoolFat, CtrlPoolSpace, CtrlRandomPool>();
}

}  // namespace wd
