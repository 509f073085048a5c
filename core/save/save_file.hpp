#pragma once
// Files of the two stores: whole-file reads, atomic replacement and quarantine of a file
// that cannot be decoded. Nothing here throws; every failure is one log line and a result.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wd::save {

// A save file is well under a kilobyte; anything far larger is damage, not data.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{4} << 20;

// Writes `bytes` to a new temporary file of a unique name beside `target`
// ("<target>.tmp.XXXXXX", created exclusively, so nothing planted there is ever written
// through), flushes it to the device and renames it over `target`, so a crash or a full disk
// leaves either the old file or the new one. On failure: one log line, false, the old file
// untouched and no temporary file left behind.
[[nodiscard]] bool writeFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) noexcept;

// Several files written as writeFileAtomic writes one: every temporary is written and flushed
// first, then each is renamed over its target, and each folder is synced once at the end (one
// folder sync for the pair of save files instead of one per file). Each file is replaced whole
// or kept as it was, whatever happens to the others; `written` says which. True if all were.
struct FileWrite {
  std::filesystem::path target;
  std::span<const std::uint8_t> bytes;
  bool written = false;
};
[[nodiscard]] bool writeFilesAtomic(std::span<FileWrite> files) noexcept;
// How many times writeFilesAtomic has been called in this process (runs that time their frames
// tell the frames that saved from the others).
[[nodiscard]] unsigned long saveCount() noexcept;

// The prefix of the temporary files writeFileAtomic makes for `target`.
[[nodiscard]] std::string temporaryPrefix(const std::filesystem::path& target);

// A copy of the game that does not own its data folder must not touch its files: while a
// reason is set, every write and every move aside is refused (logged at debug level).
// An empty reason allows them again.
void refuseWrites(std::string reason);
[[nodiscard]] const std::string& writesRefusedBecause() noexcept;

enum class ReadOutcome {
  missing,     // no such file
  read,        // the whole file is in `bytes`
  damaged,     // it is there but cannot be a save: not a regular file, or far too large
  unreadable,  // the system refused to open or read it (permissions, I/O, no file handles)
};

struct FileContents {
  ReadOutcome outcome = ReadOutcome::missing;
  std::vector<std::uint8_t> bytes;
  std::string error;  // why it is damaged or unreadable
};

// Does not log: the caller decides what a damaged or unreadable file means.
[[nodiscard]] FileContents readWholeFile(const std::filesystem::path& file,
                                         std::size_t maxBytes = kMaxSaveFileBytes) noexcept;

// The first free name of "<file>.bad", "<file>.bad2", "<file>.bad3", ...
[[nodiscard]] std::optional<std::filesystem::path> quarantineName(const std::filesystem::path& file) noexcept;

// Moves a damaged file aside to quarantineName(file), keeping earlier quarantined copies,
// and logs one line with `reason` and `then` (what the store does next). Returns where it
// went, or nothing if it could not move.
std::optional<std::filesystem::path> quarantineFile(const std::filesystem::path& file, std::string_view reason,
                                                    std::string_view then = "starting from first-run values") noexcept;

}  // namespace wd::save
