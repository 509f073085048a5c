#include "enemies/classes.hpp"

#include "enemies/ctrl_zombie.hpp"

namespace wd {

void registerEnemiesClasses() { registerClasses<CtrlZombie>(); }

}  // namespace wd
