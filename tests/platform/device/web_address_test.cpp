// Which addresses the game hands to the system's browser.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/web_address.hpp"

namespace wd::device {
namespace {

TEST(WebAddress, OnlyPlainHttpsAddressesAreOpened) {
  struct Case {
    // A std::string rather than a C string, so one case can carry a NUL: its explicit length of 31
    // covers the 29 characters before the NUL, the NUL itself and the final 'y'.
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.westerndefense.game", true},
      {"https://store.example.org/store/apps/details?id=a%20b%22c%26d%23e%0A", true},
      {"http://play.google.com/store/apps/details?id=x", false},
      {"HTTPS://play.google.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://-evil", false},
      {"https://play.google.com/store/apps/details?id=a b", false},
      {"https://play.google.com/?id=x\ny", false},
      {"https://play.google.com/?id=x\ty", false},
      {"https://play.google.com/?id=\"x\"", false},
      {"https://play.google.com/?id='x'", false},
      {"https://play.google.com/?id=`x`", false},
      {"https://play.google.com/?id=<x>", false},
      {"https://play.google.com/?id=pe\xC3\xB1"
       "a",
       false},
      {std::string("https://play.google.com/?id=x\0y", 31), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableWebAddress(c.url), c.openable) << c.url;
}

// With false as the second argument the result still depends on the address check, so a refused
// address reports false here as well.
TEST(WebAddress, HeadlessRunsHandOnOnlyOpenableAddresses) {
  EXPECT_TRUE(openWebAddress("https://play.google.com/store/apps/details?id=com.westerndefense.game", false));
  EXPECT_FALSE(openWebAddress("http://play.google.com/store/apps/details?id=com.westerndefense.game", false));
  EXPECT_FALSE(openWebAddress("https://play.google.com/?id=a b", false));
}

}  // namespace
}  // namespace wd::device
