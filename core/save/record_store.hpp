#pragma once
// What the two stores call to load and save their record.
//
// The rules that keep a player's progress:
// - a file read whole that does not decode is damage: it is moved aside (datos.dat.bad) and
//   the store starts from first-run values, or, when it already holds values of this run,
//   keeps them and writes them back;
// - a file the system would not let us read (permissions, an I/O error, no file handles) is
//   not damage: it is kept as it is and never written over in this run, and the store keeps
//   the values it has;
// - numbers out of their range are clamped when they are loaded, with one log line.
#include <filesystem>
#include <optional>
#include <string>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/save_file.hpp"
#include "core/save/save_writer.hpp"
#include "platform/base/log.hpp"

namespace wd::save {

enum class LoadStatus { missing, loaded, quarantined, unreadable };

template <class Record>
struct LoadedRecord {
  LoadStatus status = LoadStatus::missing;
  Record record{};  // the file's values (clamped) when loaded, otherwise the first-run values
  std::optional<std::filesystem::path> quarantinedTo;
  std::string error;  // why it is unreadable or was quarantined
};

// Record is GameRecord or QuestRecord. `then` is logged with a quarantine: what the caller does next.
template <class Record>
[[nodiscard]] LoadedRecord<Record> loadRecord(const std::filesystem::path& file,
                                              std::string_view then = "starting from first-run values") noexcept {
  LoadedRecord<Record> result;
  (void)waitForSaves();  // the file as the last save left it
  auto contents = readWholeFile(file);
  switch (contents.outcome) {
    case ReadOutcome::missing: return result;
    case ReadOutcome::unreadable:
      result.status = LoadStatus::unreadable;
      result.error = std::move(contents.error);
      return result;
    case ReadOutcome::damaged:
      result.status = LoadStatus::quarantined;
      result.error = std::move(contents.error);
      result.quarantinedTo = quarantineFile(file, result.error, then);
      return result;
    case ReadOutcome::read: break;
  }
  auto decoded = Record::decode(contents.bytes);
  if (!decoded) {
    result.status = LoadStatus::quarantined;
    result.error = decoded.error();
    result.quarantinedTo = quarantineFile(file, result.error, then);
    return result;
  }
  result.status = LoadStatus::loaded;
  result.record = std::move(decoded).value();
  try {
    if (const std::string changed = result.record.clampToRanges(); !changed.empty())
      log::warn("save: " + file.string() + " holds values out of range, loaded as: " + changed);
  } catch (const std::exception&) {
    // only the log line's allocation can throw; the values are clamped either way
  }
  return result;
}

template <class Record>
[[nodiscard]] bool saveRecord(const std::filesystem::path& file, const Record& record) noexcept {
  try {
    return writeSaveFile(file, record.encode());
  } catch (const std::exception&) {
    return false;  // only an allocation can throw here
  }
}

// Both records at once (the game's and the quests'), one folder sync for the pair.
template <class RecordA, class RecordB>
[[nodiscard]] bool saveRecords(const std::filesystem::path& fileA, const RecordA& a, const std::filesystem::path& fileB,
                               const RecordB& b) noexcept {
  try {
    const auto bytesA = a.encode();
    const auto bytesB = b.encode();
    FileWrite files[] = {{fileA, bytesA}, {fileB, bytesB}};
    return writeFilesAtomic(files);
  } catch (const std::exception&) {
    return false;  // only an allocation can throw here
  }
}

// One store's file over a run: whether the store holds values of this run yet, and whether
// the file must be left alone because it could not be read.
class StoreFile {
 public:
  template <class Record>
  struct Load {
    std::optional<Record> values;  // copy these in; nothing: keep the values in memory
    bool writeBack = false;        // the values in memory replace a damaged file now
  };

  template <class Record>
  [[nodiscard]] Load<Record> load(const std::filesystem::path& file) {
    Load<Record> out;
    auto loaded = loadRecord<Record>(
        file, holdsValues_ ? "writing back the values of this run" : "starting from first-run values");
    switch (loaded.status) {
      case LoadStatus::unreadable:
        if (!keepFile_)
          log::error("save: cannot read " + file.string() + " (" + loaded.error +
                     "); the file is kept as it is and nothing is saved over it in this run; the game "
                     "goes on with the values it has");
        keepFile_ = true;
        return out;
      case LoadStatus::quarantined:
        if (holdsValues_) {
          out.writeBack = true;
          return out;
        }
        break;
      case LoadStatus::loaded:
        if (keepFile_) {
          keepFile_ = false;
          log::info("save: " + file.string() + " can be read again; saving resumes");
          // Values loaded before the error and played on since are newer than the file.
          if (holdsValues_) {
            out.writeBack = true;
            return out;
          }
        }
        break;
      case LoadStatus::missing: break;
    }
    holdsValues_ = true;
    out.values = std::move(loaded.record);
    return out;
  }

  template <class Record>
  bool save(const std::filesystem::path& file, const Record& record) const {
    if (keepFile_) {
      log::debug("save: not writing " + file.string() + ": it could not be read in this run");
      return false;
    }
    return saveRecord(file, record);
  }

  // The file could not be read in this run, so it must not be written, deleted or replaced.
  [[nodiscard]] bool keepsFile() const noexcept { return keepFile_; }

 private:
  bool holdsValues_ = false;
  bool keepFile_ = false;
};

}  // namespace wd::save
