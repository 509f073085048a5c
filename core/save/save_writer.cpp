#include "core/save/save_writer.hpp"

#include <algorithm>
#include <atomic>

#include "core/save/save_file.hpp"
#include "platform/base/log.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

std::atomic<SaveWriter*> g_writer{nullptr};

// Saves that failed, the newest bytes of each file: written again with the next save of any
// file. Two entries at most in the game (its two save files).
struct Failed {
  fs::path target;
  std::vector<std::uint8_t> bytes;
};
std::mutex g_failedMutex;
std::vector<Failed> g_failed;

void rememberFailure(const fs::path& target, std::vector<std::uint8_t> bytes) noexcept {
  // A copy that may not write (another one holds the folder) has nothing to try again.
  if (!writesRefusedBecause().empty()) return;
  try {
    std::lock_guard lock(g_failedMutex);
    for (Failed& f : g_failed)
      if (f.target == target) {
        f.bytes = std::move(bytes);
        return;
      }
    g_failed.push_back({target, std::move(bytes)});
  } catch (const std::exception&) {
    // out of memory: this save is not tried again, the next one of the file still is
  }
}

void forgetFailure(const fs::path& target) noexcept {
  std::lock_guard lock(g_failedMutex);
  std::erase_if(g_failed, [&](const Failed& f) { return f.target == target; });
}

// Takes the failed saves to write again now: every file but `target`, whose new save
// supersedes its failed one.
std::vector<Failed> takeRetries(const fs::path& target) noexcept {
  std::vector<Failed> out;
  std::lock_guard lock(g_failedMutex);
  if (g_failed.empty()) return out;
  for (Failed& f : g_failed)
    if (f.target != target) out.push_back(std::move(f));
  g_failed.clear();
  return out;
}

// Writes one save now; a failure is kept to be tried again.
bool writeNow(const fs::path& target, std::vector<std::uint8_t>& bytes) noexcept {
  const bool ok = writeFileAtomic(target, bytes);
  if (ok) forgetFailure(target);
  else rememberFailure(target, std::move(bytes));
  return ok;
}

}  // namespace

SaveWriter::SaveWriter() {
  SaveWriter* expected = nullptr;
  if (!g_writer.compare_exchange_strong(expected, this)) {
    log::error("save: a second save writer was installed; saves stay on the first");
    return;
  }
  worker_ = std::thread([this] { work(); });
}

SaveWriter::~SaveWriter() {
  // A writer refused at construction has no thread to join and must leave the installed one in
  // place.
  if (g_writer.load() != this) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();  // after the jobs still waiting
  g_writer.store(nullptr);
}

void SaveWriter::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    const bool ok = writeNow(job.target, job.bytes);
    lock.lock();
    busy_ = false;
    if (!job.retry) allWritten_ = allWritten_ && ok;
    changed_.notify_all();
  }
}

bool writeSaveFile(const std::filesystem::path& target, std::vector<std::uint8_t> bytes) noexcept {
  std::vector<Failed> retries = takeRetries(target);
  SaveWriter* writer = g_writer.load();
  if (!writer) {
    const bool ok = writeNow(target, bytes);
    for (Failed& r : retries) (void)writeNow(r.target, r.bytes);
    return ok;
  }
  try {
    {
      std::lock_guard lock(writer->mutex_);
      writer->jobs_.push_back({target, std::move(bytes)});
      for (Failed& r : retries) writer->jobs_.push_back({std::move(r.target), std::move(r.bytes), true});
    }
    writer->changed_.notify_all();
    return true;
  } catch (const std::exception& e) {
    log::error("save: cannot write " + target.string() + ": " + e.what());
    return false;
  }
}

bool waitForSaves() noexcept {
  SaveWriter* writer = g_writer.load();
  if (!writer) return true;
  std::unique_lock lock(writer->mutex_);
  writer->changed_.wait(lock, [writer] { return writer->jobs_.empty() && !writer->busy_; });
  const bool ok = writer->allWritten_;
  // A failure is reported by one wait only; the next starts again from true.
  writer->allWritten_ = true;
  return ok;
}

void forgetFailedSavesForTests() noexcept {
  std::lock_guard lock(g_failedMutex);
  g_failed.clear();
}

}  // namespace wd::save
