#pragma once
// Makes the game's sounds by name and keeps them.
//
// How a clip's samples are made is the bank's mode, chosen once by the application:
// - now (the default): on the first ask, before get returns, so tools and tests hear what they
//   ask for;
// - ahead: on a worker thread, every clip in turn, the ones already asked for first; get never
//   waits, and a clip asked for before its samples are made plays silently until they arrive
//   (a window: no frame stalls for a music track's synthesis);
// - lengths only: never; a silent output needs each clip's length and nothing else.
// The length is the recipe's own (recipes.hpp), so a source plays for exactly as long whatever
// the mode.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/clip.hpp"

namespace wd::audio {

class ClipBank {
 public:
  enum class Making { now, ahead, lengthsOnly };

  ClipBank() = default;
  ~ClipBank();  // stops the worker (after the clip it is making)
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  // Call before the first get; `ahead` starts the worker thread.
  void setMaking(Making making);
  [[nodiscard]] Making making() const;

  // Never null: an unknown name logs one warning and gets a short silent clip.
  [[nodiscard]] ClipPtr get(std::string_view name);

  // Makes every known clip now (a loading screen), so no frame pays for it later; in the ahead
  // mode, waits for the worker to finish.
  void preloadAll();

  [[nodiscard]] static bool known(std::string_view name) noexcept;
  [[nodiscard]] static std::vector<std::string_view> names(ClipKind kind);

  // Clips handed out or made so far, the silent stand-ins included.
  [[nodiscard]] std::size_t cachedCount() const;
  // Of those, the ones whose samples are made.
  [[nodiscard]] std::size_t readyCount() const;

  // Length of the silent stand-in for an unknown name.
  static constexpr double kMissingSeconds = 0.05;

 private:
  struct Entry {
    std::shared_ptr<Clip> clip;
    bool asked = false;  // wanted by the game already: the worker makes it next
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // The worker: every clip in turn, the asked-for ones first, until all are made or it is stopped.
  void work();

  mutable std::mutex mutex_;
  std::condition_variable done_;  // preloadAll in the ahead mode: the worker has finished
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> cache_;
  Making making_ = Making::now;
  bool workerDone_ = false;
  // (std::thread and a flag, not std::jthread, which the web toolchain's libc++ 13 lacks)
  std::atomic<bool> stop_{false};
  std::thread worker_;  // last: stopped and joined before the rest goes
};

// Makes one known clip fresh, bypassing any cache; null for an unknown name.
[[nodiscard]] ClipPtr synthesize(std::string_view name);
// The length of a known clip in frames, without making it; 0 for an unknown name.
[[nodiscard]] std::size_t lengthOf(std::string_view name) noexcept;

}  // namespace wd::audio
