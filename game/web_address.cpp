#include "game/web_address.hpp"

#include <string>

#include "battle/game_ctrl.hpp"
#include "platform/device/web_address.hpp"

namespace wd {

void installWebAddressOpener(bool window) {
  GameCtrl::openWebAddress = [window](const std::string& url) { device::openWebAddress(url, window); };
}

}  // namespace wd
