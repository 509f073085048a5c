#pragma once
// Pins the process's local time zone for one test: Madrid's rule (central European time,
// summer time from the last Sunday of March to the last Sunday of October), written as a POSIX
// rule so that it needs no time zone database on the machine. The previous TZ comes back at
// the end. The game reads local time through localtime_r, which follows TZ.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace wd::test {

inline constexpr const char* kMadridZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class PinnedZone {
 public:
  explicit PinnedZone(const char* zone = kMadridZone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~PinnedZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  PinnedZone(const PinnedZone&) = delete;
  PinnedZone& operator=(const PinnedZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace wd::test
