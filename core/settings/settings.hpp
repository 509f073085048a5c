#pragma once
// The game's four external settings: the video-advert service (game id, test flag), the store
// page opened by the rating prompt (host, package id) and the time service's address.
// They are read from one JSON file, optionally with a second file whose keys win. Any key
// that is missing, of the wrong type or unusable gets one log line naming it and keeps its
// default; the other keys are unaffected.
#include <filesystem>
#include <optional>
#include <string>

namespace wd {

struct Settings {
  std::string advertGameId = "4101337";
  bool advertTestMode = true;
  std::string storeHost = "play.google.com";
  std::string packageId = "com.westerndefense.game";
  std::string timeServiceUrl = "https://time.westerndefense.example";  // https base, no trailing '/'

  bool operator==(const Settings&) const = default;
};

// Default location, relative to the folder the game's assets are loaded from.
inline constexpr const char* kSettingsFile = "assets/settings.json";

[[nodiscard]] Settings loadSettings(const std::filesystem::path& file);
// `overrideFile` holds any subset of the keys; a key it lacks keeps the value from `file`.
[[nodiscard]] Settings loadSettings(const std::filesystem::path& file,
                                    const std::optional<std::filesystem::path>& overrideFile);

// "https://<storeHost>/store/apps/details?id=<packageId>"
[[nodiscard]] std::string storePageUrl(const Settings& settings);
// "<timeServiceUrl>/TimerForGames.php"
[[nodiscard]] std::string timeServiceRequestUrl(const Settings& settings);

}  // namespace wd
