// The words of a command line read as numbers, JSON values and paths: shared by every group.
#include "platform/console/builtin_commands.hpp"

#include <cmath>
#include <cstdint>

#include "platform/engine/world.hpp"

namespace wd::console::builtin {

Reply needArgs(const CommandLine& cl, size_t min, size_t max, const char* usage) {
  if (cl.size() < min || cl.size() > max) return Reply::failure(std::string("usage: ") + usage);
  return Reply::success();
}

std::optional<double> number(const std::string& s) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<int> integer(const std::string& s) {
  try {
    size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<nlohmann::json> parseJsonArg(const std::string& text, std::string& error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    // A bare word is taken as a string, so `set X UiText text Hola` works.
    if (!text.empty() && text.find_first_of("{}[]\",:") == std::string::npos) return nlohmann::json(text);
    error = "not a JSON value: " + text;
    return std::nullopt;
  }
}

nlohmann::json pathOrNull(const GameObject* o) { return o ? nlohmann::json(objectPath(o)) : nlohmann::json(nullptr); }

}  // namespace wd::console::builtin
