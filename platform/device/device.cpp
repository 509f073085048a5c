/*
 * Answers where saves live, which language to show and what the local time is. detect builds a
 * Device, taking options ahead of the environment, and current() runs it on first use if configure
 * has not filled the shared slot. defaultDataFolder tries XDG_DATA_HOME, HOME, the account's home
 * and the temporary folder, in that order. A second shared value, the fixed UTC offset, steers
 * both localTime and utcOffsetAt; configure and reset leave it alone.
 */
#include "platform/device/device.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/base/log.hpp"

namespace wd::device {

EnvLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

Language languageOfLocale(std::string_view locale) noexcept {
  if (locale.size() < 2) return Language::english;
  const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0])));
  const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])));
  if (a != 'e' || b != 's') return Language::english;
  // "es" must be the whole language code, not the start of a longer one.
  if (locale.size() == 2) return Language::spanish;
  // With "est" c is 't', so the answer is English; "ES-mx" gives '-' and Spanish.
  const char c = locale[2];
  return (c == '_' || c == '-' || c == '.' || c == '@') ? Language::spanish : Language::english;
}

Language languageFromEnvironment(const EnvLookup& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto v = env(name);
    // A variable set to nothing counts as unset, but the first filled one ends the search:
    // LC_ALL=C gives English even with LANG=es_ES.
    if (v && !v->empty()) return languageOfLocale(*v);
  }
  return Language::english;
}

std::optional<Language> parseLanguage(std::string_view code) noexcept {
  if (code == "es") return Language::spanish;
  if (code == "en") return Language::english;
  return std::nullopt;
}

const char* languageCode(Language l) noexcept { return l == Language::spanish ? "es" : "en"; }

AccountHome accountHomeFromPasswordDatabase() {
  return []() -> std::optional<std::filesystem::path> {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system names no size, so a fixed one stands in.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found left null when the account has no entry, so both are tested.
    // pw_dir points into buffer and must be copied into the path before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
      return std::nullopt;
    std::filesystem::path home(found->pw_dir);
    if (!home.is_absolute()) return std::nullopt;
    return home;
  };
}

std::filesystem::path defaultDataFolder(const EnvLookup& env, const AccountHome& accountHome) {
  namespace fs = std::filesystem;
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute())
    return fs::path(*xdg) / "westerndefense";
  std::optional<fs::path> home;
  if (auto h = env("HOME"); h && fs::path(*h).is_absolute()) home = fs::path(*h);
  // Reached too when HOME is set but relative; an empty accountHome function is skipped.
  if (!home && accountHome) home = accountHome();
  if (home) return *home / ".local" / "share" / "westerndefense";
  // No home at all: never the working folder (a source checkout, a system folder).
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec || !temp.is_absolute()) temp = "/tmp";
  // The user id keeps accounts that share the temporary folder apart: user 1000 gets
  // westerndefense-1000.
  const fs::path folder = temp / ("westerndefense-" + std::to_string(getuid()));
  log::warn("device: no home folder (HOME unset, no account entry); saves go to " + folder.string() +
            ", which may not survive a restart: give --data-dir DIR to keep them");
  return folder;
}

std::filesystem::path executablePath() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self;
}

bool ensureFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    log::error("device: cannot create the data folder " + folder.string() + ": " +
               (ec ? ec.message() : std::string("not a folder")));
    return false;
  }
  log::info("device: created the data folder " + folder.string());
  return true;
}

namespace {
std::optional<long>& fixedOffset() {
  static std::optional<long> offset;
  return offset;
}
}  // namespace

std::tm localTime(std::chrono::system_clock::time_point t) noexcept {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm out{};
  // Shifting the seconds and reading them as UTC leaves the system's zone out: with 3600, 23:30
  // UTC becomes 00:30 the next day.
  if (const auto& offset = fixedOffset()) {
    tt += static_cast<std::time_t>(*offset);
    gmtime_r(&tt, &out);
    return out;
  }
  localtime_r(&tt, &out);
  return out;
}

long utcOffsetAt(std::chrono::system_clock::time_point t) noexcept {
  if (const auto& offset = fixedOffset()) return *offset;
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{}, utc{};
  localtime_r(&tt, &local);
  gmtime_r(&tt, &utc);
  // The two calendars are at most a day apart (a year's end between them counts as one day).
  long days = local.tm_yday - utc.tm_yday;
  // At 23:30 UTC on 31 December of a common year, a zone two hours east reads 01:30 on 1 January:
  // tm_yday differs by -364, so days becomes 1 and the sum is (24 + 1 - 23) hours, 7200 seconds.
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  return ((days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min) * 60 + local.tm_sec - utc.tm_sec;
}

void fixUtcOffset(std::optional<long> secondsEast) noexcept { fixedOffset() = secondsEast; }

Device detect(const Options& options, const EnvLookup& env) {
  Device d;
  d.dataFolder = options.dataDir ? *options.dataDir : defaultDataFolder(env);
  d.language = options.language ? *options.language : languageFromEnvironment(env);
  ensureFolder(d.dataFolder);
  return d;
}

namespace {
std::optional<Device>& slot() {
  static std::optional<Device> d;
  return d;
}
}  // namespace

// The reference points into the slot, so it must not be held past reset(); the next call after a
// reset detects again.
const Device& current() {
  auto& d = slot();
  if (!d) d = detect({}, processEnvironment());
  return *d;
}

void configure(Device d) {
  // now() dereferences the clock without a test, so a Device given without one gets the system's.
  if (!d.clock) d.clock = std::make_shared<SystemClock>();
  slot() = std::move(d);
}

void reset() { slot().reset(); }

}  // namespace wd::device
