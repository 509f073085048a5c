/*
 * Registers the eight component types of the boss fights in a single `registerClasses` call, so a
 * new type has to join that list as well.
 */
#include "bosses/classes.hpp"

#include "bosses/ctl_bad_bony.hpp"
#include "bosses/ctrl_bill.hpp"
#include "bosses/ctrl_bomba.hpp"
#include "bosses/ctrl_bomber.hpp"
#include "bosses/ctrl_little_bony.hpp"
#include "bosses/ctrl_ugly_jack.hpp"
#include "bosses/final_homing_ball.hpp"
#include "bosses/homing_ball.hpp"

namespace wd {

void registerBossesClasses() {
  registerClasses<CtrlBomber, CtrlUglyJack, CtrlBill, CtlBadBony, CtrlBomba, HomingBall, FinalHomingBall,
                  CtrlLittleBony>();
}

}  // namespace wd
