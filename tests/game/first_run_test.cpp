// A first start on an empty data folder leaves both save files with the first-run values,
// in the device's language.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_store.hpp"
#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;

class FirstRun : public ::testing::TestWithParam<const char*> {};

// Runs once for each language listed at the bottom. The language and the process id are both in
// the folder name, so neither the two instances nor a parallel build share saves.
TEST_P(FirstRun, LeavesBothFilesWithTheFirstRunValues) {
  const std::string lang = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("wd_first_run_" + lang + "_" + std::to_string(::getpid()));
  // The folder is removed and not recreated, so the game starts without one.
  fs::remove_all(dir);
  const std::string cmd = wd::testing::shellQuote(WD_GAME_BINARY) + " --headless --log-level warn --lang " + lang +
                          " --data-dir " + wd::testing::shellQuote(dir) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  const auto game = wd::save::loadRecord<wd::save::GameRecord>(dir / "datos.dat");
  ASSERT_EQ(game.status, wd::save::LoadStatus::loaded);
  wd::save::GameRecord expected;
  // Only this field follows the language: "en" expects 1, "es" expects 0. All others must equal a
  // default-constructed record.
  expected.languageDetected = lang == "en" ? 1 : 0;
  EXPECT_EQ(game.record, expected);

  const auto quest = wd::save::loadRecord<wd::save::QuestRecord>(dir / "quest.dat");
  ASSERT_EQ(quest.status, wd::save::LoadStatus::loaded);
  EXPECT_EQ(quest.record, wd::save::QuestRecord{});
  // Literal values, because the comparison above would still pass if the record's defaults
  // changed.
  EXPECT_EQ(quest.record.currentQuestPoint1, 1);
  EXPECT_EQ(quest.record.currentQuestPoint2, 2);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstRun, ::testing::Values("es", "en"));

}  // namespace
