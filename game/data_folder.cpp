/*
 * Chooses the folder the game loads its data from: a requested folder is checked and used or
 * refused with no fallback, otherwise the first candidate derived from the executable's path that
 * holds scenes/ wins.
 */
#include "game/data_folder.hpp"

#include <system_error>

#ifndef WD_DATA_FROM_BINARY
#error "the build passes the installed data folder relative to the installed binary"
#endif

namespace wd::game {

namespace fs = std::filesystem;

std::vector<fs::path> dataFolderCandidates(const fs::path& executable) {
  const fs::path dir = executable.parent_path();
  std::vector<fs::path> out{dir / "assets"};
  // Normalising is purely textual and needs no disk access: /opt/bin with ../share gives
  // /opt/share. A result equal to the first candidate is dropped, so no folder is tried or
  // reported twice.
  const fs::path installed = (dir / WD_DATA_FROM_BINARY).lexically_normal();
  if (installed != out.front().lexically_normal()) out.push_back(installed);
  return out;
}

bool isDataFolder(const fs::path& folder) {
  // With an error code, a missing or unreadable path yields false instead of throwing.
  std::error_code ec;
  return fs::is_directory(folder / "scenes", ec);
}

DataFolder findDataFolder(const std::optional<fs::path>& requested, const fs::path& executable) {
  DataFolder r;
  if (requested) {
    if (isDataFolder(*requested)) {
      r.folder = *requested;
    } else {
      std::error_code ec;
      r.error = "--assets " + requested->string() +
                (fs::is_directory(*requested, ec) ? ": not a data folder (it holds no scenes/)" : ": folder not found");
    }
    return r;
  }
  // An empty path would make the candidates relative, and so dependent on the current directory.
  if (executable.empty()) {
    r.error = "cannot tell where the game's own file is (/proc/self/exe): give --assets DIR";
    return r;
  }
  std::string tried;
  for (const fs::path& candidate : dataFolderCandidates(executable)) {
    if (isDataFolder(candidate)) {
      r.folder = candidate;
      return r;
    }
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  r.error = "the game's data folder was not found (looked in " + tried + "); reinstall the game, or give --assets DIR";
  return r;
}

}  // namespace wd::game
