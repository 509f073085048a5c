#pragma once
// Makes the game's sounds by name and keeps them.
//
// How a clip's samples are made is the bank's mode, chosen once by the application:
// - now (the default): on the first ask, before get returns, so tools and tests hear what they
//   ask for;
// - ahead: on a worker thread, every clip in turn, the ones already asked for first; get never
//   waits, and a clip asked for before its samples are made plays silently until they arrive
//   (a window: no frame stalls for a music track's synthesis);
// - sliced: a piece at a time, by makeSome, which the frame loop calls with a time budget (a
//   build without threads of its own): the asked-for clips first, effects before music, then
//   every other clip in turn, as the worker does; a clip asked for before its samples are made
//   plays silently until they arrive, as in the ahead mode;
// - lengths only: never; a silent output needs each clip's length and nothing else.
// The length is the recipe's own (recipe.hpp; the game hands the bank its catalogue), so a
// source plays for exactly as long whatever the mode.
#include <atomic>
#include <cstddef>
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
  enum class Making { now, ahead, sliced, lengthsOnly };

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

  // The sliced mode's making, from one thread: pieces of clips until `budgetSeconds` are spent,
  // at least one piece if any is left. A piece is an effect (a few milliseconds at most), one
  // note of a music track, or a span of a track's finishing passes. True once every known clip
  // is made; the other modes leave nothing to it and return true.
  bool makeSome(double budgetSeconds);

  [[nodiscard]] static bool known(std::string_view name) noexcept;
  [[nodiscard]] static std::vector<std::string_view> names(ClipKind kind);

  // Clips handed out or made so far, the silent stand-ins included.
  [[nodiscard]] std::size_t cachedCount() const;
  // Of those, the ones whose samples are made.
  [[nodiscard]] std::size_t readyCount() const;

  // Length of the silent stand-in for an unknown name.
  static constexpr double kMissingSeconds = 0.05;

 private:
  class Job;  // a clip being made in the sliced mode
  struct Entry {
    std::shared_ptr<Clip> clip;
    bool asked = false;        // wanted by the game already: the worker makes it next
    std::shared_ptr<Job> job;  // the sliced mode's pieces made so far (kept when another clip goes first)
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // The worker: every clip in turn, the asked-for ones first, until all are made or it is stopped.
  void work();
  // The sliced mode's next clip (under the lock); null once every clip is made.
  Entry* nextSlice();

  mutable std::mutex mutex_;
  std::condition_variable done_;  // preloadAll in the ahead mode: the worker has finished
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> cache_;
  Making making_ = Making::now;
  bool workerDone_ = false;
  std::size_t nextInTurn_ = 0;  // the sliced mode's turn through the catalogue, after the asked-for clips
  bool allMade_ = false;        // the sliced mode's making is over
  // (std::thread and a flag, not std::jthread, which the web toolchain's libc++ 13 lacks)
  std::atomic<bool> stop_{false};
  std::thread worker_;  // last: stopped and joined before the rest goes
};

// Makes one known clip fresh, bypassing any cache; null for an unknown name.
[[nodiscard]] ClipPtr synthesize(std::string_view name);
// The length of a known clip in frames, without making it; 0 for an unknown name.
[[nodiscard]] std::size_t lengthOf(std::string_view name) noexcept;

}  // namespace wd::audio
