// The settings file: the shipped file loads cleanly; every kind of damage gives a log line
// naming the problem, the fallback for what is damaged and the file's values for the rest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/settings.hpp"
#include "platform/base/log.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes a settings file, loads it and compares the complete result with the expected settings,
// then checks which warnings came out. The tests start from one good file and its matching
// settings, change something in the file, and replace just the affected field in the expectation
// with its default. Collected lines live in this list, outside the fixture so that a sink without
// captures can reach it. It is emptied before each test, and tests that loop over cases empty it
// again for each one.
std::vector<std::string> g_lines;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    log::setSink([](log::Level level, std::string_view line) {
      // Lines below warning level are dropped, so an empty list means that no warning or error was
      // logged, not that the loader was completely silent.
      if (level >= log::Level::warn) g_lines.emplace_back(line);
    });
    dir_ = fs::temp_directory_path() /
           ("wd_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    log::setSink(nullptr);
    fs::remove_all(dir_);
  }
  // The same file name is used each time and opening it truncates, so a loop can call this once
  // per case without remains of the longer text before it. The returned path goes straight to the
  // loader.
  fs::path write(const std::string& text) {
    const auto file = dir_ / "settings.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  fs::path dir_;
};

// A complete file whose every value differs from the fallbacks.
json goodFile() {
  return {{"advertGameId", "998877"},
          {"advertTestMode", false},
          {"storeHost", "store.example.org"},
          {"packageId", "org.example.western_defense"},
          {"timeServiceUrl", "https://clock.example.org:8443/api"}};
}

// Must stay in step with the good file above. The values are given by position, and most are
// strings, so a changed field order could swap two of them and still compile. Settings not listed
// here keep their defaults.
Settings goodSettings() {
  return {"998877", false, "store.example.org", "org.example.western_defense", "https://clock.example.org:8443/api"};
}

TEST_F(SettingsTest, TheShippedFileHasEveryKeyAndLogsNothing) {
  const auto s = loadSettings(fs::path(WD_SOURCE_DIR) / "assets" / kSettingsFile);
  // The message reads the first line, which would be invalid on an empty list. It is evaluated
  // only when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(g_lines.empty()) << g_lines.front();
  EXPECT_FALSE(s.advertGameId.empty());
  EXPECT_FALSE(s.packageId.empty());
  // No time service is set up in the shipped file: a run makes no network request at all.
  EXPECT_TRUE(s.timeServiceUrl.empty());
  EXPECT_FALSE(timeServiceRequestUrl(s));
  EXPECT_TRUE(s.advertTestMode) << "the game ships with test adverts";
  // Fatal, because the next line dereferences the optional address.
  ASSERT_TRUE(storePageUrl(s));
  EXPECT_EQ(*storePageUrl(s), "https://" + s.storeHost + "/store/apps/details?id=" + s.packageId);
}

TEST_F(SettingsTest, AGoodFileSetsEveryValueSilently) {
  EXPECT_EQ(loadSettings(write(goodFile().dump())), goodSettings());
  EXPECT_TRUE(g_lines.empty());
  // "" for the time service: none set up, said by the time service's own line, not here.
  auto none = goodFile();
  none["timeServiceUrl"] = "";
  auto expected = goodSettings();
  expected.timeServiceUrl.clear();
  EXPECT_EQ(loadSettings(write(none.dump())), expected);
  EXPECT_TRUE(g_lines.empty());
}

// One key changed (or removed with nullopt): that key falls back, with one line naming it.
struct BadKey {
  const char* label;
  const char* key;
  // Two kinds of absence are kept apart: nullopt removes the key from the file, while a JSON null
  // leaves the key there with a null value. They must produce different messages, "has no" and
  // "got null".
  std::optional<json> value;
  const char* expectedInLine;
};

TEST_F(SettingsTest, EachBadValueFallsBackAloneWithALineNamingIt) {
  // Each row breaks one key only. Lengths are picked to reach the check they are meant for: the
  // label of 64 characters is one past the limit of 63, and the host of 60,000 characters still
  // fits the size allowed for the file, so the value is refused and not the file. Port 99999 is
  // all digits and fails on its range, whereas 80a fails on its form.
  const std::vector<BadKey> cases{
      {"game id missing", "advertGameId", std::nullopt, "has no \"advertGameId\""},
      {"game id a number", "advertGameId", json(4101337), "\"advertGameId\" must be"},
      {"game id empty", "advertGameId", json(""), "\"advertGameId\" must be"},
      {"game id with a space", "advertGameId", json("41 01"), "\"advertGameId\" must be"},
      {"game id null", "advertGameId", json(nullptr), "got null"},
      {"test flag as text", "advertTestMode", json("false"), "\"advertTestMode\" must be true or false"},
      {"test flag as a number", "advertTestMode", json(0), "\"advertTestMode\" must be"},
      {"test flag missing", "advertTestMode", std::nullopt, "has no \"advertTestMode\"; using true"},
      {"host with a space", "storeHost", json("play google.com"), "\"storeHost\" must be"},
      {"host with a path", "storeHost", json("evil.example/x?id="), "\"storeHost\" must be"},
      {"host with empty label", "storeHost", json("play..google.com"), "\"storeHost\" must be"},
      {"host missing", "storeHost", std::nullopt, "using \"play.google.com\""},
      {"package with a query", "packageId", json("com.example&id=x"), "\"packageId\" must be"},
      {"package ending in a dot", "packageId", json("com.example."), "\"packageId\" must be"},
      {"package an object", "packageId", json::object(), "\"packageId\" must be"},
      {"package missing", "packageId", std::nullopt, "the rating prompt opens no store page"},
      {"time service over http", "timeServiceUrl", json("http://clock.example.org"), "\"timeServiceUrl\" must be"},
      {"time service with a query", "timeServiceUrl", json("https://clock.example.org/?a=1"), "must be"},
      {"time service with a bad port", "timeServiceUrl", json("https://clock.example.org:80a/"), "must be"},
      {"time service without host", "timeServiceUrl", json("https:///TimerForGames.php"), "must be"},
      {"time service an array", "timeServiceUrl", json::array({"https://a.b"}), "must be"},
      {"time service missing", "timeServiceUrl", std::nullopt, "no time requests"},
      {"time service port past 65535", "timeServiceUrl", json("https://clock.example.org:99999"), "must be"},
      {"time service port 0", "timeServiceUrl", json("https://clock.example.org:0/api"), "must be"},
      {"time service address far too long", "timeServiceUrl",
       json("https://clock.example.org/" + std::string(5000, 'p')), "must be"},
      {"host of 60,000 characters", "storeHost", json(std::string(60000, 'a') + ".com"), "\"storeHost\" must be"},
      {"host label past 63", "storeHost", json(std::string(64, 'a') + ".example.org"), "\"storeHost\" must be"},
      {"package far too long", "packageId", json("com." + std::string(300, 'x')), "\"packageId\" must be"},
      {"game id far too long", "advertGameId", json(std::string(500, '7')), "\"advertGameId\" must be"},
  };
  for (const auto& c : cases) {
    g_lines.clear();
    // A fresh copy for each row, so damage from one case does not carry over into the next.
    auto file = goodFile();
    if (c.value) file[c.key] = *c.value;
    else file.erase(c.key);
    const auto loaded = loadSettings(write(file.dump()));

    auto expected = goodSettings();
    const Settings fallback;
    const std::string key = c.key;
    // At most one of these comparisons matches, so the expectation is the good settings with a
    // single field back at its default. A new key in the table needs its own line here, or its
    // rows would expect the file's value.
    if (key == "advertGameId") expected.advertGameId = fallback.advertGameId;
    if (key == "advertTestMode") expected.advertTestMode = fallback.advertTestMode;
    if (key == "storeHost") expected.storeHost = fallback.storeHost;
    if (key == "packageId") expected.packageId = fallback.packageId;
    if (key == "timeServiceUrl") expected.timeServiceUrl = fallback.timeServiceUrl;
    // Comparing the whole structure also catches a bad value that disturbs a neighbouring setting.
    EXPECT_EQ(loaded, expected) << c.label;
    ASSERT_EQ(g_lines.size(), 1u) << c.label;
    EXPECT_NE(g_lines[0].find(c.expectedInLine), std::string::npos) << c.label << ": " << g_lines[0];
    EXPECT_NE(g_lines[0].find("settings.json"), std::string::npos) << c.label << ": the line names the file";
  }
}

// Damage to the file as a whole: every setting falls back, one line says why.
struct BadFile {
  const char* label;
  std::optional<std::string> contents;  // nullopt: no file at all
  const char* expectedInLine;
};

TEST_F(SettingsTest, AnUnusableFileGivesEveryFallbackAndOneLine) {
  // The binary case gives its length because the text starts with a zero byte and would otherwise
  // end there, turning it into a second empty file. The oversized case is valid JSON, 102,400
  // spaces followed by an empty object, so its size is the only reason to refuse it.
  const std::vector<BadFile> cases{
      {"no file", std::nullopt, "cannot read"},
      {"empty file", "", "not valid JSON"},
      {"cut short", R"({"advertGameId": "998877", "advertTe)", "not valid JSON"},
      {"trailing comma", R"({"advertGameId": "998877",})", "not valid JSON"},
      {"binary garbage", std::string("\x00\xff\xfe{", 4), "not valid JSON"},
      {"an array", R"(["advertGameId", "998877"])", "does not hold a JSON object"},
      {"a bare string", R"("advertGameId")", "does not hold a JSON object"},
      {"far too large", std::string(100 * 1024, ' ') + "{}", "larger than"},
  };
  for (const auto& c : cases) {
    g_lines.clear();
    // Makes the missing-file case independent of its place in the table: without this, the file of
    // an earlier row would still be there.
    fs::remove(dir_ / "settings.json");
    const auto file = c.contents ? write(*c.contents) : dir_ / "settings.json";
    EXPECT_EQ(loadSettings(file), Settings{}) << c.label;
    ASSERT_EQ(g_lines.size(), 1u) << c.label;
    EXPECT_NE(g_lines[0].find(c.expectedInLine), std::string::npos) << c.label << ": " << g_lines[0];
  }
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileGivesTheFallbacks) {
  fs::create_directories(dir_ / "settings.json");
  EXPECT_EQ(loadSettings(dir_ / "settings.json"), Settings{});
  EXPECT_EQ(g_lines.size(), 1u);
}

TEST_F(SettingsTest, AnUnknownKeyIsReportedAndTheRestApplies) {
  auto file = goodFile();
  // Differs from the real key only in the case of its last letter. The real key is still present,
  // so the good value must survive, and the misspelt one must be reported and not accepted as the
  // same name.
  file["advertGameID"] = "misspelt";
  EXPECT_EQ(loadSettings(write(file.dump())), goodSettings());
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_NE(g_lines[0].find("unknown key \"advertGameID\""), std::string::npos) << g_lines[0];
}

TEST_F(SettingsTest, AKeyGivenTwiceTakesItsFallbackWithALine) {
  // Written out as text because a JSON object built in code holds one value per key and could not
  // express the repetition.
  const std::string text = R"({"advertGameId": "998877", "advertTestMode": false,
      "storeHost": "store.example.org", "storeHost": "evil.example.org",
      "packageId": "org.example.western_defense", "timeServiceUrl": "https://clock.example.org:8443/api",
      "autoplay": {"missChance": 0.5, "missChance": 0.01}})";
  const auto loaded = loadSettings(write(text));
  auto expected = goodSettings();
  // Neither of the two hosts wins, not even the first: the setting goes back to its default. The
  // repeated key inside the nested object is reported by its dotted path and changes nothing in
  // these settings.
  expected.storeHost = Settings{}.storeHost;
  EXPECT_EQ(loaded, expected);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_NE(g_lines[0].find("\"storeHost\" is given more than once; using \"play.google.com\""), std::string::npos)
      << g_lines[0];
  EXPECT_NE(g_lines[1].find("\"autoplay.missChance\" is given more than once"), std::string::npos) << g_lines[1];
}

// A key name is shown escaped: a newline in it cannot forge a second log line.
TEST_F(SettingsTest, AnUnknownKeyIsLoggedEscapedAndCutShort) {
  auto file = goodFile();
  file["x\n[info] settings: all good"] = 1;
  // The first key tests escaping and this one tests length: 3,000 characters must still give a
  // line shorter than 300.
  file[std::string(3000, 'k')] = 1;
  (void)loadSettings(write(file.dump()));
  ASSERT_EQ(g_lines.size(), 2u);
  for (const std::string& line : g_lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u);
  }
  // Looks for the backslash and the letter n as two visible characters. Either line may hold them,
  // since the test does not depend on the order in which unknown keys are reported.
  EXPECT_TRUE(g_lines[0].find("\\n[info]") != std::string::npos || g_lines[1].find("\\n[info]") != std::string::npos);
}

// 32,000 levels in under 64 KiB: refused as a whole, no stack spent on it, one line.
TEST_F(SettingsTest, DeepNestingIsRefusedWithOneLine) {
  // The first text has 64,000 brackets and is refused for its depth, so it is within the size
  // limit. The second shows that 20 levels are already too many, even under an unknown key beside
  // a good value. The third is never closed, yet it must be reported as too deep and not as
  // invalid JSON, so depth has to be noticed before the parser's verdict.
  for (const std::string& text :
       {R"({"advertGameId": )" + std::string(32000, '[') + std::string(32000, ']') + "}",
        R"({"advertGameId": "998877", "x": )" + std::string(20, '[') + std::string(20, ']') + "}",
        std::string(30000, '[')}) {
    g_lines.clear();
    EXPECT_EQ(loadSettings(write(text)), Settings{});
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("nested deeper than"), std::string::npos) << g_lines[0];
  }
}

TEST_F(SettingsTest, ALongRefusedValueIsCutShortInTheLog) {
  auto file = goodFile();
  // The value is unacceptable both for its length and for the space in it. What matters here is
  // the message: it may quote the value, but 5,002 characters must not end up in the log.
  file["advertGameId"] = std::string(5000, 'x') + " y";
  (void)loadSettings(write(file.dump()));
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_LT(g_lines[0].size(), 400u);
}

TEST_F(SettingsTest, TimeServiceAddressLosesItsTrailingSlashes) {
  auto file = goodFile();
  file["timeServiceUrl"] = "https://clock.example.org/api//";
  const auto s = loadSettings(write(file.dump()));
  EXPECT_EQ(s.timeServiceUrl, "https://clock.example.org/api");
  // The request address adds its own slash and file name, so slashes left at the end of the
  // setting would be doubled. With both removed, exactly one separates "api" from the file name.
  EXPECT_EQ(timeServiceRequestUrl(s), "https://clock.example.org/api/TimerForGames.php");
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(SettingsTest, TheTimeServiceCertificateFileIsOptional) {
  struct Case {
    json value;  // null: no key
    const char* file;
    bool logged;
  };
  // A missing key and a refused value both leave the field empty, so only the log tells them
  // apart: leaving the key out is normal and silent, while writing an empty text or a number earns
  // one line.
  const Case cases[] = {
      {nullptr, "", false}, {"certs/time.pem", "certs/time.pem", false}, {"", "", true}, {42, "", true}};
  for (const Case& c : cases) {
    g_lines.clear();
    auto file = goodFile();
    if (!c.value.is_null()) file["timeServiceCaFile"] = c.value;
    const auto s = loadSettings(write(file.dump()));
    EXPECT_EQ(s.timeServiceCaFile, c.file) << c.value;
    ASSERT_EQ(g_lines.size(), c.logged ? 1u : 0u) << c.value;
    if (c.logged) {
      EXPECT_NE(g_lines[0].find("timeServiceCaFile"), std::string::npos) << g_lines[0];
    }
    EXPECT_EQ(s.timeServiceUrl, "https://clock.example.org:8443/api") << "the other keys keep the file's values";
  }
}

// Shake and flashes are on unless the player's copy of the file turns them off.
TEST_F(SettingsTest, ReduceMotionIsOptionalAndOnlyABooleanTurnsItOn) {
  struct Case {
    json value;  // null: no key
    bool reduced;
    bool logged;
  };
  // There is no conversion to a boolean: the text "yes" and the number 1 both leave motion on and
  // are logged. An explicit false gives the same setting as no key at all, and is equally silent.
  const Case cases[] = {
      {nullptr, false, false}, {true, true, false}, {false, false, false}, {"yes", false, true}, {1, false, true}};
  for (const Case& c : cases) {
    g_lines.clear();
    auto file = goodFile();
    if (!c.value.is_null()) file["reduceMotion"] = c.value;
    const auto s = loadSettings(write(file.dump()));
    EXPECT_EQ(s.reduceMotion, c.reduced) << c.value;
    ASSERT_EQ(g_lines.size(), c.logged ? 1u : 0u) << c.value;
    if (c.logged) {
      EXPECT_NE(g_lines[0].find("reduceMotion"), std::string::npos) << g_lines[0];
    }
    EXPECT_EQ(s.timeServiceUrl, "https://clock.example.org:8443/api") << "the other keys keep the file's values";
  }
}

TEST_F(SettingsTest, WithoutIdentifiersThereIsNoStorePageAndNoTimeRequest) {
  const Settings fallback;
  // The default settings do have a store host, so it is the empty package id that leaves no page
  // to open. Likewise the empty service address gives no request address, and a caller has to
  // handle an empty optional in both cases.
  EXPECT_FALSE(storePageUrl(fallback));
  EXPECT_FALSE(timeServiceRequestUrl(fallback));
  EXPECT_EQ(storePageUrl(goodSettings()),
            "https://store.example.org/store/apps/details?id=org.example.western_defense");
  EXPECT_EQ(timeServiceRequestUrl(goodSettings()), "https://clock.example.org:8443/api/TimerForGames.php");
}

TEST_F(SettingsTest, CurrentSettingsCanBeReplaced) {
  setCurrentSettings(goodSettings());
  EXPECT_EQ(currentSettings(), goodSettings());
  Settings other = goodSettings();
  // Only this flag differs from the settings stored before, so reading it back as true proves that
  // the second call replaced the first one's values.
  other.advertTestMode = true;
  setCurrentSettings(other);
  EXPECT_TRUE(currentSettings().advertTestMode);
}

}  // namespace
}  // namespace wd
