#include "platform/device/device.hpp"

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/base/log.hpp"

namespace wd::device {

EnvLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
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
  const char c = locale[2];
  return (c == '_' || c == '-' || c == '.' || c == '@') ? Language::spanish : Language::english;
}

Language languageFromEnvironment(const EnvLookup& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto v = env(name);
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

std::filesystem::path defaultDataFolder(const EnvLookup& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "westerndefense";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "westerndefense";
  log::warn("device: neither XDG_DATA_HOME nor HOME is set; saves go to ./westerndefense-data");
  return std::filesystem::path("westerndefense-data");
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

std::tm localTime(std::chrono::system_clock::time_point t) noexcept {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm out{};
  localtime_r(&tt, &out);
  return out;
}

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

const Device& current() {
  auto& d = slot();
  if (!d) d = detect({}, processEnvironment());
  return *d;
}

void configure(Device d) {
  if (!d.clock) d.clock = std::make_shared<SystemClock>();
  slot() = std::move(d);
}

void reset() { slot().reset(); }

}  // namespace wd::device
