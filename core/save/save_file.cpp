#include "core/save/save_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define WD_HAVE_FSYNC 1
#endif

#include "platform/base/log.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

void logFailure(const fs::path& target, std::string_view what) {
  log::error("save: cannot write " + target.string() + ": " + std::string(what) + "; the previous file is kept");
}

std::string errnoText() { return std::strerror(errno); }

// Flush to the device, not only to the OS cache, so the rename never exposes a file
// whose bytes are still in memory.
bool syncToDevice([[maybe_unused]] std::FILE* file) noexcept {
#ifdef WD_HAVE_FSYNC
  return ::fsync(::fileno(file)) == 0;
#else
  return true;
#endif
}

// The rename itself lives in the folder's entry; sync that too where the platform allows.
void syncFolder([[maybe_unused]] const fs::path& folder) noexcept {
#ifdef WD_HAVE_FSYNC
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
#endif
}

bool writeAll(const fs::path& temp, std::span<const std::uint8_t> bytes, std::string& error) {
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + temp.string() + " (" + errnoText() + ")";
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!ok) error = "short write to " + temp.string() + " (" + errnoText() + ")";
  if (ok && std::fflush(file) != 0) {
    ok = false;
    error = "cannot flush " + temp.string() + " (" + errnoText() + ")";
  }
  if (ok && !syncToDevice(file)) {
    ok = false;
    error = "cannot sync " + temp.string() + " (" + errnoText() + ")";
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = "cannot close " + temp.string() + " (" + errnoText() + ")";
  }
  return ok;
}

}  // namespace

bool writeFileAtomic(const fs::path& target, std::span<const std::uint8_t> bytes) noexcept {
  try {
    // A store whose path was never set must not write "<cwd>/.tmp".
    if (target.filename().empty()) {
      logFailure(target, "no file name");
      return false;
    }
    fs::path temp = target;
    temp += ".tmp";
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(temp, ec))) {
      logFailure(target, temp.string() + " is a folder");
      return false;
    }
    std::string error;
    if (!writeAll(temp, bytes, error)) {
      fs::remove(temp, ec);
      logFailure(target, error);
      return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
      fs::remove(temp, ec);
      logFailure(target, "cannot replace it (" + ec.message() + ")");
      return false;
    }
    syncFolder(target.parent_path());
    return true;
  } catch (const std::exception& e) {
    logFailure(target, e.what());
    return false;
  }
}

FileContents readWholeFile(const fs::path& file, std::size_t maxBytes) noexcept {
  FileContents result;
  try {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return result;
    result.outcome = ReadOutcome::unreadable;
    if (ec) {
      result.error = "cannot inspect it (" + ec.message() + ")";
      return result;
    }
    if (!fs::is_regular_file(status)) {
      result.error = "it is not a regular file";
      return result;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
      result.error = "cannot open it (" + errnoText() + ")";
      return result;
    }
    // Read one byte past the limit to tell "exactly at the limit" from "too large".
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    std::size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
      if (bytes.size() + got > maxBytes) {
        tooLarge = true;
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool readError = std::ferror(in) != 0;
    std::fclose(in);
    if (tooLarge) {
      result.error = "it is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (readError) {
      result.error = "read error (" + errnoText() + ")";
    } else {
      result.outcome = ReadOutcome::read;
      result.bytes = std::move(bytes);
    }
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

std::optional<fs::path> quarantineFile(const fs::path& file, std::string_view reason) noexcept {
  try {
    const auto destination = quarantineName(file);
    if (!destination) {
      log::error("save: cannot decode " + file.string() + " (" + std::string(reason) +
                 "); no free quarantine name, it will be overwritten");
      return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *destination, ec);
    if (ec) {
      log::error("save: cannot decode " + file.string() + " (" + std::string(reason) + "); moving it to " +
                 destination->string() + " failed (" + ec.message() + "), it will be overwritten");
      return std::nullopt;
    }
    log::warn("save: cannot decode " + file.string() + " (" + std::string(reason) + "); moved it to " +
              destination->string() + " and starting from first-run values");
    return destination;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace wd::save
