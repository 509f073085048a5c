#pragma once
// The rating prompt's store page: the battle asks, the device opens it (platform/device).

namespace wd {

// While it lives, GameCtrl::openWebAddress uses device::openWebAddress(url, window).
class WebAddressOpener {
 public:
  explicit WebAddressOpener(bool window);
  ~WebAddressOpener();
  WebAddressOpener(const WebAddressOpener&) = delete;
  WebAddressOpener& operator=(const WebAddressOpener&) = delete;
};

}  // namespace wd
