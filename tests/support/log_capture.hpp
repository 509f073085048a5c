/*
 * From construction to destruction, log lines go through a static sink into one shared list with
 * their levels. The list outlives the object and is emptied when the next one is made, so two must
 * not overlap.
 */
#pragma once
// Collects log lines while a test runs.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/log.hpp"

namespace wd::gfx::test {

class LogCapture {
 public:
  LogCapture() {
    entries().clear();
    log::setSink(&LogCapture::sink);
  }
  ~LogCapture() { log::setSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.push_back(e.second);
    return out;
  }
  [[nodiscard]] static std::string first() { return entries().empty() ? std::string() : entries().front().second; }
  // Includes the given level and those ordered above it.
  [[nodiscard]] int count(log::Level atLeast) const {
    int n = 0;
    for (const auto& e : entries())
      if (e.first >= atLeast) ++n;
    return n;
  }

 private:
  // Static because the sink is a plain function with no object to write to.
  static std::vector<std::pair<log::Level, std::string>>& entries() {
    static std::vector<std::pair<log::Level, std::string>> all;
    return all;
  }
  static void sink(log::Level level, std::string_view line) { entries().emplace_back(level, std::string(line)); }
};

}  // namespace wd::gfx::test
