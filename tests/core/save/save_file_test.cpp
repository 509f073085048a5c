// Atomic replacement, quarantine of undecodable files and the store-facing load/save calls,
// on real files in a scratch folder.
#include "core/save/save_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/save/record_store.hpp"
#include "platform/base/log.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}

void captureLine(log::Level, std::string_view line) { captured().emplace_back(line); }

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("wd_save_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    captured().clear();
    log::setSink(captureLine);
  }
  void TearDown() override {
    log::setSink(nullptr);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

  fs::path dir_;
};

TEST_F(SaveFileTest, WriteReplacesTheFileAndLeavesNoTemporary) {
  const auto file = dir_ / "datos.dat";
  writeText(file, "old contents that are longer than the new ones");
  ASSERT_TRUE(writeFileAtomic(file, bytesOf("new")));
  EXPECT_EQ(readText(file), "new");
  EXPECT_FALSE(fs::exists(dir_ / "datos.dat.tmp"));
  EXPECT_TRUE(captured().empty());
}

TEST_F(SaveFileTest, FailedWriteWhenTheTemporaryIsAFolderKeepsTheOldFile) {
  const auto file = dir_ / "datos.dat";
  writeText(file, "precious");
  fs::create_directory(dir_ / "datos.dat.tmp");
  EXPECT_FALSE(writeFileAtomic(file, bytesOf("replacement")));
  EXPECT_EQ(readText(file), "precious");
  EXPECT_TRUE(fs::is_directory(dir_ / "datos.dat.tmp"));
  ASSERT_EQ(captured().size(), 1u);
  EXPECT_NE(captured()[0].find("datos.dat"), std::string::npos);
}

TEST_F(SaveFileTest, FailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  const auto file = dir_ / "datos.dat";
  writeText(file, "precious");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  {
    std::ofstream probe(dir_ / "probe");
    if (probe) GTEST_SKIP() << "permissions are not enforced for this user";
  }
  EXPECT_FALSE(writeFileAtomic(file, bytesOf("replacement")));
  EXPECT_EQ(readText(file), "precious");
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, FailedWriteWhenTheTargetIsAFolderRemovesTheTemporary) {
  const auto target = dir_ / "datos.dat";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(writeFileAtomic(target, bytesOf("x")));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(dir_ / "datos.dat.tmp"));
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, WriteWithoutAFileNameFailsAndCreatesNothing) {
  const auto before = fs::current_path();
  fs::current_path(dir_);
  for (const fs::path& target : {fs::path(), fs::path("sub/")}) {
    EXPECT_FALSE(writeFileAtomic(target, bytesOf("x"))) << target;
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(captured().size(), 2u);
}

TEST_F(SaveFileTest, WriteIntoAMissingFolderFails) {
  EXPECT_FALSE(writeFileAtomic(dir_ / "no" / "such" / "datos.dat", bytesOf("x")));
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, ReadTellsMissingFromUnreadable) {
  EXPECT_EQ(readWholeFile(dir_ / "absent").outcome, ReadOutcome::missing);
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(readWholeFile(dir_ / "folder").outcome, ReadOutcome::unreadable);
  writeText(dir_ / "big", std::string(11, 'x'));
  EXPECT_EQ(readWholeFile(dir_ / "big", 10).outcome, ReadOutcome::unreadable);
  const auto exact = readWholeFile(dir_ / "big", 11);
  EXPECT_EQ(exact.outcome, ReadOutcome::read);
  EXPECT_EQ(exact.bytes.size(), 11u);
  writeText(dir_ / "empty", "");
  EXPECT_EQ(readWholeFile(dir_ / "empty").outcome, ReadOutcome::read);
}

TEST_F(SaveFileTest, QuarantineKeepsEveryEarlierCopy) {
  const auto file = dir_ / "datos.dat";
  for (const char* text : {"first", "second", "third"}) {
    writeText(file, text);
    const auto loaded = loadRecord<GameRecord>(file);
    EXPECT_EQ(loaded.status, LoadStatus::quarantined);
    EXPECT_EQ(loaded.record, GameRecord{});
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(readText(dir_ / "datos.dat.bad"), "first");
  EXPECT_EQ(readText(dir_ / "datos.dat.bad2"), "second");
  EXPECT_EQ(readText(dir_ / "datos.dat.bad3"), "third");
  EXPECT_FALSE(fs::exists(dir_ / "datos.dat.bad1"));
  EXPECT_EQ(captured().size(), 3u);  // one line per quarantined file
}

TEST_F(SaveFileTest, QuarantineFillsTheFirstFreeName) {
  const auto file = dir_ / "quest.dat";
  writeText(dir_ / "quest.dat.bad", "old");
  writeText(file, "broken");
  const auto moved = quarantineFile(file, "test");
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, dir_ / "quest.dat.bad2");
  EXPECT_EQ(readText(dir_ / "quest.dat.bad"), "old");
}

TEST_F(SaveFileTest, LoadOfAMissingFileGivesFirstRunValuesWithoutLogging) {
  const auto game = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(game.status, LoadStatus::missing);
  EXPECT_EQ(game.record, GameRecord{});
  const auto quest = loadRecord<QuestRecord>(dir_ / "quest.dat");
  EXPECT_EQ(quest.status, LoadStatus::missing);
  EXPECT_EQ(quest.record.currentQuestPoint2, 2);
  EXPECT_TRUE(captured().empty());
}

TEST_F(SaveFileTest, SavedRecordsLoadBack) {
  GameRecord game;
  game.coinsState = 777;
  game.fechaUltimoReward = "24/12/2026";
  QuestRecord quest;
  quest.partidasJugadas = 31;
  ASSERT_TRUE(saveRecord(dir_ / "datos.dat", game));
  ASSERT_TRUE(saveRecord(dir_ / "quest.dat", quest));
  const auto loadedGame = loadRecord<GameRecord>(dir_ / "datos.dat");
  ASSERT_EQ(loadedGame.status, LoadStatus::loaded);
  EXPECT_EQ(loadedGame.record, game);
  const auto loadedQuest = loadRecord<QuestRecord>(dir_ / "quest.dat");
  ASSERT_EQ(loadedQuest.status, LoadStatus::loaded);
  EXPECT_EQ(loadedQuest.record, quest);
}

TEST_F(SaveFileTest, AFileOfTheOtherStoreIsQuarantined) {
  ASSERT_TRUE(saveRecord(dir_ / "quest.dat", QuestRecord{}));
  fs::rename(dir_ / "quest.dat", dir_ / "datos.dat");
  const auto loaded = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(loaded.status, LoadStatus::quarantined);
  EXPECT_EQ(loaded.quarantinedTo, dir_ / "datos.dat.bad");
  ASSERT_EQ(captured().size(), 1u);
  EXPECT_NE(captured()[0].find("EstadoQuest+DatosAGuardar"), std::string::npos) << captured()[0];
}

TEST_F(SaveFileTest, AFolderInPlaceOfTheFileIsMovedAside) {
  fs::create_directory(dir_ / "datos.dat");
  const auto loaded = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(loaded.status, LoadStatus::quarantined);
  EXPECT_TRUE(fs::is_directory(dir_ / "datos.dat.bad"));
  EXPECT_TRUE(saveRecord(dir_ / "datos.dat", GameRecord{}));
}

}  // namespace
}  // namespace wd::save
