/*
 * Checks how language, data folder, clock and executable path are worked out from the process's
 * surroundings. The environment and the account's home are passed in as callables, so most cases
 * run on made-up values and leave the real variables alone. The fixture adds a scratch folder on
 * disk and clears the device that configure() installs for the free functions dataFolder(),
 * language() and now() to read. A few tests do read the real machine: its password database,
 * temporary folder, clock and time zone.
 */
#include "platform/device/device.hpp"

#include <map>

#include <gtest/gtest.h>
#include "tests/support/scratch_folder.hpp"

namespace wd::device {
namespace {

// The returned lookup owns its map, so it stays usable after the argument is gone. A name missing
// from the map gives nullopt while one mapped to "" gives an empty string, and the tests rely on
// that difference to tell unset from empty.
EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct LocaleCase {
  const char* locale;
  Language expected;
};

// The language part has to be exactly "es" in either case, ending at the end of the text or at a
// separator such as '_', '-' or '.'. That is why "est_EE" is English although it begins with the
// same two letters, and why "e" and "" fall to English too.
TEST(DeviceLanguage, LocaleNamesMapToSpanishOrEnglish) {
  const LocaleCase cases[] = {
      {"es", Language::spanish},         {"es_ES.UTF-8", Language::spanish},
      {"es_MX", Language::spanish},      {"es-AR", Language::spanish},
      {"ES_es", Language::spanish},      {"es.UTF-8", Language::spanish},
      {"es_ES@euro", Language::spanish}, {"en_US.UTF-8", Language::english},
      {"C", Language::english},          {"POSIX", Language::english},
      {"", Language::english},           {"e", Language::english},
      {"est_EE", Language::english},     {"fr_FR", Language::english},
      {"pt_BR", Language::english},
  };
  for (const auto& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.expected) << c.locale;
}

// Each case gives the variables conflicting languages, so the result shows which one was read.
// With LC_ALL Spanish and the other two English, only the precedence of LC_ALL can yield Spanish.
TEST(DeviceLanguage, LcAllWinsOverLcMessagesWhichWinsOverLang) {
  EXPECT_EQ(languageFromEnvironment(envOf({{"LC_ALL", "es_ES"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}})),
            Language::spanish);
  EXPECT_EQ(languageFromEnvironment(envOf({{"LC_ALL", "en_US"}, {"LANG", "es_ES"}})), Language::english);
  EXPECT_EQ(languageFromEnvironment(envOf({{"LC_MESSAGES", "es_ES"}, {"LANG", "en_US"}})), Language::spanish);
  EXPECT_EQ(languageFromEnvironment(envOf({{"LANG", "es_CL.UTF-8"}})), Language::spanish);
  // An empty variable counts as unset, as the C library treats it.
  EXPECT_EQ(languageFromEnvironment(envOf({{"LC_ALL", ""}, {"LANG", "es_ES"}})), Language::spanish);
  EXPECT_EQ(languageFromEnvironment(envOf({})), Language::english);
}

// Unlike locale names, these codes must match exactly: "ES" is refused here though "ES_es" is
// accepted as a locale. A refusal is nullopt rather than English, so a caller can tell a bad
// argument from a choice.
TEST(DeviceLanguage, CommandLineCodes) {
  EXPECT_EQ(parseLanguage("es"), Language::spanish);
  EXPECT_EQ(parseLanguage("en"), Language::english);
  EXPECT_EQ(parseLanguage("ES"), std::nullopt);
  EXPECT_EQ(parseLanguage("spanish"), std::nullopt);
  EXPECT_EQ(parseLanguage(""), std::nullopt);
  EXPECT_STREQ(languageCode(Language::spanish), "es");
  EXPECT_STREQ(languageCode(Language::english), "en");
}

// XDG_DATA_HOME already names a data folder, so only the game's folder is appended; HOME needs
// ".local/share" in between. An empty XDG_DATA_HOME falls through to HOME just as a relative one
// does.
TEST(DeviceDataFolder, XdgDataHomeThenHome) {
  EXPECT_EQ(defaultDataFolder(envOf({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/a"}})),
            std::filesystem::path("/x/data/westerndefense"));
  EXPECT_EQ(defaultDataFolder(envOf({{"HOME", "/home/a"}})),
            std::filesystem::path("/home/a/.local/share/westerndefense"));
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(defaultDataFolder(envOf({{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/a"}})),
            std::filesystem::path("/home/a/.local/share/westerndefense"));
  EXPECT_EQ(defaultDataFolder(envOf({{"XDG_DATA_HOME", ""}, {"HOME", "/home/b"}})),
            std::filesystem::path("/home/b/.local/share/westerndefense"));
}

// HOME unset (cron, `env -i`): the account's home, and never a folder under the working one.
TEST(DeviceDataFolder, WithoutHomeTheAccountHomeThenATemporaryFolder) {
  const AccountHome account = [] { return std::optional<std::filesystem::path>("/home/c"); };
  const AccountHome none = [] { return std::optional<std::filesystem::path>(); };
  EXPECT_EQ(defaultDataFolder(envOf({}), account), std::filesystem::path("/home/c/.local/share/westerndefense"));
  EXPECT_EQ(defaultDataFolder(envOf({{"HOME", ""}}), account),
            std::filesystem::path("/home/c/.local/share/westerndefense"));
  EXPECT_EQ(defaultDataFolder(envOf({{"HOME", "relative"}}), account),
            std::filesystem::path("/home/c/.local/share/westerndefense"));
  // A usable HOME wins over the account's home, /home/a against /home/c.
  EXPECT_EQ(defaultDataFolder(envOf({{"HOME", "/home/a"}}), account),
            std::filesystem::path("/home/a/.local/share/westerndefense"));
  // With neither home known, the result must sit directly inside the system's temporary folder;
  // its own name is left open.
  const auto fallback = defaultDataFolder(envOf({}), none);
  EXPECT_TRUE(fallback.is_absolute()) << fallback;
  EXPECT_EQ(fallback.parent_path(), std::filesystem::temp_directory_path()) << fallback;
  // This process's own account: root or a user, it has a home in the password database.
  const auto own = accountHomeFromPasswordDatabase()();
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->is_absolute());
}

// The expected name is that of the built test binary, so renaming the build target means changing
// it here.
TEST(DeviceExecutable, IsThisTestProgram) {
  const auto self = executablePath();
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_EQ(self.filename(), "device_tests");
}

class DeviceFolder : public ::testing::Test {
 protected:
  // Only the path is kept: removing the folder lets the tests show that missing folders get
  // created, and clears what an interrupted run left behind.
  void SetUp() override {
    root_ = test::scratchFolder("wd_device");
    std::filesystem::remove_all(root_);
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    // The configured device outlives the test body, so without this a later test would still see
    // this one's folder and clock.
    reset();
  }
  std::filesystem::path root_;
};

TEST_F(DeviceFolder, DetectCreatesTheMissingFolder) {
  Device d = detect({}, envOf({{"XDG_DATA_HOME", root_.string()}, {"LANG", "es_ES.UTF-8"}}));
  EXPECT_EQ(d.dataFolder, root_ / "westerndefense");
  EXPECT_TRUE(std::filesystem::is_directory(d.dataFolder));
  EXPECT_EQ(d.language, Language::spanish);
}

TEST_F(DeviceFolder, OptionsOverrideTheEnvironment) {
  Options o;
  // Two missing levels below a root that is missing as well, so the parents have to be created
  // too.
  o.dataDir = root_ / "a" / "b";
  o.language = Language::english;
  // Both variables contradict the options, so falling back to either would show in the path or the
  // language.
  Device d = detect(o, envOf({{"XDG_DATA_HOME", "/nonexistent-should-not-be-used"}, {"LC_ALL", "es_ES"}}));
  EXPECT_EQ(d.dataFolder, root_ / "a" / "b");
  EXPECT_TRUE(std::filesystem::is_directory(d.dataFolder));
  EXPECT_EQ(d.language, Language::english);
}

TEST_F(DeviceFolder, AFileInTheWayIsReportedNotCrashed) {
  std::filesystem::create_directories(root_);
  const auto blocker = root_ / "taken";
  {
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // First the path itself is a regular file, then a file stands where a parent folder is needed;
  // both must come back as false, not as an exception.
  EXPECT_FALSE(ensureFolder(blocker));
  EXPECT_FALSE(ensureFolder(blocker / "sub"));
  EXPECT_TRUE(ensureFolder(root_ / "fine"));
}

TEST_F(DeviceFolder, ConfiguredDeviceIsWhatTheGameSees) {
  using namespace std::chrono;
  const auto t = sys_days{year{2026} / 3 / 14} + hours{12};
  // The test keeps its own reference to the clock, so advancing it after configure() must show in
  // now(): noon on 14 March becomes noon on the 15th.
  auto clock = std::make_shared<FixedClock>(t);
  configure(Device{root_, Language::spanish, clock});
  EXPECT_EQ(dataFolder(), root_);
  EXPECT_EQ(language(), Language::spanish);
  EXPECT_EQ(now(), t);
  clock->advance(hours{24});
  EXPECT_EQ(now(), t + hours{24});
}

TEST(DeviceClock, SystemClockFollowsRealTime) {
  SystemClock c;
  const auto before = std::chrono::system_clock::now();
  const auto mid = c.now();
  const auto after = std::chrono::system_clock::now();
  // Equality is allowed because consecutive readings can fall on the same tick.
  EXPECT_LE(before, mid);
  EXPECT_LE(mid, after);
}

TEST(DeviceClock, LocalTimeGivesTheCalendarDate) {
  using namespace std::chrono;
  // Noon UTC is the same calendar day in every time zone from UTC-11 to UTC+11.
  const auto t = sys_days{year{2025} / 12 / 24} + hours{12};
  std::tm tm = localTime(t);
  // std::tm counts years from 1900 and months from 0, so 2025 is stored as 125 and December as 11.
  EXPECT_EQ(tm.tm_year + 1900, 2025);
  EXPECT_EQ(tm.tm_mon + 1, 12);
  EXPECT_EQ(tm.tm_mday, 24);
}

}  // namespace
}  // namespace wd::device
