#pragma once
// Opening a web address on the phone (a store page, a site): the window build hands it to the
// system's browser or store; headless runs only log it.
#include <string_view>

namespace wd::device {

// True for an address the game hands to the system: "https://" followed by a host, no
// spaces, control characters or quotes anywhere (the system's opener may pass it to a shell
// or a command line).
[[nodiscard]] bool isOpenableWebAddress(std::string_view url) noexcept;

// Opens `url` if it is openable: with the system's browser when `window`, else one log line.
// Refused and failed addresses are logged; returns whether the address was handed on.
bool openWebAddress(std::string_view url, bool window);

}  // namespace wd::device
