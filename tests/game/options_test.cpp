/*
 * Checks how a list of command line words becomes an Options value or an error text. parseOptions
 * gets the words without the program's name and returns both parts together; an empty error means
 * the options can be used. The tests go from no words at all, through accepted values, to refused
 * ones. Options that may be left out stay unset, which is kept apart from being set to an empty
 * value.
 */
#include "game/options.hpp"

#include <gtest/gtest.h>

namespace wd::game {
namespace {

TEST(GameOptions, DefaultsWithoutArguments) {
  auto r = parseOptions({});
  ASSERT_TRUE(r.error.empty());
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.scene, "MainScene");
  EXPECT_EQ(r.options.width, 1280);
  EXPECT_EQ(r.options.height, 720);
  // These three are unset rather than filled with a default, so the caller can tell "not given"
  // from a chosen value such as seed 0.
  EXPECT_FALSE(r.options.dataDir);
  EXPECT_FALSE(r.options.language);
  EXPECT_FALSE(r.options.seed);
}

TEST(GameOptions, EveryOptionIsRead) {
  auto r = parseOptions({"--headless", "--data-dir", "/tmp/d", "--lang", "es", "--seed", "42", "--scene", "Demo",
                         "--script", "s.console", "--console", "--fullscreen", "--size", "800x480", "--assets", "other",
                         "--out-dir", "shots"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  const Options& o = r.options;
  EXPECT_TRUE(o.headless);
  // Comparing an optional with a plain value is false while the optional is unset, so this checks
  // presence and value at once.
  EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(o.language, device::Language::spanish);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.scene, "Demo");
  EXPECT_EQ(o.script, std::filesystem::path("s.console"));
  EXPECT_TRUE(o.console);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.assets, std::filesystem::path("other"));
  EXPECT_EQ(o.outDir, std::filesystem::path("shots"));
  EXPECT_TRUE(parseOptions({"--check-data"}).options.checkData);
  EXPECT_TRUE(parseOptions({"--help"}).options.help);
  EXPECT_EQ(parseOptions({"--log-level", "warn"}).options.logLevel, log::Level::warn);
  const Options t = parseOptions({"--time-service", "https://127.0.0.1:8443/", "--time-ca", "cert.pem"}).options;
  // The slash at the end of the given address is dropped.
  EXPECT_EQ(t.timeServiceUrl, "https://127.0.0.1:8443");
  EXPECT_EQ(t.timeServiceCaFile, std::filesystem::path("cert.pem"));
  EXPECT_EQ(parseOptions({"--time-service", "off"}).options.timeServiceUrl, "") << "off: no request";
  EXPECT_FALSE(parseOptions({}).options.timeServiceUrl) << "without the option the settings decide";
}

TEST(GameOptions, BadLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The values fail in different ways: 12abc starts as a number but has text after it, 800x lacks
  // its height, and 10x10 has the right form but is still refused for its size. An option at the
  // end of the line without its value gets "needs a value".
  const Case cases[] = {
      {{"--lang", "fr"}, "--lang takes es or en"},
      {{"--lang"}, "--lang needs a value"},
      {{"--seed", "-3"}, "--seed takes a non-negative integer"},
      {{"--seed", "12abc"}, "--seed takes a non-negative integer"},
      {{"--size", "800"}, "--size takes WxH"},
      {{"--size", "10x10"}, "--size takes WxH"},
      {{"--size", "800x"}, "--size takes WxH"},
      {{"--scene", ""}, "--scene needs a name"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"Demo"}, "unknown option 'Demo'"},
      {{"--log-level", "loud"}, "--log-level takes debug, info, warn, error or off"},
      {{"--time-service", "http://127.0.0.1:80"}, "--time-service takes an https:// address or off"},
      {{"--time-service", "https://host/x?y=1"}, "--time-service takes an https:// address or off"},
      {{"--time-ca", ""}, "--time-ca needs a file"},
  };
  for (const Case& c : cases) {
    auto r = parseOptions(c.args);
    // Only a part of the message has to match, so wording around it may change. Printing args[0]
    // relies on every case having at least one word.
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.args[0] << ": " << r.error;
  }
}

}  // namespace
}  // namespace wd::game
