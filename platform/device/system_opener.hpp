#pragma once
// Hands a checked address to whatever opens addresses here: SDL on the desktop
// (system_opener_sdl.cpp), a new browser tab in the web build (system_opener_browser.cpp).
#include <string>

namespace wd::device {

// False with `error` set when it could not be handed on.
bool openWithSystem(const std::string& url, std::string& error);

}  // namespace wd::device
