/*
 * Connects the battle's static web address hook to the device for as long as a WebAddressOpener
 * lives.
 */
#include "game/web_address.hpp"

#include <string>

#include "battle/game_ctrl.hpp"
#include "platform/device/web_address.hpp"

namespace wd {

WebAddressOpener::WebAddressOpener(bool window) {
  // `window` is captured by value, so the hook holds no reference to this object.
  GameCtrl::openWebAddress = [window](const std::string& url) { device::openWebAddress(url, window); };
}

WebAddressOpener::~WebAddressOpener() { GameCtrl::openWebAddress = nullptr; }

}  // namespace wd
