#pragma once
// The game's four external settings: the video-advert service (game identifier, test flag),
// the store page opened by the rating prompt (host and package identifier) and the time
// service's address. Their values live in one JSON file, settings.json in the game's data
// folder, read once at start-up. A key that is missing, of the wrong type or unusable gets one log line naming it
// and its fallback; the other keys are unaffected. The fallbacks below carry no identifier of
// the game: without the file the adverts, the store page and the time service stay off.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wd {

// How the self-playing mode plays: reaction time from an enemy showing to the tap, drawn
// between the two bounds (seconds), and the share of taps that slip off the zone. Optional in
// the file (the `autoplay` object); these are its fallbacks.
struct AutoplaySettings {
  float reactionMin = 0.25f;
  float reactionMax = 0.6f;
  float missChance = 0.08f;

  bool operator==(const AutoplaySettings&) const = default;
};

struct Settings {
  std::string advertGameId;    // empty: the advert service is not started
  bool advertTestMode = true;  // test adverts unless the file says otherwise
  std::string storeHost = "play.google.com";
  std::string packageId;          // empty: the rating prompt opens no store page
  std::string timeServiceUrl;     // "https://host[:port][/path]" without a trailing '/'; empty: no request
  std::string timeServiceCaFile;  // PEM certificates trusted for the time service instead of the system's
  AutoplaySettings autoplay;      // only the self-playing mode reads it
  bool reduceMotion = false;      // true: no screen shake and no flashes (optional in the file)
  // How many recordings of its last runs a window or the web page keeps (docs/replay.md); 0: none.
  int keepRecordings = 3;

  bool operator==(const Settings&) const = default;
};

// The file's name inside the data folder; the game loads it from there at start-up
// (setCurrentSettings), so --assets carries it along.
inline constexpr const char* kSettingsFile = "settings.json";
inline constexpr int kMaxKeptRecordings = 20;

// Reads `file`; never throws. A file that is missing, unreadable, too large or not a JSON
// object gives one log line and every fallback.
[[nodiscard]] Settings loadSettings(const std::filesystem::path& file);

// The settings the game runs with: what setCurrentSettings gave, else (tests run from the source
// folder) assets/settings.json under the working folder, loaded on the first call.
[[nodiscard]] const Settings& currentSettings();
// Replaces them (tests, tools); the next currentSettings() returns `settings`.
void setCurrentSettings(Settings settings);

// "https://<storeHost>/store/apps/details?id=<packageId>" with the identifier percent-encoded;
// nothing without a package identifier or when the host is not a plain host name.
[[nodiscard]] std::optional<std::string> storePageUrl(const Settings& settings);
// Every byte but letters, digits and "-._~" as %XX (upper-case hex), for a URL query value.
[[nodiscard]] std::string percentEncode(std::string_view text);
// "https://host[:port][/path]" as the time service's address wants it (trailing '/' removed);
// nothing for any other scheme, a query, a fragment or a bad host or port.
[[nodiscard]] std::optional<std::string> httpsBaseAddress(std::string_view url);
// "<timeServiceUrl>/TimerForGames.php", or nothing without an address.
[[nodiscard]] std::optional<std::string> timeServiceRequestUrl(const Settings& settings);

}  // namespace wd
