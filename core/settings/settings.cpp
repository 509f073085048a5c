#include "core/settings/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/base/log.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A settings file is a few hundred bytes; refuse to slurp anything huge.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;
// The file is two levels deep; far deeper nesting is refused before it can cost stack anywhere.
constexpr int kMaxNesting = 16;
// Longest values a key takes: a DNS name, a package identifier, an address, an advert id.
constexpr std::size_t kMaxHostBytes = 253;
constexpr std::size_t kMaxHostLabelBytes = 63;
constexpr std::size_t kMaxPackageIdBytes = 255;
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxTokenBytes = 128;

[[nodiscard]] bool isHostChar(char c) noexcept {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// Letters, digits, '-' and '.', not starting or ending with a dot, no empty labels.
// At most 253 bytes, labels of at most 63.
[[nodiscard]] bool isHostName(std::string_view host) noexcept {
  if (host.empty() || host.size() > kMaxHostBytes || host.front() == '.' || host.back() == '.' ||
      host.find("..") != std::string_view::npos) {
    return false;
  }
  std::size_t label = 0;
  for (const char c : host) {
    if (!isHostChar(c)) return false;
    label = c == '.' ? 0 : label + 1;
    if (label > kMaxHostLabelBytes) return false;
  }
  return true;
}

// Dot-separated identifiers of letters, digits and '_' ("com.example.game").
[[nodiscard]] bool isPackageId(std::string_view id) noexcept {
  if (id.empty() || id.size() > kMaxPackageIdBytes || id.front() == '.' || id.back() == '.' ||
      id.find("..") != std::string_view::npos)
    return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; });
}

[[nodiscard]] bool isPrintableText(std::string_view text) noexcept {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; });
}

[[nodiscard]] bool isPrintableToken(std::string_view text) noexcept {
  return text.size() <= kMaxTokenBytes && isPrintableText(text);
}

// "https://host[:port][/path]" without query or fragment; returns it without trailing '/'.
[[nodiscard]] std::optional<std::string> normaliseHttpsBase(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme) || url.size() > kMaxUrlBytes) return std::nullopt;
  if (!isPrintableText(url) || url.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const auto hostEnd = rest.find_first_of(":/");
  const auto host = rest.substr(0, hostEnd);
  if (!isHostName(host)) return std::nullopt;
  if (hostEnd != std::string_view::npos && rest[hostEnd] == ':') {
    const auto portEnd = rest.find('/', hostEnd);
    const auto port = rest.substr(hostEnd + 1, portEnd == std::string_view::npos ? portEnd : portEnd - hostEnd - 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return std::nullopt;
  }
  return std::string(kScheme) + std::string(rest);
}

struct Key {
  const char* name;
  const char* requirement;  // shown in the log when a value is refused
  // Returns false if the value is unusable; on success stores it.
  std::function<bool(const json&, Settings&)> apply;
  std::function<std::string(const Settings&)> show;
};

std::string quoted(const std::string& text, const char* whenEmpty) {
  if (text.empty()) return std::string("nothing (") + whenEmpty + ")";
  return "\"" + text + "\"";
}

bool applyString(const json& value, std::string& out, bool (*valid)(std::string_view) noexcept) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (!valid(text)) return false;
  out = text;
  return true;
}

const std::array<Key, 5>& keys() {
  static const std::array<Key, 5> table{{
      {"advertGameId", "a non-empty string without spaces",
       [](const json& v, Settings& s) { return applyString(v, s.advertGameId, isPrintableToken); },
       [](const Settings& s) { return quoted(s.advertGameId, "adverts stay off"); }},
      {"advertTestMode", "true or false",
       [](const json& v, Settings& s) {
         if (!v.is_boolean()) return false;
         s.advertTestMode = v.get<bool>();
         return true;
       },
       [](const Settings& s) { return std::string(s.advertTestMode ? "true" : "false"); }},
      {"storeHost", "a host name such as \"play.google.com\"",
       [](const json& v, Settings& s) { return applyString(v, s.storeHost, isHostName); },
       [](const Settings& s) { return quoted(s.storeHost, "no store page"); }},
      {"packageId", "a package identifier such as \"com.example.game\"",
       [](const json& v, Settings& s) { return applyString(v, s.packageId, isPackageId); },
       [](const Settings& s) { return quoted(s.packageId, "the rating prompt opens no store page"); }},
      {"timeServiceUrl", "an https:// address without query, or \"\" for none",
       [](const json& v, Settings& s) {
         if (!v.is_string()) return false;
         // "": no time service set up (the shipped file): no request, and nothing to warn about.
         if (v.get_ref<const std::string&>().empty()) {
           s.timeServiceUrl.clear();
           return true;
         }
         auto base = normaliseHttpsBase(v.get_ref<const std::string&>());
         if (!base) return false;
         s.timeServiceUrl = std::move(*base);
         return true;
       },
       [](const Settings& s) { return quoted(s.timeServiceUrl, "no time requests"); }},
  }};
  return table;
}

// The refused value as the log shows it, cut short and escaped (ASCII only, so no newline or
// control byte of the file reaches the log): a settings line stays one readable line.
std::string shortDump(const json& value) {
  constexpr std::size_t kMaxShown = 60;
  auto text = value.dump(-1, ' ', true, json::error_handler_t::replace);
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
  return text;
}

// A key name of the file as the log shows it: quoted and escaped like a value.
std::string shownKey(const std::string& name) { return shortDump(json(name)); }

// What the parser saw besides the values: the keys given twice ("autoplay.missChance") and
// whether anything was nested deeper than kMaxNesting.
struct ParseFindings {
  std::vector<std::string> duplicates;
  bool tooDeep = false;
};

// Parses with a watch on nesting and on repeated keys (a plain parse lets the last one win
// silently). Objects below the nesting limit are never built.
json parseWatched(const std::string& text, ParseFindings& findings) {
  std::vector<std::vector<std::string>> keysPerObject;  // the keys seen in each open object
  std::vector<std::string> path;                        // the key of each open object
  std::string lastKey;
  auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (depth >= kMaxNesting) {
          findings.tooDeep = true;
          return false;
        }
        if (event == json::parse_event_t::object_start) {
          keysPerObject.emplace_back();
          path.push_back(depth == 0 ? std::string() : lastKey);
        } else {
          // Arrays hold no keys of ours; keep the stacks in step with objects only.
          keysPerObject.emplace_back();
          path.push_back("[]");
        }
        return true;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!keysPerObject.empty()) keysPerObject.pop_back();
        if (!path.empty()) path.pop_back();
        return true;
      case json::parse_event_t::key: {
        lastKey = parsed.is_string() ? parsed.get<std::string>() : std::string();
        if (keysPerObject.empty()) return true;
        auto& seen = keysPerObject.back();
        if (std::find(seen.begin(), seen.end(), lastKey) != seen.end()) {
          std::string dotted;
          for (std::size_t i = 1; i < path.size(); ++i) dotted += path[i] + ".";
          findings.duplicates.push_back(dotted + lastKey);
        } else {
          seen.push_back(lastKey);
        }
        return true;
      }
      case json::parse_event_t::value: return true;
    }
    return true;
  };
  return json::parse(text, callback, /*allow_exceptions=*/false);
}

bool isDuplicate(const ParseFindings& findings, std::string_view dotted) {
  return std::find(findings.duplicates.begin(), findings.duplicates.end(), dotted) != findings.duplicates.end();
}

std::optional<json> readJsonObject(const fs::path& file, const std::string& fallback, ParseFindings& findings) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    log::warn("settings: cannot read " + file.string() + " (" + ec.message() + "); " + fallback);
    return std::nullopt;
  }
  if (size > kMaxSettingsBytes) {
    log::warn("settings: " + file.string() + " is larger than " + std::to_string(kMaxSettingsBytes) + " bytes; " +
              fallback);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::warn("settings: cannot open " + file.string() + "; " + fallback);
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json parsed = parseWatched(text, findings);
  if (findings.tooDeep) {
    log::warn("settings: " + file.string() + " is nested deeper than " + std::to_string(kMaxNesting) + " levels; " +
              fallback);
    return std::nullopt;
  }
  if (parsed.is_discarded()) {
    log::warn("settings: " + file.string() + " is not valid JSON; " + fallback);
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    log::warn("settings: " + file.string() + " does not hold a JSON object; " + fallback);
    return std::nullopt;
  }
  return parsed;
}

// The optional `autoplay` object: {"reactionMin": s, "reactionMax": s, "missChance": 0..1}.
// Missing: the fallbacks, silently (the game itself never reads it). A refused member keeps its
// fallback with a log line; bounds given the wrong way round are both refused.
void applyAutoplay(const json& object, const fs::path& file, const ParseFindings& findings, Settings& settings) {
  const auto found = object.find("autoplay");
  if (found == object.end()) return;
  if (isDuplicate(findings, "autoplay")) {
    log::warn("settings: " + file.string() + ": \"autoplay\" is given more than once; using its fallbacks");
    return;
  }
  AutoplaySettings& a = settings.autoplay;
  if (!found->is_object()) {
    log::warn("settings: " + file.string() + ": \"autoplay\" must be an object, got " + shortDump(*found) +
              "; using its fallbacks");
    return;
  }
  auto number = [&](const char* name, float lo, float hi, float& out) {
    const auto v = found->find(name);
    if (v == found->end()) return;
    if (isDuplicate(findings, std::string("autoplay.") + name)) {
      log::warn("settings: " + file.string() + ": \"autoplay." + name + "\" is given more than once; using " +
                std::to_string(out));
      return;
    }
    if (!v->is_number() || v->get<double>() < lo || v->get<double>() > hi) {
      log::warn("settings: " + file.string() + ": \"autoplay." + name + "\" must be a number from " +
                std::to_string(lo) + " to " + std::to_string(hi) + ", got " + shortDump(*v) + "; using " +
                std::to_string(out));
      return;
    }
    out = v->get<float>();
  };
  AutoplaySettings read = a;
  number("reactionMin", 0.f, 10.f, read.reactionMin);
  number("reactionMax", 0.f, 10.f, read.reactionMax);
  number("missChance", 0.f, 1.f, read.missChance);
  if (read.reactionMin > read.reactionMax) {
    log::warn("settings: " + file.string() + ": \"autoplay.reactionMin\" is above \"autoplay.reactionMax\"; using " +
              std::to_string(a.reactionMin) + " to " + std::to_string(a.reactionMax));
    read.reactionMin = a.reactionMin;
    read.reactionMax = a.reactionMax;
  }
  for (const auto& [name, value] : found->items())
    if (name != "reactionMin" && name != "reactionMax" && name != "missChance")
      log::warn("settings: " + file.string() + ": unknown key " + shownKey("autoplay." + name) + " ignored");
  a = read;
}

// The optional `timeServiceCaFile`: a PEM file of certificates to trust for the time service
// (a self-hosted server, the tests' server). Missing: the system's store, silently.
void applyCaFile(const json& object, const fs::path& file, Settings& settings) {
  const auto found = object.find("timeServiceCaFile");
  if (found == object.end()) return;
  if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
    log::warn("settings: " + file.string() + ": \"timeServiceCaFile\" must be a file name, got " + shortDump(*found) +
              "; trusting the system's certificates");
    return;
  }
  settings.timeServiceCaFile = found->get<std::string>();
}

// The optional `reduceMotion`: true turns the screen's shake and flashes off. Missing: false,
// silently; given twice or not a boolean: a warning and false.
void applyReduceMotion(const json& object, const fs::path& file, const ParseFindings& findings, Settings& settings) {
  const auto found = object.find("reduceMotion");
  if (found == object.end()) return;
  if (isDuplicate(findings, "reduceMotion")) {
    log::warn("settings: " + file.string() + ": \"reduceMotion\" is given more than once; using false");
    return;
  }
  if (!found->is_boolean()) {
    log::warn("settings: " + file.string() + ": \"reduceMotion\" must be true or false, got " + shortDump(*found) +
              "; using false");
    return;
  }
  settings.reduceMotion = found->get<bool>();
}

// The optional `keepRecordings`: how many of its last runs' recordings a window keeps, 0 to 20.
// Missing: the fallback, silently.
void applyKeepRecordings(const json& object, const fs::path& file, Settings& settings) {
  const auto found = object.find("keepRecordings");
  if (found == object.end()) return;
  if (!found->is_number_integer() || found->get<long long>() < 0 || found->get<long long>() > kMaxKeptRecordings) {
    log::warn("settings: " + file.string() + ": \"keepRecordings\" must be a whole number from 0 to " +
              std::to_string(kMaxKeptRecordings) + ", got " + shortDump(*found) + "; using " +
              std::to_string(settings.keepRecordings));
    return;
  }
  settings.keepRecordings = found->get<int>();
}

// Applies every key of the file; a missing or refused one keeps its fallback, with a log line.
void applyFile(const json& object, const fs::path& file, const ParseFindings& findings, Settings& settings) {
  for (const auto& key : keys()) {
    const auto found = object.find(key.name);
    if (found == object.end()) {
      log::warn("settings: " + file.string() + " has no \"" + key.name + "\"; using " + key.show(settings));
      continue;
    }
    // Which of two values was meant cannot be told: neither is used.
    if (isDuplicate(findings, key.name)) {
      log::warn("settings: " + file.string() + ": \"" + key.name + "\" is given more than once; using " +
                key.show(settings));
      continue;
    }
    if (!key.apply(*found, settings)) {
      log::warn("settings: " + file.string() + ": \"" + key.name + "\" must be " + key.requirement + ", got " +
                shortDump(*found) + "; using " + key.show(settings));
    }
  }
  for (const auto& item : object.items()) {
    const std::string& name = item.key();  // a plain reference: lambdas may capture it
    const bool known = name == "autoplay" || name == "timeServiceCaFile" || name == "reduceMotion" ||
                       name == "keepRecordings" ||
                       std::any_of(keys().begin(), keys().end(), [&](const Key& k) { return name == k.name; });
    if (!known) log::warn("settings: " + file.string() + ": unknown key " + shownKey(name) + " ignored");
  }
  applyAutoplay(object, file, findings, settings);
  applyCaFile(object, file, settings);
  applyReduceMotion(object, file, findings, settings);
  applyKeepRecordings(object, file, settings);
}

std::optional<Settings>& current() {
  static std::optional<Settings> settings;
  return settings;
}

}  // namespace

Settings loadSettings(const fs::path& file) {
  Settings settings;
  try {
    ParseFindings findings;
    if (auto object = readJsonObject(file, "every setting keeps its fallback", findings))
      applyFile(*object, file, findings, settings);
  } catch (const std::exception& e) {
    // Only allocation can get here; keep whatever was applied so far.
    log::error(std::string("settings: unexpected failure (") + e.what() + "); some fallbacks kept");
  }
  return settings;
}

const Settings& currentSettings() {
  if (!current()) current() = loadSettings(fs::path("assets") / kSettingsFile);
  return *current();
}

void setCurrentSettings(Settings settings) { current() = std::move(settings); }

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> storePageUrl(const Settings& settings) {
  if (settings.packageId.empty()) return std::nullopt;
  // Settings set in code skip the file's checks: a host that is not a plain name could move
  // the page elsewhere ("evil.example/x?", "user@host"), so it opens nothing.
  if (!isHostName(settings.storeHost)) return std::nullopt;
  return "https://" + settings.storeHost + "/store/apps/details?id=" + percentEncode(settings.packageId);
}

std::optional<std::string> httpsBaseAddress(std::string_view url) { return normaliseHttpsBase(url); }

std::optional<std::string> timeServiceRequestUrl(const Settings& settings) {
  if (settings.timeServiceUrl.empty()) return std::nullopt;
  return settings.timeServiceUrl + "/TimerForGames.php";
}

}  // namespace wd
