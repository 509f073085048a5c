// The rating prompt's store page address: the package identifier travels as one query value,
// whatever it holds, and a host that is not a plain name gives no address at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings/settings.hpp"

namespace wd {
namespace {

// An empty expected means that no address may come back at all, which is a different result from
// an empty string.
struct StorePageCase {
  const char* what;
  std::string host;
  std::string packageId;
  std::optional<std::string> expected;
};

// The other settings keep their defaults, so a row differs from the next in its host and
// identifier alone.
Settings settingsFor(const StorePageCase& c) {
  Settings s;
  s.storeHost = c.host;
  s.packageId = c.packageId;
  return s;
}

TEST(StorePage, AddressFromHostAndPackage) {
  const std::string page = "https://play.google.com/store/apps/details?id=";
  const StorePageCase cases[] = {
      {"plain identifier", "play.google.com", "com.westerndefense.game", page + "com.westerndefense.game"},
      {"underscore and digits kept", "play.google.com", "org.example.western_defense2",
       page + "org.example.western_defense2"},
      {"spaces", "play.google.com", "com.evil game", page + "com.evil%20game"},
      {"double and single quotes", "play.google.com", "a\"b'c", page + "a%22b%27c"},
      {"ampersand adds no second key", "play.google.com", "com.game&id=other", page + "com.game%26id%3Dother"},
      {"hash starts no fragment", "play.google.com", "com.game#top", page + "com.game%23top"},
      {"newline and carriage return", "play.google.com", "com.game\r\nX-Header: 1",
       page + "com.game%0D%0AX-Header%3A%201"},
      {"slash, question mark and percent", "play.google.com", "../x?y=%41", page + "..%2Fx%3Fy%3D%2541"},
      {"plus is not a space", "play.google.com", "a+b", page + "a%2Bb"},
      {"non-ASCII bytes", "play.google.com",
       "com.pe\xC3\xB1"
       "a",
       page + "com.pe%C3%B1a"},
      {"no identifier", "play.google.com", "", std::nullopt},
      {"no host", "", "com.game", std::nullopt},
      {"host with a path", "evil.example/x?", "com.game", std::nullopt},
      {"host with user info", "play.google.com@evil.example", "com.game", std::nullopt},
      {"host with a port", "play.google.com:80", "com.game", std::nullopt},
      {"host with a space", "play google.com", "com.game", std::nullopt},
      {"host with a newline", "play.google.com\n", "com.game", std::nullopt},
      {"host with an empty label", "play..google.com", "com.game", std::nullopt},
  };
  for (const auto& c : cases) {
    // Two optionals are equal when both are empty or both hold the same text, so one comparison
    // serves the accepted and the refused rows. A mismatch does not stop the loop, and the label
    // tells which row failed.
    EXPECT_EQ(storePageUrl(settingsFor(c)), c.expected) << c.what;
  }
}

TEST(StorePage, EveryAddressIsSecureAndHasOneQueryKey) {
  // Every byte value as an identifier: the address stays https, on the host, with "id" the only key.
  for (int b = 1; b < 256; ++b) {
    Settings s;
    s.storeHost = "store.example.org";
    // The letters on both sides keep the tested byte from being first or last, where trimming
    // could hide it. Byte 0 is left out, as the loop starts at 1.
    s.packageId = std::string("x") + static_cast<char>(b) + "y";
    const auto url = storePageUrl(s);
    ASSERT_TRUE(url) << b;
    const std::string prefix = "https://store.example.org/store/apps/details?id=";
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test.
    ASSERT_EQ(url->rfind(prefix, 0), 0u) << b;
    const std::string value = url->substr(prefix.size());
    // The percent sign is missing from this list because escapes need it: for b = 38, an
    // ampersand, the value is x%26y.
    EXPECT_EQ(value.find_first_of("&#?=/ \"'<>\r\n\t"), std::string::npos) << b << ": " << value;
  }
}

}  // namespace
}  // namespace wd
