#pragma once
// Saves written on a worker thread, so a frame never waits for the disk.
//
// A save is replaced whole or kept as it was (writeFilesAtomic); flushing a file to the device
// takes 1 to 2 ms on a quiet disk and over 100 ms on a busy one, which on the game's thread was
// a frame missed at every wave's end. While a `SaveWriter` is installed (the game does, where it
// has threads of its own), `writeSaveFile` hands the bytes to its worker, which writes them in
// the order given and logs a failure as a synchronous save does; without one it writes at once.
// Whoever reads a save file or needs to know a save reached the disk calls `waitForSaves` first:
// loading a record does, the console's `setstate` does, and the writer waits for its work when
// it is uninstalled, so a run that ends normally leaves everything on disk.
//
// A save that failed (a full disk) is kept, its newest bytes per file, and written again when
// the next save of any file is due, with or without a writer: a failed `datos.dat` is retried
// by the next `quest.dat` save too. Whether it worked is told to platform/base/save_status.hpp,
// which has the player told.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace wd::save {

class SaveWriter {
 public:
  SaveWriter();   // installs itself; one at a time
  ~SaveWriter();  // writes what is still waiting, then uninstalls
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

 private:
  friend bool writeSaveFile(const std::filesystem::path&, std::vector<std::uint8_t>) noexcept;
  friend bool waitForSaves() noexcept;

  // Tests only: drop the failed saves waiting to be tried again.
  void forgetFailedSavesForTests() noexcept;
  struct Job {
    std::filesystem::path target;
    std::vector<std::uint8_t> bytes;
    bool retry = false;  // an earlier failed save written again: not counted by waitForSaves
  };
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false;       // the worker is writing a job it has taken off the list
  bool allWritten_ = true;  // every job since the last waitForSaves reached the disk
  bool stop_ = false;
  std::thread worker_;  // last: started once the rest is ready
};

// Writes the file as writeFileAtomic does: on the installed writer's worker, or now. False when
// it is known to have failed (now: the write failed; with a writer: it could not be queued).
[[nodiscard]] bool writeSaveFile(const std::filesystem::path& target, std::vector<std::uint8_t> bytes) noexcept;

// Returns once every save given so far is written; false if one of those since the previous
// call failed (each failure was logged). At once and true without a writer.
bool waitForSaves() noexcept;

// Tests only: drop the failed saves waiting to be tried again.
void forgetFailedSavesForTests() noexcept;

}  // namespace wd::save
