// Plays the menu scene in the built game, headless, through the console scripts beside this
// file, then reads what the two stores wrote. The scripts check the screen with `expect`, so
// the run's exit code carries them; the few values read back here are parsed from either
// answer style the console has had ("ok <value>" or one JSON object per line).
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_store.hpp"
#include "tests/support/shell.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int code = -1;
  std::string out;
};

class MainSceneScript : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef WD_GAME_BINARY
    GTEST_SKIP() << "the game binary is not part of this build";
#endif
    // The process id keeps apart runs from build folders that test at the same time.
    dir = fs::temp_directory_path() /
          (std::string("wd_menu_scene_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  GameRun play(const std::string& language, const std::string& script) {
    GameRun r;
#ifdef WD_GAME_BINARY
    using wd::testing::shellQuote;
    const std::string cmd = shellQuote(WD_GAME_BINARY) + " --headless --seed 1 --lang " + language + " --data-dir " +
                            shellQuote(dir / "data") + " --out-dir " + shellQuote(dir / "shots") + " --script " +
                            shellQuote(std::string(WD_SOURCE_DIR) + "/tests/menu/" + script) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return r;
  }
  // The value of every answer that succeeded, in order.
  static std::vector<nlohmann::json> values(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("cmd")) {
        if (j.value("ok", false)) v.push_back(j.value("value", nlohmann::json()));
      } else if (line.rfind("ok", 0) == 0) {
        const std::string rest = line.size() > 3 ? line.substr(3) : "";
        auto x = nlohmann::json::parse(rest, nullptr, false);
        v.push_back(x.is_discarded() ? nlohmann::json(rest) : x);
      }
    }
    return v;
  }
  static bool saidValue(const std::string& out, const nlohmann::json& value) {
    for (const auto& v : values(out))
      if (v == value) return true;
    return false;
  }
  // A failed command, in either answer style.
  static bool anyError(const std::string& out) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("cmd") ? !j.value("ok", true) : line.rfind("error", 0) == 0) return true;
    }
    return false;
  }
  save::GameRecord game() { return save::loadRecord<save::GameRecord>(dir / "data" / "datos.dat").record; }
  save::QuestRecord quest() { return save::loadRecord<save::QuestRecord>(dir / "data" / "quest.dat").record; }

  fs::path dir;
};

TEST_F(MainSceneScript, ASpanishPlayerShopsConfirmsTheFirstQuestAndPicksABoss) {
  const GameRun r = play("es", "menu_walkthrough_es.console");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(anyError(r.out)) << r.out;

  const save::GameRecord g = game();
  EXPECT_EQ(g.coinsState, 1100);
  EXPECT_EQ(g.birdState, 1);
  EXPECT_EQ(g.livesState, 2);
  EXPECT_FALSE(g.anyItem) << "the bird alone is no power-up";
  EXPECT_FALSE(g.firstTimeShop);
  EXPECT_EQ(g.waveCheckPoint, 32);
  EXPECT_EQ(g.bossActual, 3);
  EXPECT_TRUE(g.muteMusic);
  const save::QuestRecord q = quest();
  EXPECT_EQ(q.currentQuestPoint1, 3);
  EXPECT_EQ(q.currentQuestPoint2, 2);
  EXPECT_FALSE(q.quest1Completed);
  EXPECT_FALSE(q.quest2Completed);
}

TEST_F(MainSceneScript, AnEnglishPlayerGetsTheEnglishPanels) {
  const GameRun r = play("en", "menu_walkthrough_en.console");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(anyError(r.out)) << r.out;
  const save::GameRecord g = game();
  EXPECT_EQ(g.coinsState, 600 - 500 + 200);
  EXPECT_EQ(g.gatlingState, 1);
  EXPECT_TRUE(g.anyItem);
  EXPECT_EQ(g.waveCheckPoint, 16);
  EXPECT_EQ(g.bossActual, 2);
  const save::QuestRecord q = quest();
  EXPECT_EQ(q.currentQuestPoint1, 1);
  EXPECT_EQ(q.currentQuestPoint2, 3);
  EXPECT_FALSE(q.quest2Completed);
}

TEST_F(MainSceneScript, CoinsEarnedInABattleBuyTheBirdBackInTheMenu) {
  const GameRun r = play("es", "menu_battle_loop.console");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(anyError(r.out)) << r.out;
  EXPECT_TRUE(saidValue(r.out, "MainScene")) << "back in the menu";
  // The stored values at the menu's return, as `state` printed them.
  nlohmann::json stored;
  for (const auto& v : values(r.out))
    if (v.is_object() && v.contains("SpecialCheckSelected")) stored = v;
  ASSERT_TRUE(stored.is_object()) << r.out;
  const int earned = stored.at("coinsState").get<int>();
  EXPECT_GE(earned, 100) << "enough for the bird";
  EXPECT_TRUE(saidValue(r.out, std::to_string(earned))) << "the menu shows the coins";

  const save::GameRecord g = game();
  EXPECT_EQ(g.coinsState, earned - 100 + 200);
  EXPECT_EQ(g.birdState, 1);
  EXPECT_GE(g.puntuacionMaxima, 1);
  const save::QuestRecord q = quest();
  EXPECT_EQ(q.currentQuestPoint1, 3);
  EXPECT_FALSE(q.quest1Completed);
}

// The back button on the title screen in both languages: one step per press, then Yes ends
// the run before the script's last line (which would fail) is reached.
TEST_F(MainSceneScript, BackClosesOnePanelPerPressThenAsksBeforeQuitting) {
  const struct {
    const char* language;
    const char* question;
    const char* yes;
  } cases[] = {{"es", "¿Salir del juego?", "Sí"}, {"en", "Quit the game?", "Yes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    fs::remove_all(dir);
    const GameRun r = play(c.language, "menu_quit.console");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(anyError(r.out)) << r.out;
    EXPECT_TRUE(saidValue(r.out, c.question)) << r.out;
    EXPECT_TRUE(saidValue(r.out, c.yes)) << r.out;
    std::string last;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) last = line;
    EXPECT_NE(last.find("Canvas/PanelSalir/Board/Yes"), std::string::npos) << "the run ends at Yes: " << last;
    // The picture of the question is a real PNG.
    std::ifstream png(dir / "shots" / "quit.png", std::ios::binary);
    std::string head(8, '\0');
    ASSERT_TRUE(png.read(head.data(), 8)) << "no screenshot";
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
  }
}

}  // namespace
}  // namespace wd
