#include "core/save/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/save/save_file.hpp"
#include "platform/base/log.hpp"

namespace wd::save {

namespace fs = std::filesystem;

FolderLock FolderLock::acquire(const fs::path& folder) {
  const fs::path file = folder / kLockFileName;
  // O_NOFOLLOW: a link planted at the lock's name is refused rather than followed.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return {-1, State::failed, "cannot open " + file.string() + " (" + std::strerror(errno) + ")"};
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code == EINTR) continue;
    ::close(fd);
    if (code == EWOULDBLOCK) return {-1, State::heldByAnother, "another copy of the game holds " + file.string()};
    return {-1, State::failed, "cannot lock " + file.string() + " (" + std::strerror(code) + ")"};
  }
  return {fd, State::held, {}};
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), error_(std::move(other.error_)) {
  other.fd_ = -1;
  other.state_ = State::failed;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

int removeStaleTemporaries(const fs::path& folder) noexcept {
  int removed = 0;
  try {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      const bool ours = name.find(".dat.tmp.") != std::string::npos &&
                        name.size() == name.find(".dat.tmp.") + std::string_view(".dat.tmp.").size() + 6;
      if (!ours) continue;
      // remove() takes away a link itself, never what it points to.
      std::error_code removeError;
      if (fs::remove(entry.path(), removeError)) ++removed;
    }
  } catch (const std::exception&) {
  }
  return removed;
}

FolderLock claimDataFolder(const fs::path& folder) {
  FolderLock lock = FolderLock::acquire(folder);
  if (lock.state() == FolderLock::State::heldByAnother) {
    log::warn("save: another copy of the game is using the data folder " + folder.string() +
              "; this copy runs WITHOUT SAVING (nothing it does is kept)");
    refuseWrites("another copy of the game owns " + folder.string());
  } else if (!lock.held()) {
    // Without a lock file (an odd file system, say) there is no way to tell; save as before.
    log::warn("save: " + lock.error() + "; saving without protection against a second copy of the game");
  } else if (const int removed = removeStaleTemporaries(folder); removed > 0) {
    log::info("save: removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save");
  }
  return lock;
}

}  // namespace wd::save
