/*
 * Filters an address, then either opens it or only logs it. The filter runs before the window
 * test, so headless runs refuse the same addresses as window runs.
 */
#include "platform/device/web_address.hpp"

#include <algorithm>
#include <string>

#include "platform/base/log.hpp"
#include "platform/device/system_opener.hpp"

namespace wd::device {

bool isOpenableWebAddress(std::string_view url) noexcept {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
  const char first = url[kScheme.size()];
  // None of these can begin a host name; a third slash would mean that the host is empty.
  if (first == '/' || first == '.' || first == '-') return false;
  return std::all_of(url.begin(), url.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // Keeps printable ASCII without the space, so a host with accented letters passes only in its
    // encoded ASCII form.
    return c > 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '`' && c != '\\' && c != '<' && c != '>';
  });
}

bool openWebAddress(std::string_view url, bool window) {
  const std::string text(url);
  if (!isOpenableWebAddress(url)) {
    log::warn("web address refused (only plain https addresses are opened): " + text.substr(0, 200));
    return false;
  }
  if (!window) {
    log::info("headless: would open " + text);
    return true;
  }
  if (std::string error; !openWithSystem(text, error)) {
    log::warn("could not open " + text + ": " + error);
    return false;
  }
  log::info("opened " + text);
  return true;
}

}  // namespace wd::device
