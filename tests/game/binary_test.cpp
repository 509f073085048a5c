// Runs the built game binary headless, as the automation scripts and CI do. Standard output
// carries the console's answers, one JSON object a line; the log on standard error is shown
// when a check fails.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/shell.hpp"

namespace {

using wd::testing::shellQuote;

// Drives the game binary from outside and checks its exit code, its answers, its log and the files
// it leaves. A test writes console commands with script(), runs them with runGame(), and gets back
// a GameRun whose output replies() turns into one JSON object per command, in script order. The
// fixture gives each test its own folder for scripts, saved data and screenshots, and runs within
// one test share it. The number of replies is asserted before they are indexed in most tests,
// because a run that died early would give fewer.
struct GameRun {
  int code = -1;
  std::string out;  // the console's answers
  std::string log;  // standard error, shown when a check fails
};

// A file that cannot be opened reads as an empty string, so a missing log does not stop the test.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GameRun runGame(const std::string& args) {
  // Counts the runs of this process, so that a test with several runs gets a separate log file for
  // each.
  static int serial = 0;
  const auto logFile = std::filesystem::temp_directory_path() /
                       ("wd_game_log_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".txt");
  // The arguments go to the shell as they are, which lets a caller add "< file" to feed standard
  // input. Paths inside them must therefore be quoted by the caller.
  const std::string cmd = shellQuote(WD_GAME_BINARY) + " " + args + " 2>" + shellQuote(logFile);
  GameRun r;
  // The pipe carries standard output only. With standard error in a file, one loop can drain the
  // output without the game stalling on a second, unread pipe.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  // Anything but a normal exit becomes -1, the same value as a run that never started, so it
  // cannot pass for one of the game's exit codes.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after pclose has waited for the command to end, so the log is complete, and before the
  // file is deleted.
  r.log = readAll(logFile);
  std::filesystem::remove(logFile);
  return r;
}

// Every line of standard output as JSON; a line that is not JSON fails the test.
std::vector<nlohmann::json> answers(const std::string& out) {
  std::vector<nlohmann::json> all;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a bad line gives a discarded value instead of throwing.
    // is_object() is then false, so the line is reported and the lines after it are still read.
    auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not a JSON answer: " << line;
    if (j.is_object()) all.push_back(std::move(j));
  }
  return all;
}

// The answers to commands (trace lines left out).
std::vector<nlohmann::json> replies(const std::string& out) {
  // Dropping the lines without "cmd" keeps the index of a reply equal to the index of its command
  // in the script, even when tracing adds lines between them.
  std::vector<nlohmann::json> r;
  for (auto& j : answers(out))
    if (j.contains("cmd")) r.push_back(j);
  return r;
}

// A reply without "ok" counts as failed. Empty output gives 0, so a zero here does not show that
// any command ran; callers check the exit code or the number of replies as well.
size_t failures(const std::string& out) {
  size_t n = 0;
  for (auto& j : replies(out)) n += j.value("ok", false) ? 0 : 1;
  return n;
}

class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs apart: several build folders run these tests at the same time,
    // and a run that clears its folder must never clear another run's screenshots.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("wd_game_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(::getpid()));
    // Clears what an interrupted run with the same test name and process id may have left; a
    // missing folder is no error.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the text to t.console and returns the quoted path, ready for --script or for "<". The
  // temporary stream closes at the end of its statement, so the file is complete before the game
  // opens it. A second call in the same test overwrites the first script, so call it once per run.
  std::string script(const std::string& text) {
    auto f = dir_ / "t.console";
    std::ofstream(f) << text;
    return shellQuote(f);
  }
  // The data folder lies in the test's own folder and outlasts a single run, so a second run in
  // the same test sees what the first one saved. The fixed seed keeps runs repeatable.
  std::string common() const { return "--headless --seed 1 --data-dir " + shellQuote(dir_ / "data"); }
  std::filesystem::path dir_;
};

TEST_F(GameBinary, SmokeScriptTapsExpectsAndTakesAScreenshot) {
  const auto shot = dir_ / "demo.png";
  GameRun r = runGame(common() + " --scene Demo --out-dir " + shellQuote(dir_) + " --script " +
                      script("expect Canvas/Count UiText text \"Clicks: 0\"\n"
                             "tap Canvas/CountButton\n"
                             "expect Counter DemoCounter clicks 1\n"
                             "wait 0.5\n"
                             "screenshot " +
                             shot.string() + "\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  const auto got = replies(r.out);
  // One reply for each of the five script lines. The tap is got[1], and comparing parsed JSON
  // makes the order of its keys irrelevant.
  ASSERT_EQ(got.size(), 5u) << r.out << r.log;
  EXPECT_EQ(got[1], nlohmann::json::parse(
                        R"({"cmd":"tap","ok":true,"value":{"clicked":"Canvas/CountButton","at":[960,920]}})"));
  EXPECT_EQ(failures(r.out), 0u) << r.out << r.log;
  // A 1920 x 1080 PNG: the signature, then the IHDR size fields.
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png.good());
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // 4 each for width and height.
  std::array<unsigned char, 24> head{};
  png.read(reinterpret_cast<char*>(head.data()), head.size());
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_EQ(head[3], 'G');
  // The sizes are stored high byte first: 1920 is the bytes 0, 0, 7, 128, and 7 * 256 + 128 =
  // 1920.
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 1920);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 1080);
}

// The width of a PNG from its IHDR, 0 when it cannot be read.
int pngWidth(const std::filesystem::path& file) {
  std::ifstream png(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  // A missing or short file ends here. The 0 cannot equal an expected width, so the caller's
  // comparison fails.
  if (!png.read(reinterpret_cast<char*>(head.data()), head.size())) return 0;
  return (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
}

TEST_F(GameBinary, ALongScreenShowsMoreTownWithTheHudAtItsEdgesAndAnUprightOneAsksToTurn) {
  struct Case {
    const char* size;
    // The window is scaled to a height of 1080: 1280x720 gives 1280 * 1080 / 720 = 1920, and
    // 1080x2400 gives 1080 * 1080 / 2400 = 486. The 3200 wide window is held to 2520, which is
    // 21:9 at that height.
    int width;    // of the screenshot, in reference pixels
    // In each row this is 75 less than the width, for example 2400 - 75 = 2325, so the button
    // keeps its distance from the right edge whatever the shape.
    float menuX;  // where the HUD's menu button lands on the screen
    bool notice;
  };
  // 16:9, 20:9 (most phones), past 21:9 (bars at the sides), upright.
  const Case cases[] = {{"1280x720", 1920, 1845, false},
                        {"2400x1080", 2400, 2325, false},
                        {"3200x1080", 2520, 2445, false},
                        {"1080x2400", 486, 411, true}};  // upright: laid out in its own shape
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto shot = dir_ / (std::string("battle-") + c.size + ".png");
    GameRun r = runGame(common() + " --lang en --scene GameScene --size " + c.size + " --out-dir " + shellQuote(dir_) +
                        " --script " +
                        script("wait 0.2\ninfo Canvas/Hud/Menu\nget AvisoGiro/Panel GameObject active\nscreenshot " +
                               shot.string() + "\n"));
    EXPECT_EQ(r.code, 0) << r.out << r.log;
    const auto got = replies(r.out);
    // The replies follow the script: wait, info, get, screenshot. The checks below use the second
    // and the third.
    ASSERT_EQ(got.size(), 4u) << r.out;
    const auto& rect = got[1]["value"]["screen"];  // x, y, width, height
    // The centre of the button, as its left edge plus half its width; one pixel of difference is
    // let through for rounding.
    EXPECT_NEAR(rect[0].get<float>() + rect[2].get<float>() / 2, c.menuX, 1.0);
    EXPECT_EQ(got[2]["value"], c.notice);
    EXPECT_EQ(pngWidth(shot), c.width);
  }
}

TEST_F(GameBinary, TheSmokeScriptPasses) {
  // The "shots" folder is not made here, so the screenshot checked below also shows that the game
  // creates its output folder.
  GameRun r = runGame(common() + " --scene Demo --out-dir " + shellQuote(dir_ / "shots") + " --script " +
                      shellQuote(std::string(WD_SOURCE_DIR) + "/scripts/smoke.console"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_EQ(failures(r.out), 0u) << r.out << r.log;
  // Needed beside the failure count, which would also be 0 if the script had produced no replies.
  EXPECT_FALSE(replies(r.out).empty()) << r.log;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "shots" / "smoke_demo.png")) << r.out << r.log;
  EXPECT_GT(std::filesystem::file_size(dir_ / "shots" / "smoke_demo.png"), 1000u);
}

// The demo under the console: trace, get, tap, wait and load, each answer one JSON line.
TEST_F(GameBinary, TheDemoAnswersTraceGetTapWaitAndLoad) {
  GameRun r = runGame(common() + " --scene Demo --script " +
                      script("get Counter DemoCounter clicks\n"
                             "trace on\n"
                             "tap Canvas/CountButton\n"
                             "post consoleHello\n"
                             "trace off\n"
                             "tap Canvas/CountButton\n"
                             "get Counter DemoCounter clicks\n"
                             "get Counter DemoCounter label\n"
                             "wait 0.5\n"
                             "load Demo\n"
                             "scene\n"
                             "get Counter DemoCounter clicks\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  // Twelve commands give fourteen lines, the other two being trace lines. Both taps raise the
  // counter, but only the first falls between "trace on" and "trace off", so demoCounted appears
  // once. The lines are compared as text, so the order of the keys matters here: they are sorted
  // by name.
  const std::vector<std::string> want = {
      R"({"cmd":"get","ok":true,"value":0})", R"({"cmd":"trace","ok":true,"value":true})",
      // The click posts while the tap is being answered: its line comes first.
      R"({"post":"demoCounted","sender":"DemoCounter"})",
      R"({"cmd":"tap","ok":true,"value":{"at":[960,920],"clicked":"Canvas/CountButton"}})",
      R"({"post":"consoleHello","sender":null})", R"({"cmd":"post","ok":true,"value":{"observers":0}})",
      R"({"cmd":"trace","ok":true,"value":false})",
      R"({"cmd":"tap","ok":true,"value":{"at":[960,920],"clicked":"Canvas/CountButton"}})",
      R"({"cmd":"get","ok":true,"value":2})", R"({"cmd":"get","ok":true,"value":"Canvas/Count"})",
      R"({"cmd":"wait","ok":true,"value":0.5})", R"({"cmd":"load","ok":true,"value":"Demo"})",
      R"({"cmd":"scene","ok":true,"value":"Demo"})",
      R"({"cmd":"get","ok":true,"value":0})",  // a fresh counter
  };
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  // Takes the raw lines and not replies(), which would drop the trace lines whose place is being
  // checked.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, want) << r.log;
}

TEST_F(GameBinary, AScriptGoesOnAfterAFailureAndTheRunExitsWithOne) {
  GameRun r = runGame(common() + " --scene Demo --script " +
                      script("dance\n"
                             "tap Canvas/Nowhere\n"
                             "get Counter DemoCounter nothing\n"
                             "tap Canvas/CountButton\n"
                             "expect Counter DemoCounter clicks 2\n"
                             "tap Canvas/CountButton\n"
                             "expect Counter DemoCounter clicks 2\n"));
  EXPECT_EQ(r.code, 1) << r.out << r.log;
  const auto got = replies(r.out);
  ASSERT_EQ(got.size(), 7u) << r.out << r.log;
  // The unknown command, the missing object and the missing field fail. The first tap brings the
  // counter to 1, so expecting 2 fails; after the second tap the same line succeeds.
  const bool ok[] = {false, false, false, true, false, true, true};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i]["ok"], ok[i]) << got[i];
  // Even an unknown command is answered under the name it was given, so it keeps its place among
  // the replies.
  EXPECT_EQ(got[0]["cmd"], "dance");
  EXPECT_EQ(got[4]["error"], "Counter DemoCounter clicks is 1, expected 2");
  // The log names the script line of each failure; standard output carries answers only.
  EXPECT_NE(r.log.find("t.console:5: expect Counter DemoCounter clicks 2"), std::string::npos) << r.log;
}

TEST_F(GameBinary, ARunWhoseCommandsAllSucceedExitsWithZero) {
  // The count of 0 shows that the tap on the locked button was answered without a click being
  // counted.
  GameRun r = runGame(common() + " --scene Demo --script " +
                      script("tap Canvas/Locked\nexpect Counter DemoCounter clicks 0\nactive Canvas/Hidden\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;  // a locked button doing nothing is what should happen
  EXPECT_EQ(failures(r.out), 0u) << r.out;
  EXPECT_EQ(replies(r.out).size(), 3u) << r.out;
}

TEST_F(GameBinary, StoredValuesAreSavedInTheDataFolder) {
  // The value is set under the name "coins" and read back as coinsState, first from the component
  // and then from the whole state, before the file is looked for.
  GameRun r = runGame(common() + " --lang en --scene Demo --script " +
                      script("setstate coins 250\nexpect Estado EstadoJuego coinsState 250\nstate\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  const auto got = replies(r.out);
  ASSERT_EQ(got.size(), 3u) << r.out;
  EXPECT_EQ(got[2]["value"]["coinsState"], 250) << r.out;
  EXPECT_EQ(got[2]["value"]["languageDetected"], 1) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "datos.dat"));
  // A second run reads the saved balance back.
  GameRun again = runGame(common() + " --scene Demo --script " + script("expect Estado EstadoJuego coinsState 250\n"));
  // Both runs get the same data folder from common(), and SetUp does not run between them, so 250
  // can only come from the file.
  EXPECT_EQ(again.code, 0) << again.out << again.log;
}

TEST_F(GameBinary, ScreenshotPathsStayInsideTheOutputFolder) {
  std::filesystem::create_directories(dir_ / "out");
  std::filesystem::create_directories(dir_ / "elsewhere");
  // By its text alone "link/escaped.png" lies inside the output folder. Only following the link
  // shows that it would land in "elsewhere".
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", dir_ / "out" / "link");
  struct Case {
    std::string path;
    // Whether the screenshot is to be written; a refused one must also say that the path is
    // outside --out-dir.
    bool ok;
  };
  const Case cases[] = {
      {"../escaped.png", false},
      {"sub/../../escaped.png", false},
      {(dir_ / "escaped.png").string(), false},                 // absolute, outside
      {(dir_ / "out" / ".." / "escaped.png").string(), false},  // absolute, leaves it
      {"link/escaped.png", false},                              // through a link out of it
      {(dir_ / "out").string(), false},                         // the folder itself
      {"sub/in.png", true},
      {(dir_ / "out" / "abs" / "in.png").string(), true},  // absolute, inside
  };
  std::string lines;
  // One command per case and in the same order, so got[i] below answers cases[i].
  for (const Case& c : cases) lines += "screenshot " + c.path + "\n";
  GameRun r = runGame(common() + " --scene Demo --out-dir " + shellQuote(dir_ / "out") + " --script " + script(lines));
  const auto got = replies(r.out);
  ASSERT_EQ(got.size(), std::size(cases)) << r.out << r.log;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(got[i]["ok"].get<bool>(), cases[i].ok) << r.out;
    if (!cases[i].ok) {
      EXPECT_NE(got[i]["error"].get<std::string>().find("is outside --out-dir"), std::string::npos) << r.out;
    }
  }
  // The first four cases all lead to this one file if let through: "../escaped.png" and
  // "sub/../../escaped.png" both climb from "out" to the test's folder. The link case would write
  // the other one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escaped.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere" / "escaped.png"));
  // Neither "sub" nor "abs" was created by the test, so an accepted path also gets its missing
  // folders made.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "sub" / "in.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "abs" / "in.png"));
}

TEST_F(GameBinary, AMissingFirstSceneFallsBackToTheDemo) {
  GameRun r = runGame(common() + " --scene NoSuchScene --script " + script("scene\n"));
  EXPECT_EQ(r.code, 0);
  // Compares the whole of standard output, so a notice about the missing scene printed there would
  // break the test.
  EXPECT_EQ(r.out, "{\"cmd\":\"scene\",\"ok\":true,\"value\":\"Demo\"}\n") << r.log;
}

TEST_F(GameBinary, AFirstSceneThatCannotBeBuiltFallsBackToTheDemo) {
  const auto assets = dir_ / "assets";
  std::filesystem::create_directories(assets / "scenes");
  // Valid JSON that names a component type "Nope", so the scene is found and read but cannot be
  // built, unlike the missing one in the test before.
  std::ofstream(assets / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  // A Demo scene of the test's own. Finding its "Fallback" object proves that the fallback, too,
  // is loaded from the folder given with --assets.
  std::ofstream(assets / "scenes" / "Demo.json") << R"({"objects": [{"name": "Fallback"}]})";
  GameRun r = runGame(common() + " --assets " + shellQuote(assets) + " --scene Broken --script " +
                      script("scene\ninfo Fallback\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  const auto got = replies(r.out);
  ASSERT_EQ(got.size(), 2u) << r.out;
  EXPECT_EQ(got[0]["value"], "Demo");
  EXPECT_EQ(got[1]["value"]["path"], "Fallback");
}

// Paths printed by ls, which and find are the ones the other commands take, siblings that
// share a name included ("Zombies/Zombie[2]").
TEST_F(GameBinary, EveryPrintedPathIsAcceptedByTheOtherCommands) {
  const auto assets = dir_ / "assets";
  std::filesystem::create_directories(assets / "scenes");
  // Three siblings share a name, and the third is inactive with a child below it, so the paths
  // must both tell twins apart and reach inactive objects. "Sign" has a tag but no component, so
  // of the last two commands only the search by tag can list it.
  std::ofstream(assets / "scenes" / "Demo.json") << R"({"objects": [
    {"name": "Zombies", "children": [
      {"name": "Zombie", "tag": "Enemy", "components": [{"type": "UiText", "text": "a"}]},
      {"name": "Zombie", "tag": "Enemy", "components": [{"type": "UiText", "text": "b"}]},
      {"name": "Zombie", "active": false, "components": [{"type": "UiText", "text": "c"}],
       "children": [{"name": "Eye", "components": [{"type": "UiText", "text": "d"}]}]}
    ]},
    {"name": "Sign", "tag": "Enemy"}
  ]})";
  GameRun first = runGame(common() + " --assets " + shellQuote(assets) + " --scene Demo --script " +
                          script("ls\nls Zombies\nls Zombies/Zombie[2]\nwhich UiText\nfind Enemy\n"));
  ASSERT_EQ(first.code, 0) << first.out << first.log;
  // A set, because the same object turns up in several listings. An entry may be a plain path or
  // an object with a "path" field, and both are accepted.
  std::set<std::string> paths;
  for (auto& j : replies(first.out))
    for (auto& v : j["value"]) paths.insert(v.is_object() ? v["path"].get<std::string>() : v.get<std::string>());
  // Only names shared by siblings carry an index, counted from 0; "Zombies", "Sign" and "Eye" stay
  // bare.
  EXPECT_EQ(paths, (std::set<std::string>{"Zombies", "Sign", "Zombies/Zombie[0]", "Zombies/Zombie[1]",
                                          "Zombies/Zombie[2]", "Zombies/Zombie[2]/Eye"}));
  std::string again;
  for (const auto& p : paths) again += "info " + p + "\n";
  // Feeds each printed path to info in a fresh run. Equal sets then mean that every path was found
  // and is printed the same way again.
  GameRun second = runGame(common() + " --assets " + shellQuote(assets) + " --scene Demo --script " + script(again));
  EXPECT_EQ(second.code, 0) << second.out << second.log;
  std::set<std::string> back;
  for (auto& j : replies(second.out)) back.insert(j["value"]["path"].get<std::string>());
  EXPECT_EQ(back, paths);
  GameRun texts = runGame(common() + " --assets " + shellQuote(assets) + " --scene Demo --script " +
                          script("text Zombies/Zombie[1]\ntext Zombies/Zombie[2]/Eye\n"));
  const auto got = replies(texts.out);
  ASSERT_EQ(got.size(), 2u) << texts.out;
  // The text "b" belongs to the second sibling, so index 1 reached the right twin and not merely
  // one with that name.
  EXPECT_EQ(got[0]["value"], "b");
  EXPECT_EQ(got[1]["value"], "d");
}

TEST_F(GameBinary, ConsoleReadsStandardInputUntilItEnds) {
  // The "<" is handled by the shell that runGame() starts, which makes the script file the game's
  // standard input.
  GameRun r = runGame("--console " + common() + " --scene Demo < " +
                      script("tap Canvas/CountButton\ntap Canvas/Locked\nget Counter DemoCounter clicks\n"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  const auto got = replies(r.out);
  ASSERT_EQ(got.size(), 3u) << r.out << r.log;
  // Tapping a button that is not interactable is answered with a reason and leaves the exit code
  // at 0; the counter below shows just the one real click.
  EXPECT_EQ(got[1]["value"]["why"], "not interactable");
  EXPECT_EQ(got[2]["value"], 1);
}

TEST_F(GameBinary, ADashReadsTheScriptFromStandardInput) {
  GameRun r = runGame(common() + " --scene Demo --script - < " +
                      script("tap Canvas/CountButton\nno-such-command\nget Counter DemoCounter clicks\n"));
  EXPECT_EQ(r.code, 1) << r.out << r.log;  // the unknown command
  const auto got = replies(r.out);
  // The third reply shows that reading goes on after the unknown command, while the exit code
  // still reports it.
  ASSERT_EQ(got.size(), 3u) << r.out << r.log;
  EXPECT_EQ(got[1]["ok"], false);
  EXPECT_EQ(got[2]["value"], 1);
}

TEST_F(GameBinary, BadOptionsAndMissingScriptsExitNonZero) {
  // Refused options exit with 2, whereas a script that cannot be opened exits with 1, so a calling
  // script can tell the two apart.
  EXPECT_EQ(runGame("--lang fr").code, 2);
  EXPECT_EQ(runGame(common() + " --scene Demo --script " + shellQuote(dir_ / "none.console")).code, 1);
  GameRun help = runGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--check-data"), std::string::npos);
}

TEST_F(GameBinary, CheckDataPassesOnTheGameAssets) {
  GameRun r = runGame("--check-data --assets " + shellQuote(std::string(WD_SOURCE_DIR) + "/assets"));
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  // The space before the 0 matters: without it "10 problems" would match as well.
  EXPECT_NE(r.out.find(" 0 problems"), std::string::npos) << r.out << r.log;
}

TEST_F(GameBinary, CheckDataFailsOnBrokenAssets) {
  std::filesystem::create_directories(dir_ / "assets" / "scenes");
  // The scene is sound except for the field "colour", which UiText does not know, so the message
  // checked below can only come from that.
  std::ofstream(dir_ / "assets" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "UiText", "colour": "#fff"}]}]})";
  GameRun r = runGame("--check-data --assets " + shellQuote(dir_ / "assets"));
  EXPECT_EQ(r.code, 1);
  // The message has to name the file, the object, the component and the field, which is enough to
  // find the mistake in the data.
  EXPECT_NE(r.out.find("Broken.json: object 'A', component UiText, field 'colour': unknown field"), std::string::npos)
      << r.out << r.log;
}

}  // namespace
