#pragma once
// The rating prompt's store page: the battle asks, the device opens it (platform/device).

namespace wd {

// Makes GameCtrl::openWebAddress use device::openWebAddress(url, window).
void installWebAddressOpener(bool window);

}  // namespace wd
