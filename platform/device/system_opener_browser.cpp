#include <emscripten.h>

#include "platform/device/system_opener.hpp"

namespace wd::device {
namespace {

// A new tab that cannot reach back into the game's page; 0 when the browser threw.
// The JavaScript of EM_JS and EM_ASM stays as written (a C++ formatter would break it).
// clang-format off
EM_JS(int, wd_open_tab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

bool openWithSystem(const std::string& url, std::string& error) {
  if (wd_open_tab(url.c_str()) != 0) return true;
  error = "the browser refused to open a new tab";
  return false;
}

}  // namespace wd::device
