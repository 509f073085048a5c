#pragma once
// One copy of the game per data folder. The copy that starts first holds an exclusive lock
// on "<folder>/westerndefense.lock" (flock, released by the system when the process ends,
// however it ends); a second copy finds it taken and runs without saving, so it can never
// damage the first one's files.
#include <filesystem>
#include <string>

namespace wd::save {

inline constexpr const char* kLockFileName = "westerndefense.lock";

class FolderLock {
 public:
  enum class State { held, heldByAnother, failed };

  // Never blocks and never throws.
  [[nodiscard]] static FolderLock acquire(const std::filesystem::path& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] State state() const noexcept { return state_; }
  [[nodiscard]] bool held() const noexcept { return state_ == State::held; }
  [[nodiscard]] const std::string& error() const noexcept { return error_; }  // why it is not held

 private:
  FolderLock(int fd, State state, std::string error) : fd_(fd), state_(state), error_(std::move(error)) {}

  int fd_ = -1;
  State state_ = State::failed;
  std::string error_;
};

// Removes the temporary files that a copy killed in the middle of a save left in `folder`
// ("datos.dat.tmp.Ab12Cd"). Only the lock's holder may call it: another copy's temporaries
// could be in use. Returns how many it removed.
int removeStaleTemporaries(const std::filesystem::path& folder) noexcept;

// The game's start: takes the lock of `folder`; without it, logs one clear line and refuses
// every write of this run (refuseWrites). With it, clears stale temporaries. The returned lock
// must live as long as the game.
[[nodiscard]] FolderLock claimDataFolder(const std::filesystem::path& folder);

}  // namespace wd::save
