// The stores find the data folder and the language through the device the game configured.
#include "core/state/device_access.hpp"

#include <gtest/gtest.h>

#include "platform/device/device.hpp"

namespace wd {
namespace {

TEST(DeviceAccess, StoresAskTheConfiguredDeviceUnlessOverridden) {
  const auto folder = std::filesystem::temp_directory_path() / "wd_device_access";
  device::configure(device::Device{folder, device::Language::spanish, nullptr});
  EXPECT_EQ(state::dataFolder(), folder);
  EXPECT_TRUE(state::deviceIsSpanish());
  device::configure(device::Device{folder / "en", device::Language::english, nullptr});
  EXPECT_EQ(state::dataFolder(), folder / "en");
  EXPECT_FALSE(state::deviceIsSpanish());
  // The tests' hook still wins over the device.
  state::overrideDevice(state::DeviceOverride{folder / "override", true});
  EXPECT_EQ(state::dataFolder(), folder / "override");
  EXPECT_TRUE(state::deviceIsSpanish());
  state::overrideDevice(std::nullopt);
  device::reset();
}

}  // namespace
}  // namespace wd
