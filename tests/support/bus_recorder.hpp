#pragma once
// Records every notification posted on the bus, in order, for the battle component tests.
#include <algorithm>
#include <string>
#include <vector>

#include "core/bus/notification_center.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"

namespace wd::test {

class BusRecorder {
 public:
  BusRecorder() {
    NotificationCenter::defaultCenter.reset();
    g_postTrace = [this](Name n, const Component*) { posts.push_back(n.str()); };
  }
  ~BusRecorder() { g_postTrace = nullptr; }
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  [[nodiscard]] int count(const std::string& name) const {
    return static_cast<int>(std::count(posts.begin(), posts.end(), name));
  }
  // The posts of the given names only, in order (the others filtered out).
  [[nodiscard]] std::vector<std::string> only(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (auto& p : posts)
      if (std::find(names.begin(), names.end(), p) != names.end()) out.push_back(p);
    return out;
  }
  void clear() { posts.clear(); }

  std::vector<std::string> posts;
};

}  // namespace wd::test
