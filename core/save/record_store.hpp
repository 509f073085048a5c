#pragma once
// What the two stores call to load and save their record. A file that exists but cannot be
// read or decoded is quarantined and reported as such; the caller then carries on exactly as
// with a missing file (first-run values, then a save).
#include <filesystem>
#include <optional>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/save_file.hpp"

namespace wd::save {

enum class LoadStatus { missing, loaded, quarantined };

template <class Record>
struct LoadedRecord {
  LoadStatus status = LoadStatus::missing;
  Record record{};  // the file's values when loaded, otherwise the first-run values
  std::optional<std::filesystem::path> quarantinedTo;
};

// Record is GameRecord or QuestRecord.
template <class Record>
[[nodiscard]] LoadedRecord<Record> loadRecord(const std::filesystem::path& file) noexcept {
  LoadedRecord<Record> result;
  auto contents = readWholeFile(file);
  if (contents.outcome == ReadOutcome::missing) return result;
  if (contents.outcome == ReadOutcome::unreadable) {
    result.status = LoadStatus::quarantined;
    result.quarantinedTo = quarantineFile(file, contents.error);
    return result;
  }
  auto decoded = Record::decode(contents.bytes);
  if (!decoded) {
    result.status = LoadStatus::quarantined;
    result.quarantinedTo = quarantineFile(file, decoded.error());
    return result;
  }
  result.status = LoadStatus::loaded;
  result.record = std::move(decoded).value();
  return result;
}

template <class Record>
[[nodiscard]] bool saveRecord(const std::filesystem::path& file, const Record& record) noexcept {
  try {
    return writeFileAtomic(file, record.encode());
  } catch (const std::exception&) {
    return false;  // only an allocation can throw here
  }
}

}  // namespace wd::save
