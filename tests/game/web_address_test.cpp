// The rating prompt's store page is always an address the device agrees to open.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_ctrl.hpp"
#include "core/settings/settings.hpp"
#include "platform/device/web_address.hpp"

namespace wd {
namespace {

TEST(WebAddress, HostileSettingsStillGiveAnOpenableStorePage) {
  Settings s;
  s.storeHost = "play.google.com";
  for (const std::string id : {"com.game", "a b", "x\"y'z", "a&b=c#d", "line\nbreak", "../../etc?p=%00", "\x7F\x01"}) {
    s.packageId = id;
    const auto url = storePageUrl(s);
    ASSERT_TRUE(url) << id;
    EXPECT_TRUE(device::isOpenableWebAddress(*url)) << *url;
  }
}

}  // namespace
}  // namespace wd
