#pragma once
// What the stores need of the device: where the private data folder is and whether the
// device speaks Spanish. Tests point them at a scratch folder and a chosen language.
#include <filesystem>
#include <optional>

namespace wd::state {

[[nodiscard]] std::filesystem::path dataFolder();
[[nodiscard]] bool deviceIsSpanish();

struct DeviceOverride {
  std::filesystem::path folder;
  bool spanish = true;
};
void overrideDevice(std::optional<DeviceOverride> o);

}  // namespace wd::state
