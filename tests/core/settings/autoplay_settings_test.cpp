// The optional autoplay block of the settings file: read when present, silent when absent,
// and each bad member refused alone with a log line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/settings.hpp"
#include "platform/base/log.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;

// Loads settings files that differ only in their autoplay block, then checks the values and the
// warnings. The load helper writes the other required keys with good values, so a warning can only
// come from the block. Warnings collect in this list, which SetUp clears for each test and the
// table test clears again for each row.
std::vector<std::string> g_warnings;

class AutoplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_warnings.clear();
    log::setSink([](log::Level level, std::string_view line) {
      // Lines below warn are ignored, so informational logging does not upset the counts.
      if (level >= log::Level::warn) g_warnings.emplace_back(line);
    });
    dir_ = fs::temp_directory_path() / ("wd_autoplay_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    log::setSink(nullptr);
    fs::remove_all(dir_);
  }
  // A file whose other keys are all good, with `autoplay` spliced in (empty: no such key).
  Settings load(const std::string& autoplay) {
    const auto file = dir_ / "settings.json";
    // The block is spliced in as raw text, which lets a case pass a value that is not an object.
    // The stream closes at the end of the statement, before the file is loaded.
    std::ofstream(file, std::ios::binary)
        << "{\"advertGameId\":\"1\",\"advertTestMode\":true,\"storeHost\":\"a.example\",\"packageId\":\"a.b\","
           "\"timeServiceUrl\":\"https://t.example\""
        << (autoplay.empty() ? "" : ",\"autoplay\":" + autoplay) << "}";
    return loadSettings(file);
  }
  fs::path dir_;
};

TEST_F(AutoplaySettingsTest, AbsentBlockKeepsFallbacksSilently) {
  EXPECT_EQ(load("").autoplay, AutoplaySettings{});
  EXPECT_TRUE(g_warnings.empty());
}

TEST_F(AutoplaySettingsTest, GoodBlockIsRead) {
  const AutoplaySettings a = load(R"({"reactionMin":0.1,"reactionMax":0.9,"missChance":0.5})").autoplay;
  EXPECT_FLOAT_EQ(a.reactionMin, 0.1f);
  EXPECT_FLOAT_EQ(a.reactionMax, 0.9f);
  EXPECT_FLOAT_EQ(a.missChance, 0.5f);
  EXPECT_TRUE(g_warnings.empty());
}

TEST_F(AutoplaySettingsTest, BadMembersAreRefusedOneByOne) {
  // The fallbacks come from a default object, so the table stays right if those numbers change.
  const AutoplaySettings d;
  struct Case {
    const char* block;
    float min, max, miss;
    const char* warned;  // a piece of the expected log line
  };
  // A bad member falls back alone: missChance 1.5 is refused while reactionMax 0.7 beside it is
  // kept. A minimum of 0.9 with a maximum of 0.3 is different, as each is acceptable by itself but
  // not together, so both fall back with one warning. A missChance of 0 is a valid value.
  const Case cases[] = {
      {R"("fast")", d.reactionMin, d.reactionMax, d.missChance, "\"autoplay\" must be an object"},
      {R"({"reactionMin":"0.2"})", d.reactionMin, d.reactionMax, d.missChance, "autoplay.reactionMin"},
      {R"({"missChance":1.5,"reactionMax":0.7})", d.reactionMin, 0.7f, d.missChance, "autoplay.missChance"},
      {R"({"reactionMin":-1,"missChance":0})", d.reactionMin, d.reactionMax, 0.f, "autoplay.reactionMin"},
      {R"({"reactionMin":0.9,"reactionMax":0.3})", d.reactionMin, d.reactionMax, d.missChance, "is above"},
      {R"({"reaction":0.3,"missChance":0.2})", d.reactionMin, d.reactionMax, 0.2f, "unknown key \"autoplay.reaction\""},
  };
  for (const Case& c : cases) {
    g_warnings.clear();
    const AutoplaySettings a = load(c.block).autoplay;
    EXPECT_FLOAT_EQ(a.reactionMin, c.min) << c.block;
    EXPECT_FLOAT_EQ(a.reactionMax, c.max) << c.block;
    EXPECT_FLOAT_EQ(a.missChance, c.miss) << c.block;
    // The count is asserted because the next check indexes the first entry.
    ASSERT_EQ(g_warnings.size(), 1u) << c.block;
    EXPECT_NE(g_warnings[0].find(c.warned), std::string::npos) << g_warnings[0];
  }
}

}  // namespace
}  // namespace wd
