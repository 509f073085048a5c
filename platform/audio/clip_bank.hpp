#pragma once
// Makes the game's sounds by name on first use and keeps them.
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/clip.hpp"

namespace wd::audio {

class ClipBank {
 public:
  // Never null: an unknown name logs one warning and gets a short silent clip.
  [[nodiscard]] ClipPtr get(std::string_view name);

  // Makes every known clip now (a loading screen), so no frame pays for it later.
  void preloadAll();

  [[nodiscard]] static bool known(std::string_view name) noexcept;
  [[nodiscard]] static std::vector<std::string_view> names(ClipKind kind);

  // Clips made so far, the silent stand-ins included.
  [[nodiscard]] std::size_t cachedCount() const;

  // Length of the silent stand-in for an unknown name.
  static constexpr double kMissingSeconds = 0.05;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, ClipPtr> cache_;
};

// Makes one known clip fresh, bypassing any cache; null for an unknown name.
[[nodiscard]] ClipPtr synthesize(std::string_view name);

}  // namespace wd::audio
