// Where the game finds its data: --assets, next to the executable, or the installed place;
// and the built game started from a folder that has nothing to do with it.
#include "game/data_folder.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/shell.hpp"

namespace wd::game {
namespace {

namespace fs = std::filesystem;
using wd::testing::runShell;
using wd::testing::shellQuote;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            (std::string("wd data ") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path dataAt(const fs::path& folder) {
    fs::create_directories(folder / "scenes");
    return folder;
  }
  fs::path root_;
};

TEST_F(DataFolderTest, NextToTheExecutableThenTheInstalledPlace) {
  const fs::path exe = root_ / "prefix" / "games" / "westerndefense";
  const auto candidates = dataFolderCandidates(exe);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], root_ / "prefix" / "games" / "assets");
  EXPECT_EQ(candidates[1], (exe.parent_path() / WD_DATA_FROM_BINARY).lexically_normal());

  // Nothing yet: an error that names both places and the way out.
  DataFolder none = findDataFolder(std::nullopt, exe);
  EXPECT_TRUE(none.folder.empty());
  EXPECT_NE(none.error.find(candidates[0].string()), std::string::npos) << none.error;
  EXPECT_NE(none.error.find(candidates[1].string()), std::string::npos) << none.error;
  EXPECT_NE(none.error.find("--assets"), std::string::npos) << none.error;

  dataAt(candidates[1]);
  EXPECT_EQ(findDataFolder(std::nullopt, exe).folder, candidates[1]);
  dataAt(candidates[0]);  // a folder next to the executable wins (build tree, unpacked copy)
  EXPECT_EQ(findDataFolder(std::nullopt, exe).folder, candidates[0]);
  // A folder without scenes/ is not data: the next place is used.
  fs::remove_all(candidates[0] / "scenes");
  EXPECT_EQ(findDataFolder(std::nullopt, exe).folder, candidates[1]);
}

TEST_F(DataFolderTest, ARequestedFolderIsUsedOrRefusedNeverReplaced) {
  const fs::path exe = root_ / "bin" / "westerndefense";
  dataAt(root_ / "bin" / "assets");
  const fs::path mine = dataAt(root_ / "mine");
  EXPECT_EQ(findDataFolder(mine, exe).folder, mine);

  struct Case {
    fs::path requested;
    const char* error;
  };
  std::ofstream(root_ / "file") << "x";
  fs::create_directories(root_ / "empty");
  const Case cases[] = {{root_ / "missing", "folder not found"},
                        {root_ / "empty", "not a data folder"},
                        {root_ / "file", "folder not found"}};
  for (const Case& c : cases) {
    const DataFolder d = findDataFolder(c.requested, exe);
    EXPECT_TRUE(d.folder.empty()) << c.requested;
    EXPECT_NE(d.error.find(c.error), std::string::npos) << c.requested << ": " << d.error;
    EXPECT_NE(d.error.find(c.requested.string()), std::string::npos) << d.error;
  }
  EXPECT_NE(findDataFolder(std::nullopt, fs::path()).error.find("--assets"), std::string::npos);
}

// The built game, started from a folder that holds only a decoy assets/ (a broken settings
// file): it plays from its own data and never reads the working folder.
TEST_F(DataFolderTest, TheGameStartedElsewhereFindsItsOwnData) {
  fs::create_directories(root_ / "elsewhere" / "assets" / "scenes");
  std::ofstream(root_ / "elsewhere" / "assets" / "settings.json") << "{ not json";
  std::ofstream(root_ / "s.console") << "scene\n";
  const auto r = runShell("cd " + shellQuote(root_ / "elsewhere") + " && " + shellQuote(WD_GAME_BINARY) +
                          " --headless --seed 1 --data-dir " + shellQuote(root_ / "data") + " --script " +
                          shellQuote(root_ / "s.console"));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), R"({"cmd":"scene","ok":true,"value":"MainScene"})") << r.err;
  EXPECT_EQ(r.err.find("folder not found"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("not valid JSON"), std::string::npos) << "read the working folder's settings: " << r.err;
  EXPECT_TRUE(fs::exists(root_ / "data" / "datos.dat"));
}

// --assets carries settings.json: the file read is the one in that folder.
TEST_F(DataFolderTest, AssetsCarriesItsSettingsFile) {
  const fs::path assets = dataAt(root_ / "my assets");
  std::ofstream(assets / "scenes" / "Demo.json") << R"({"objects": [{"name": "Only"}]})";
  std::ofstream(assets / "settings.json") << R"({"advertGameId": "4242"})";
  std::ofstream(root_ / "s.console") << "scene\n";
  const auto r = runShell("cd / && " + shellQuote(WD_GAME_BINARY) + " --headless --scene Demo --data-dir " +
                          shellQuote(root_ / "data") + " --assets " + shellQuote(assets) + " --script " +
                          shellQuote(root_ / "s.console"));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  // The keys this file lacks are named with its path: the one it has was taken from it.
  EXPECT_NE(r.err.find("settings: " + (assets / "settings.json").string() + " has no \"packageId\""), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("has no \"advertGameId\""), std::string::npos) << r.err;
}

TEST_F(DataFolderTest, AMissingDataFolderIsAClearErrorWithStatusOne) {
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"--headless --assets " + shellQuote(root_ / "nowhere"), "folder not found"},
      {"--headless --assets " + shellQuote(root_), "not a data folder"},
      {"--check-data --assets " + shellQuote(root_ / "nowhere"), "folder not found"},
  };
  for (const Case& c : cases) {
    const auto r = runShell(shellQuote(WD_GAME_BINARY) + " --data-dir " + shellQuote(root_ / "data") + " " + c.args);
    EXPECT_EQ(r.code, 1) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  // A copy of the executable with no data beside it and none installed.
  fs::create_directories(root_ / "lonely");
  fs::copy_file(WD_GAME_BINARY, root_ / "lonely" / "westerndefense");
  const auto r = runShell(shellQuote(root_ / "lonely" / "westerndefense") + " --headless --data-dir " +
                          shellQuote(root_ / "data"));
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("data folder was not found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find((root_ / "lonely" / "assets").string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace wd::game
