#include "core/save/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <system_error>

#include "platform/base/log.hpp"
#include "platform/base/save_status.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

std::string& refusedReason() {
  static std::string reason;
  return reason;
}

std::string errnoText(int code) { return std::strerror(code); }

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const noexcept { return fd_; }
  // Closes now; the error of close() matters for a file being written.
  int close() noexcept {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The rename itself lives in the folder's entry; sync that too.
void syncFolder(const fs::path& folder) noexcept {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = "short write (" + (wrote < 0 ? errnoText(errno) : std::string("nothing written")) + ")";
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Flush to the device, not only to the OS cache, so the rename never exposes a file whose
  // bytes are still in memory.
  if (::fsync(fd) != 0) {
    error = "cannot sync it (" + errnoText(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace

void refuseWrites(std::string reason) { refusedReason() = std::move(reason); }

const std::string& writesRefusedBecause() noexcept { return refusedReason(); }

std::string temporaryPrefix(const fs::path& target) { return target.filename().string() + ".tmp."; }

namespace {

// One file's failure, told to the save status (which logs the first of a run of failures and
// has the player told); false.
bool failed(const fs::path& target, const std::string& why, bool previousKept) {
  std::error_code ec;
  const bool kept = previousKept && fs::exists(fs::symlink_status(target, ec));
  save_status::failed(target.string(), why + (kept ? "; the previous file is kept" : "; nothing was saved"));
  return false;
}

// Writes the bytes to a new temporary beside `target` and flushes them to the device. The
// temporary's name, or empty after a failure (logged, nothing left behind).
std::string writeTemporary(const fs::path& target, std::span<const std::uint8_t> bytes) {
  // A store whose path was never set must not write "<cwd>/.tmp...".
  if (target.filename().empty()) {
    failed(target, "no file name", false);
    return {};
  }
  // mkstemp creates the file exclusively (O_CREAT | O_EXCL): a link or file planted at any
  // name it could pick makes it pick another, so the bytes only ever land in a new file of ours.
  std::string temp = (target.parent_path() / (temporaryPrefix(target) + "XXXXXX")).string();
  Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    failed(target, "cannot create a temporary file beside it (" + errnoText(errno) + ")", true);
    return {};
  }
  // The same permissions an ordinary new file of this user gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd.get(), 0666 & ~mask);
  std::string error;
  bool ok = writeAll(fd.get(), bytes, error);
  if (fd.close() != 0 && ok) {
    ok = false;
    error = "cannot close it (" + errnoText(errno) + ")";
  }
  if (!ok) {
    ::unlink(temp.c_str());
    failed(target, error, true);
    return {};
  }
  return temp;
}

// The crash test's window into a save: WD_SAVE_TEST_PAUSE_US holds every save that long between
// writing its temporary files and renaming them, so a kill lands inside a save on any file
// system (on a memory file system a save is otherwise over in microseconds). Unset in play.
std::chrono::microseconds pauseBeforeRename() {
  static const std::chrono::microseconds pause = [] {
    const char* text = std::getenv("WD_SAVE_TEST_PAUSE_US");
    const long us = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::microseconds(std::clamp(us, 0L, 1000000L));
  }();
  return pause;
}

}  // namespace

std::atomic<unsigned long> g_saves{0};

unsigned long saveCount() noexcept { return g_saves.load(std::memory_order_relaxed); }

bool writeFilesAtomic(std::span<FileWrite> files) noexcept {
  g_saves.fetch_add(1, std::memory_order_relaxed);
  bool all = true;
  try {
    for (FileWrite& f : files) f.written = false;
    if (!refusedReason().empty()) {
      for (const FileWrite& f : files) log::debug("save: not writing " + f.target.string() + ": " + refusedReason());
      return false;
    }
    std::vector<std::string> temps;
    temps.reserve(files.size());
    for (const FileWrite& f : files) temps.push_back(writeTemporary(f.target, f.bytes));
    if (pauseBeforeRename().count() > 0) std::this_thread::sleep_for(pauseBeforeRename());
    std::vector<fs::path> folders;
    for (size_t i = 0; i < files.size(); ++i) {
      FileWrite& f = files[i];
      if (temps[i].empty()) {
        all = false;
        continue;
      }
      if (::rename(temps[i].c_str(), f.target.c_str()) != 0) {
        const std::string error = "cannot replace it (" + errnoText(errno) + ")";  // before unlink can change errno
        ::unlink(temps[i].c_str());
        all = failed(f.target, error, true);
        continue;
      }
      f.written = true;
      save_status::written(f.target.string());
      if (std::find(folders.begin(), folders.end(), f.target.parent_path()) == folders.end())
        folders.push_back(f.target.parent_path());
    }
    // The renames live in the folders' entries: one sync per folder makes them all stay.
    for (const fs::path& folder : folders) syncFolder(folder);
    return all;
  } catch (const std::exception& e) {
    for (const FileWrite& f : files)
      if (!f.written) save_status::failed(f.target.string(), e.what());
    return false;
  }
}

bool writeFileAtomic(const fs::path& target, std::span<const std::uint8_t> bytes) noexcept {
  FileWrite one{target, bytes};
  return writeFilesAtomic(std::span<FileWrite>(&one, 1));
}

FileContents readWholeFile(const fs::path& file, std::size_t maxBytes) noexcept {
  FileContents result;
  try {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      const int code = errno;
      if (code == ENOENT) {
        // A dangling link is something planted, not a missing save.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(file, ec))) {
          result.outcome = ReadOutcome::damaged;
          result.error = "it is a link to nothing";
        }
        return result;
      }
      // Whatever is at the name and is no regular file (a socket cannot even be opened) is not
      // a save, however the open failed: moved aside like a FIFO, a folder or a device.
      struct stat there {};
      if (code == ELOOP || (::stat(file.c_str(), &there) == 0 && !S_ISREG(there.st_mode))) {
        result.outcome = ReadOutcome::damaged;
        result.error =
            code == ELOOP ? "it is a loop of links" : "it is not a regular file (" + kindOf(there.st_mode) + ")";
        return result;
      }
      result.outcome = ReadOutcome::unreadable;
      result.error = "cannot open it (" + errnoText(code) + ")";
      return result;
    }
    Descriptor in(fd);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
      result.outcome = ReadOutcome::unreadable;
      result.error = "cannot inspect it (" + errnoText(errno) + ")";
      return result;
    }
    if (!S_ISREG(info.st_mode)) {
      result.outcome = ReadOutcome::damaged;
      result.error = "it is not a regular file (" + kindOf(info.st_mode) + ")";
      return result;
    }
    // Read one byte past the limit to tell "exactly at the limit" from "too large".
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (;;) {
      const ssize_t got = ::read(in.get(), chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result.outcome = ReadOutcome::unreadable;
        result.error = "read error (" + errnoText(errno) + ")";
        return result;
      }
      if (got == 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
        result.outcome = ReadOutcome::damaged;
        result.error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    result.outcome = ReadOutcome::read;
    result.bytes = std::move(bytes);
  } catch (const std::exception& e) {
    result.outcome = ReadOutcome::unreadable;
    result.bytes.clear();
    result.error = e.what();
  }
  return result;
}

std::optional<fs::path> quarantineName(const fs::path& file) noexcept {
  try {
    // Far more than any device will ever collect; the bound only keeps the loop finite.
    constexpr int kMaxCopies = 1000;  // .bad, .bad2 ... .bad1000
    for (int index = 0; index < kMaxCopies; ++index) {
      fs::path candidate = file;
      candidate += index == 0 ? std::string(".bad") : ".bad" + std::to_string(index + 1);
      std::error_code ec;
      const auto status = fs::symlink_status(candidate, ec);
      if (status.type() == fs::file_type::not_found) return candidate;
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::optional<fs::path> quarantineFile(const fs::path& file, std::string_view reason, std::string_view then) noexcept {
  try {
    const std::string what = "save: cannot decode " + file.string() + " (" + std::string(reason) + ")";
    if (!refusedReason().empty()) {
      log::warn(what + "; left as it is: " + refusedReason());
      return std::nullopt;
    }
    const auto destination = quarantineName(file);
    if (!destination) {
      log::error(what + "; no free quarantine name, it will be overwritten");
      return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *destination, ec);
    if (ec) {
      log::error(what + "; moving it to " + destination->string() + " failed (" + ec.message() +
                 "), it will be overwritten");
      return std::nullopt;
    }
    log::warn(what + "; moved it to " + destination->string() + " and " + std::string(then));
    return destination;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace wd::save
