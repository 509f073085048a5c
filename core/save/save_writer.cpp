/*
 * Queues saves under one mutex and writes them one at a time on a worker thread. Callers find the
 * installed writer through an atomic pointer and write directly when it is null. One condition
 * variable serves both directions: it wakes the worker for new jobs or a stop, and waiters when a
 * job ends.
 */
#include "core/save/save_writer.hpp"

#include <atomic>

#include "core/save/save_file.hpp"
#include "platform/base/log.hpp"

namespace wd::save {
namespace {
std::atomic<SaveWriter*> g_writer{nullptr};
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
    // Set before unlocking: with the list already empty, waitForSaves would otherwise return while
    // this write is still running.
    busy_ = true;
    lock.unlock();
    const bool ok = writeFileAtomic(job.target, job.bytes);
    lock.lock();
    busy_ = false;
    allWritten_ = allWritten_ && ok;
    changed_.notify_all();
  }
}

bool writeSaveFile(const std::filesystem::path& target, std::vector<std::uint8_t> bytes) noexcept {
  SaveWriter* writer = g_writer.load();
  if (!writer) return writeFileAtomic(target, bytes);
  try {
    {
      std::lock_guard lock(writer->mutex_);
      writer->jobs_.push_back({target, std::move(bytes)});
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

}  // namespace wd::save
