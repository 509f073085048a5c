// Plays the menu scene in the built game, headless, through the console scripts beside this
// file, then reads what the two stores wrote.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_store.hpp"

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
    dir = fs::temp_directory_path() /
          (std::string("wd_menu_scene_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  GameRun play(const std::string& language, const std::string& script) {
    GameRun r;
#ifdef WD_GAME_BINARY
    const std::string cmd = std::string(WD_GAME_BINARY) + " --headless --seed 1 --lang " + language +
                            " --data-dir " + (dir / "data").string() + " --script " + WD_SOURCE_DIR +
                            "/tests/menu/" + script + " 2>/dev/null";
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
  // The `find` answer about `path`: its JSON after "ok ".
  static nlohmann::json found(const std::string& out, const std::string& path) {
    size_t at = 0;
    while ((at = out.find("ok {", at)) != std::string::npos) {
      const size_t end = out.find('\n', at);
      auto j = nlohmann::json::parse(out.substr(at + 3, end - at - 3), nullptr, false);
      if (j.is_object() && j.value("path", "") == path) return j;
      at = end;
    }
    return {};
  }
  save::GameRecord game() { return save::loadRecord<save::GameRecord>(dir / "data" / "datos.dat").record; }
  save::QuestRecord quest() { return save::loadRecord<save::QuestRecord>(dir / "data" / "quest.dat").record; }

  fs::path dir;
};

TEST_F(MainSceneScript, ASpanishPlayerShopsConfirmsTheFirstQuestAndPicksABoss) {
  const GameRun r = play("es", "menu_walkthrough_es.console");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
  EXPECT_EQ(found(r.out, "Canvas/Play").value("activeSelf", false), true) << "revealed after 3 s";
  EXPECT_EQ(found(r.out, "Canvas/Quests/Completed").value("active", false), true) << "the shop's unlock shows the mark";
  EXPECT_EQ(found(r.out, "Canvas/PanelBoss").value("active", false), true);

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
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
  EXPECT_EQ(found(r.out, "Canvas/PanelBossEn").value("active", false), true);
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
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
  EXPECT_EQ(found(r.out, "Canvas/panelGameOver").value("active", false), true);
  EXPECT_NE(r.out.find("ok MainScene"), std::string::npos) << "back in the menu";
  // The stored values at the menu's return, as `state` printed them.
  const size_t at = r.out.find("ok {\"SpecialCheckSelected\"");
  ASSERT_NE(at, std::string::npos) << r.out;
  const auto stored = nlohmann::json::parse(r.out.substr(at + 3, r.out.find('\n', at) - at - 3));
  const int earned = stored.at("coinsState").get<int>();
  EXPECT_GE(earned, 100) << "enough for the bird";
  EXPECT_NE(r.out.find("ok \"" + std::to_string(earned) + "\""), std::string::npos) << "the menu shows the coins";

  const save::GameRecord g = game();
  EXPECT_EQ(g.coinsState, earned - 100 + 200);
  EXPECT_EQ(g.birdState, 1);
  EXPECT_GE(g.puntuacionMaxima, 1);
  const save::QuestRecord q = quest();
  EXPECT_EQ(q.currentQuestPoint1, 3);
  EXPECT_FALSE(q.quest1Completed);
}

}  // namespace
}  // namespace wd
