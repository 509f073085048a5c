#pragma once
// What the game asks of the phone it runs on: the private data folder where the saves live,
// the device language and the clock. The executable configures it once from its options and
// the environment; tests configure it with a scratch folder, a language and a fixed clock.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wd::device {

enum class Language { spanish, english };

// Reads one environment variable; empty optional when unset. Injected so tests need no setenv.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
[[nodiscard]] EnvLookup processEnvironment();

// "es", "es_ES.UTF-8", "es-MX" -> Spanish; anything else (en_GB, C, POSIX, empty) -> English.
[[nodiscard]] Language languageOfLocale(std::string_view locale) noexcept;
// The first set one of LC_ALL, LC_MESSAGES, LANG decides (the POSIX order of precedence).
[[nodiscard]] Language languageFromEnvironment(const EnvLookup& env);
// "es" / "en" as the command line writes them; nullopt for anything else.
[[nodiscard]] std::optional<Language> parseLanguage(std::string_view code) noexcept;
[[nodiscard]] const char* languageCode(Language l) noexcept;

// The home folder of the account the game runs as, from the password database (HOME can be
// unset: cron, systemd units, `env -i`). Injected so tests need no account.
using AccountHome = std::function<std::optional<std::filesystem::path>()>;
[[nodiscard]] AccountHome accountHomeFromPasswordDatabase();

// $XDG_DATA_HOME/westerndefense when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/westerndefense (HOME absolute, else the account's home). Never relative to
// the working folder: without any home the saves go to a per-user temporary folder, with a warning.
[[nodiscard]] std::filesystem::path defaultDataFolder(
    const EnvLookup& env, const AccountHome& accountHome = accountHomeFromPasswordDatabase());

// The running program's own file (/proc/self/exe, links resolved); empty when it cannot be read.
[[nodiscard]] std::filesystem::path executablePath();
// Creates the folder (and its parents) if missing. False, with a log line, when it cannot be made.
bool ensureFolder(const std::filesystem::path& folder);

// The device clock. The game reads wall-clock time only through this, so tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual std::chrono::system_clock::time_point now() const = 0;
};
class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::chrono::system_clock::time_point t) : t_(t) {}
  [[nodiscard]] std::chrono::system_clock::time_point now() const override { return t_; }
  void set(std::chrono::system_clock::time_point t) noexcept { t_ = t; }
  void advance(std::chrono::system_clock::duration d) noexcept { t_ += d; }

 private:
  std::chrono::system_clock::time_point t_;
};
// Local calendar time of a clock reading (the phone shows local dates).
[[nodiscard]] std::tm localTime(std::chrono::system_clock::time_point t) noexcept;
// The local time zone's offset from UTC at `t`, seconds east (the recording of a game notes it).
[[nodiscard]] long utcOffsetAt(std::chrono::system_clock::time_point t) noexcept;
// From now on local time is UTC plus this offset, whatever the system's zone says (a replayed
// game keeps the zone it was recorded in); nullopt: the system's zone again.
void fixUtcOffset(std::optional<long> secondsEast) noexcept;

struct Options {
  std::optional<std::filesystem::path> dataDir;  // --data-dir
  std::optional<Language> language;              // --lang
};

struct Device {
  std::filesystem::path dataFolder;
  Language language = Language::english;
  std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
};

// Works out the device from the options first, then the environment; creates the data folder.
[[nodiscard]] Device detect(const Options& options, const EnvLookup& env);

// The device the game runs on. Until configure() is called: detected from the environment
// alone (data folder created on first use).
[[nodiscard]] const Device& current();
void configure(Device d);
// Forgets the configured device (tests).
void reset();

[[nodiscard]] inline const std::filesystem::path& dataFolder() { return current().dataFolder; }
[[nodiscard]] inline Language language() { return current().language; }
[[nodiscard]] inline std::chrono::system_clock::time_point now() { return current().clock->now(); }

}  // namespace wd::device
