// Runs the built game binary headless, as the automation scripts and CI do. Standard output
// carries the console's answers; the log on standard error is shown when a check fails.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct GameRun {
  int code = -1;
  std::string out;  // the console's answers
  std::string log;  // standard error, shown when a check fails
};

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GameRun runGame(const std::string& args) {
  static int serial = 0;
  const auto logFile = std::filesystem::temp_directory_path() /
                       ("wd_game_log_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".txt");
  const std::string cmd = std::string(WD_GAME_BINARY) + " " + args + " 2>" + logFile.string();
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.log = readAll(logFile);
  std::filesystem::remove(logFile);
  return r;
}

class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("wd_game_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string script(const std::string& text) {
    auto f = dir_ / "t.console";
    std::ofstream(f) << text;
    return f.string();
  }
  std::string common() const { return "--headless --seed 1 --data-dir " + (dir_ / "data").string(); }
  std::filesystem::path dir_;
};

TEST_F(GameBinary, SmokeScriptTapsExpectsAndTakesAScreenshot) {
  const auto shot = dir_ / "demo.png";
  GameRun r = runGame(common() + " --scene Demo --script " + script("expect Canvas/Count UiText.text \"Clicks: 0\"\n"
                                                               "tap Canvas/CountButton\n"
                                                               "expect Counter DemoCounter.clicks 1\n"
                                                               "wait 0.5\n"
                                                               "screenshot " + shot.string() + "\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_NE(r.out.find("ok tapped Canvas/CountButton"), std::string::npos) << r.out << r.log;
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out << r.log;
  // A 1920 x 1080 PNG: the signature, then the IHDR size fields.
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png.good());
  std::array<unsigned char, 24> head{};
  png.read(reinterpret_cast<char*>(head.data()), head.size());
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_EQ(head[3], 'G');
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 1920);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 1080);
}

TEST_F(GameBinary, TheSmokeScriptPasses) {
  GameRun r = runGame(common() + " --scene Demo --out-dir " + (dir_ / "shots").string() + " --script " +
                      std::string(WD_SOURCE_DIR) + "/scripts/smoke.console");
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out << r.log;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "shots" / "smoke_demo.png")) << r.out << r.log;
  EXPECT_GT(std::filesystem::file_size(dir_ / "shots" / "smoke_demo.png"), 1000u);
}

TEST_F(GameBinary, AFailedExpectationFailsTheRun) {
  GameRun r = runGame(common() + " --scene Demo --script " +
                  script("tap Canvas/CountButton\nexpect Counter DemoCounter.clicks 2\ntap Canvas/CountButton\n"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("error: Counter DemoCounter.clicks is 1, expected 2"), std::string::npos) << r.out << r.log;
  // The run stopped at the failure: the third line never answered.
  EXPECT_EQ(r.out.find("ok tapped", r.out.find("error")), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, StoredValuesAreSavedInTheDataFolder) {
  GameRun r = runGame(common() + " --lang en --scene Demo --script " +
                  script("setstate coins 250\nexpect Estado EstadoJuego.coinsState 250\nstate\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_NE(r.out.find("\"coinsState\":250"), std::string::npos) << r.out << r.log;
  EXPECT_NE(r.out.find("\"languageDetected\":1"), std::string::npos) << r.out << r.log;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "datos.dat"));
  // A second run reads the saved balance back.
  GameRun again = runGame(common() + " --scene Demo --script " + script("expect Estado EstadoJuego.coinsState 250\n"));
  EXPECT_EQ(again.code, 0) << again.out << again.log;
}

TEST_F(GameBinary, AMissingFirstSceneFallsBackToTheDemo) {
  GameRun r = runGame(common() + " --scene NoSuchScene --script " + script("scene\n"));
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("ok Demo"), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, AFirstSceneThatCannotBeBuiltFallsBackToTheDemo) {
  const auto assets = dir_ / "assets";
  std::filesystem::create_directories(assets / "scenes");
  std::ofstream(assets / "scenes" / "Broken.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  std::ofstream(assets / "scenes" / "Demo.json") << R"({"objects": [{"name": "Fallback"}]})";
  GameRun r = runGame(common() + " --assets " + assets.string() + " --scene Broken --script " +
                      script("scene\nfind Fallback\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_NE(r.out.find("ok Demo"), std::string::npos) << r.out << r.log;
  EXPECT_NE(r.out.find("\"path\":\"Fallback\""), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, ConsoleReadsStandardInputUntilItEnds) {
  GameRun r = runGame("--console " + common() + " --scene Demo < " +
                  script("tap Canvas/CountButton\ntap Canvas/Locked\nget Counter DemoCounter.clicks\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;  // interactive errors are answered, not fatal
  EXPECT_NE(r.out.find("error: 'Canvas/Locked' is not interactable"), std::string::npos) << r.out << r.log;
  EXPECT_NE(r.out.find("ok 1\n"), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, BadOptionsAndMissingScriptsExitNonZero) {
  EXPECT_EQ(runGame("--lang fr").code, 2);
  EXPECT_EQ(runGame(common() + " --scene Demo --script " + (dir_ / "none.console").string()).code, 1);
  GameRun help = runGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--check-data"), std::string::npos);
}

TEST_F(GameBinary, CheckDataPassesOnTheGameAssets) {
  GameRun r = runGame("--check-data --assets " + std::string(WD_SOURCE_DIR) + "/assets");
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_NE(r.out.find(" 0 problems"), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, CheckDataFailsOnBrokenAssets) {
  std::filesystem::create_directories(dir_ / "assets" / "scenes");
  std::ofstream(dir_ / "assets" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "UiText", "colour": "#fff"}]}]})";
  GameRun r = runGame("--check-data --assets " + (dir_ / "assets").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Broken.json: object 'A', component UiText, field 'colour': unknown field"), std::string::npos)
      << r.out << r.log;
}

}  // namespace
