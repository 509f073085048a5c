/*
 * Keeps the list of files whose last save failed, with the latest reason, for readers on any
 * thread. failed() adds a file and written() removes it; both work under the mutex in State, while
 * two atomics beside it let the common questions be answered without locking. A reader polls
 * changes() and calls current() when the number has moved.
 */
#include "platform/base/save_status.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/log.hpp"

namespace wd::save_status {
namespace {

struct State {
  std::mutex mutex;
  std::vector<std::string> failing;  // the files whose last save failed (two at most in the game)
  std::string why;
};

State& state() {
  static State s;
  return s;
}

std::atomic<bool> g_anyFailing{false};
std::atomic<std::uint64_t> g_changes{0};

}  // namespace

void failed(std::string_view what, std::string_view why) noexcept {
  try {
    State& s = state();
    bool first = false;
    {
      std::lock_guard lock(s.mutex);
      // Read before the insertion below: an empty list here means a new run of failures begins,
      // which decides between the error line and the debug line.
      first = s.failing.empty();
      if (std::find(s.failing.begin(), s.failing.end(), what) == s.failing.end()) s.failing.emplace_back(what);
      s.why = why;
      g_anyFailing.store(true);
      g_changes.fetch_add(1);
    }
    const std::string line = "save: cannot write " + std::string(what) + ": " + std::string(why);
    if (first) log::error(line + "; the player is told the progress is not stored, and every later save tries again");
    else log::debug(line);
  } catch (...) {
    // only the log line's allocation can throw; the state is set before it
  }
}

void written(std::string_view what) noexcept {
  if (!g_anyFailing.load()) return;
  try {
    State& s = state();
    bool recovered = false;
    {
      std::lock_guard lock(s.mutex);
      const auto it = std::find(s.failing.begin(), s.failing.end(), what);
      if (it == s.failing.end()) return;
      s.failing.erase(it);
      recovered = s.failing.empty();
      // With two files failing, the first one written again only shortens the list. The reason is
      // cleared and the counter moves when the second follows.
      if (recovered) {
        s.why.clear();
        g_anyFailing.store(false);
        g_changes.fetch_add(1);
      }
    }
    if (recovered) log::info("save: " + std::string(what) + " written again; saving works again");
  } catch (...) {
  }
}

Status current() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return Status{!s.failing.empty(), s.why};
}

std::uint64_t changes() noexcept { return g_changes.load(); }

void resetForTests() noexcept {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.failing.empty()) g_changes.fetch_add(1);
  s.failing.clear();
  s.why.clear();
  g_anyFailing.store(false);
}

}  // namespace wd::save_status
