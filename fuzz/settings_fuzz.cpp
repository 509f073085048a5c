// The settings file: any bytes give settings (never a crash or a throw), and what comes out
// obeys the rules the rest of the game relies on: a time service address is https:// or none,
// a store page, if any, is an https:// address of the store's host.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings/settings.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wd::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = wd::fuzz::scratch() / "settings.json";
  wd::fuzz::writeFile(file, data, size);
  const wd::Settings s = wd::loadSettings(file);
  if (!s.timeServiceUrl.empty() && !s.timeServiceUrl.starts_with("https://"))
    wd::fuzz::broken("settings_fuzz", "a time service address that is not https://");
  if (const auto url = wd::timeServiceRequestUrl(s); url && !url->ends_with("/TimerForGames.php"))
    wd::fuzz::broken("settings_fuzz", "a time request of another path");
  if (const auto page = wd::storePageUrl(s); page && !page->starts_with("https://" + s.storeHost + "/"))
    wd::fuzz::broken("settings_fuzz", "a store page elsewhere than the store's host");
  if (s.autoplay.reactionMin > s.autoplay.reactionMax || s.autoplay.missChance < 0 || s.autoplay.missChance > 1)
    wd::fuzz::broken("settings_fuzz", "autoplay values out of their ranges");
  // The address rules on their own, on the raw bytes.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto base = wd::httpsBaseAddress(text); base && (!base->starts_with("https://") || base->ends_with("/")))
    wd::fuzz::broken("settings_fuzz", "an address normalised to something else");
  return 0;
}
