#include "core/state/device_access.hpp"

namespace wd::state {
namespace {
std::optional<DeviceOverride> g_override;
}

void overrideDevice(std::optional<DeviceOverride> o) { g_override = std::move(o); }

std::filesystem::path dataFolder() {
  if (g_override) return g_override->folder;
  return std::filesystem::current_path();
}

bool deviceIsSpanish() { return g_override ? g_override->spanish : true; }

}  // namespace wd::state
