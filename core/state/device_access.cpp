/*
 * Answers for the data folder and the Spanish check come from an override while one is set,
 * otherwise from the device; passing nullopt clears it.
 */
#include "core/state/device_access.hpp"

#include "platform/device/device.hpp"

namespace wd::state {
namespace {
std::optional<DeviceOverride> g_override;
}

void overrideDevice(std::optional<DeviceOverride> o) { g_override = std::move(o); }

std::filesystem::path dataFolder() {
  if (g_override) return g_override->folder;
  return device::dataFolder();
}

bool deviceIsSpanish() { return g_override ? g_override->spanish : device::language() == device::Language::spanish; }

}  // namespace wd::state
