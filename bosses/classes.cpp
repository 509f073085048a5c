#include "bosses/classes.hpp"

#include "bosses/ctrl_little_bony.hpp"
#include "bosses/final_homing_ball.hpp"
#include "bosses/homing_ball.hpp"

namespace wd {

void registerBossesClasses() { registerClasses<HomingBall, FinalHomingBall, CtrlLittleBony>(); }

}  // namespace wd
