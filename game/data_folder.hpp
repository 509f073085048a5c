#pragma once
// Where the game's data (scenes, sprites, animations, font, settings.json) is. The game never
// looks in the working folder: it starts the same from a menu entry, a terminal anywhere or
// the build tree.
//   1. --assets DIR, when given (it carries settings.json with it);
//   2. `assets` next to the executable (the build tree links it there; an unpacked folder);
//   3. the installed place, found from the executable's folder by the path the build computed
//      from the install layout (/usr/games -> /usr/share/games/westerndefense/assets).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wd::game {

struct DataFolder {
  std::filesystem::path folder;  // empty when none was found
  std::string error;             // why, naming every place looked at
};

// The folders tried, in order, for an executable at `executable` (an absolute path).
[[nodiscard]] std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& executable);

// A data folder is a folder that holds `scenes/`.
[[nodiscard]] bool isDataFolder(const std::filesystem::path& folder);

// --assets first (a wrong one is an error, not a reason to look elsewhere), then the candidates.
[[nodiscard]] DataFolder findDataFolder(const std::optional<std::filesystem::path>& requested,
                                        const std::filesystem::path& executable);

}  // namespace wd::game
