#pragma once
// Builds every scene and every template found under an assets folder and reports every
// problem (for CI and `westerndefense --check-data`). Component classes must already be
// registered. No game code runs: nothing is woken, each file is built in a scratch world.
#include <filesystem>
#include <string>

#include "platform/engine/world.hpp"

namespace wd {

// True when every file builds. `report` gets one line per problem and a summary line.
// `assets` (optional) lets sound names be checked against the real clip bank.
bool checkAllData(const std::filesystem::path& root, std::string& report, const AssetLookup* assets = nullptr);

}  // namespace wd
