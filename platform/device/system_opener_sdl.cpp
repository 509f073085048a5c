/*
 * Passes the address to SDL_OpenURL, where zero means success, and otherwise reports SDL's error
 * text.
 */
#include <SDL.h>

#include "platform/device/system_opener.hpp"

namespace wd::device {

bool openWithSystem(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace wd::device
