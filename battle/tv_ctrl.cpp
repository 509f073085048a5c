/*
 * Passes the TV's `verAnuncio` operation on as an `anuncioVisto` post.
 */
#include "battle/tv_ctrl.hpp"

#include "core/bus/notifications.hpp"
#include "battle/scene_util.hpp"

namespace wd {

void TvCtrl::verAnuncio() { battle::post(*this, notify::anuncioVisto); }

}  // namespace wd
