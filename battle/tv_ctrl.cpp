/*
 * Passes the TV control's request to the bus, keeping no state.
 */
#include "battle/tv_ctrl.hpp"

#include "battle/scene_util.hpp"

namespace wd {

void TvCtrl::verAnuncio() { battle::post(*this, "anuncioVisto"); }

}  // namespace wd
