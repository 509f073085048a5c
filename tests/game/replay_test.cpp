// Recording and replaying games (docs/replay.md): the format read back as written, damaged or
// foreign recordings refused with a reason, and the built game recording real runs (a console
// script of taps, the autoplay, the window) and replaying them to the same final hash, while a
// recording changed by one input shows where the replay parts from it.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/options.hpp"
#include "game/replay.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/shell.hpp"

namespace fs = std::filesystem;
using namespace wd::game;
using wd::testing::shellQuote;

namespace {

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// The code stays -1 when the process could not be started or did not exit normally, which no
// expected exit status here equals.
struct GameRun {
  int code = -1;
  std::string out, log;
};

// Runs the game through the shell and waits for it. Standard output comes back through the pipe,
// while the log on standard error goes to a file of its own, so the two never mix. `env` is put in
// front of the command as shell assignments, such as SDL_AUDIODRIVER=dummy; `args` must already be
// quoted.
GameRun runGame(const std::string& args, const fs::path& dir, const std::string& env = "") {
  // The number grows over all runs of the process, so a second run in the same folder does not
  // overwrite the first one's log.
  static int serial = 0;
  const fs::path logFile = dir / ("log" + std::to_string(serial++) + ".txt");
  const std::string cmd = env + " " + shellQuote(WD_GAME_BINARY) + " " + args + " 2>" + shellQuote(logFile.string());
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  // The pipe is read to its end before pclose: a game with more output than the pipe holds would
  // otherwise block, or be cut off when the pipe closes.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The log is read only after pclose has waited for the process, when it is complete.
  r.log = readAll(logFile);
  return r;
}

// "hash=..." of the line that starts with `head` ("record:" or "replay:").
std::string field(const std::string& out, const std::string& head, const std::string& key) {
  // The value runs up to the next space, and the word boundary keeps a key from matching inside a
  // longer word. From "replay: result=same frames=40", head "replay:" and key "frames" give "40".
  const std::regex re("^" + head + " .*\\b" + key + "=([^ \\n]+)");
  std::smatch m;
  std::string::const_iterator from = out.begin();
  for (std::string line; from != out.end();) {
    const auto to = std::find(from, out.end(), '\n');
    line.assign(from, to);
    if (std::regex_search(line, m, re)) return m[1];
    // A last line without a newline ends at out.end(); stepping one further would leave the
    // string, so the loop stops there.
    from = to == out.end() ? to : to + 1;
  }
  // No match gives an empty string. Two absent fields therefore compare equal, which is why
  // recordAndReplay first checks that the recorded hash is not empty.
  return "";
}

class ReplayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wd::test::scratchFolder("wd-replay");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // After a failure the folder stays, with its recordings and logs, to be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // Records `args` (a headless run) and replays it; the replay's hash must be the recording's.
  fs::path recordAndReplay(const std::string& args, const std::string& name) {
    // The name keeps the recording and its data folder apart from others in the same test. The
    // checks are EXPECTs because GoogleTest's fatal ones cannot be used in a function that returns
    // a value.
    const fs::path file = dir_ / (name + ".wdr");
    const GameRun rec = runGame(args + " --headless --data-dir " + shellQuote((dir_ / (name + "-data")).string()) +
                                    " --record " + shellQuote(file.string()),
                                dir_);
    const std::string recorded = field(rec.out, "record:", "hash");
    EXPECT_FALSE(recorded.empty()) << rec.out << rec.log;
    // The replay gets none of `args`: seed, language and the rest have to come out of the
    // recording itself, or the hashes would not agree.
    const GameRun rep = runGame("--headless --replay " + shellQuote(file.string()), dir_);
    EXPECT_EQ(rep.code, 0) << rep.log;
    EXPECT_EQ(field(rep.out, "replay:", "result"), "same") << rep.out << rep.log;
    EXPECT_EQ(field(rep.out, "replay:", "hash"), recorded);
    EXPECT_EQ(field(rep.out, "replay:", "frames"), field(rec.out, "record:", "frames"));
    return file;
  }
  fs::path dir_;
};

// From the title into a battle by taps, two taps on the battle's zones, a zombie's shot, the back button.
const char* kTapScript =
    "wait 3\n"
    "tap Canvas/Play\n"
    "wait 5\n"
    "tap Canvas/ComoJugar/Practica/zombieHowTo\n"
    "wait 1\n"
    "tap Canvas/PanelInicio/Marco/Jugar\n"
    "wait 6\n"
    "tapxy 400 300\n"
    "tapxy 1500 300\n"
    "post DisparoZombie\n"
    "wait 4\n"
    "back\n"
    "wait 1\n";

TEST(ReplayFormat, EveryKindOfLineReadsBackAsWritten) {
  RecordedStart s;
  s.version = version();
  // The largest 64-bit value: reading it as a signed number or through a double would not give it
  // back.
  s.seed = 18446744073709551615ull;
  s.language = wd::device::Language::spanish;
  s.scene = "GameScene";
  s.width = 2400;
  s.height = 1080;
  s.utcOffset = -18000;
  s.settings = {{"advertGameId", "x"}};
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end: 3 bytes, the 6 of "binary" and 0xff make 10.
  s.datos = std::string("\0\1\2binary\xff", 10);
  s.autoplay = true;
  s.autoplayGames = 3;
  using K = RecordedEvent::Kind;
  std::vector<RecordedEvent> events;
  // The reference points into the vector, and the next add() may move its elements. Each event is
  // therefore filled in completely before another one is added.
  auto add = [&](K kind, std::uint64_t frame) -> RecordedEvent& {
    events.emplace_back();
    events.back().kind = kind;
    events.back().frame = frame;
    return events.back();
  };
  add(K::screen, 0).width = 2133.33325f;
  RecordedEvent& d = add(K::down, 5);
  d.point = {123.456787f, 1079.99988f};
  d.finger = 7;
  add(K::up, 5).point = {1, 2};
  add(K::check, 5).hash = 0x0123456789abcdefull;
  add(K::still, 6).count = 40;
  add(K::back, 50);
  add(K::pause, 51);
  add(K::resume, 52);
  add(K::console, 52).text = "tap \"Canvas/Play Button\"";
  RecordedEvent& t = add(K::time, 53);
  t.ok = true;
  t.status = 200;
  t.text = "1/2/2027 10:00:00 PM";
  add(K::clock, 54).millis = 1798000000123;
  RecordedEvent& a = add(K::advert, 60);
  a.text = "rewardedVideo";
  a.detail = "skipped";
  std::string text = startText(s);
  for (const auto& e : events) text += eventLine(e) + "\n";
  // The end is written by hand as frame, kind, hash in 16 hex digits and number of posts; the
  // checks at the bottom expect that hash and the 12 back.
  text += "90 e fedcba9876543210 12\n";
  std::string error;
  const auto r = parseRecording(text, version(), error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->start.seed, s.seed);
  EXPECT_EQ(r->start.language, s.language);
  EXPECT_EQ(r->start.scene, s.scene);
  EXPECT_EQ(r->start.width, 2400);
  EXPECT_EQ(r->start.utcOffset, -18000);
  EXPECT_EQ(r->start.settings, s.settings);
  EXPECT_EQ(r->start.datos, s.datos);
  // The quest save was never set, and has to come back as absent rather than as an empty file.
  EXPECT_FALSE(r->start.quest);
  EXPECT_TRUE(r->start.autoplay);
  EXPECT_EQ(r->start.autoplayGames, 3);
  ASSERT_EQ(r->events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    // Comparing lines covers only what eventLine writes: a field it left out would be absent on
    // both sides. The direct checks on frame, width, point and text below do not depend on it.
    EXPECT_EQ(eventLine(r->events[i]), eventLine(events[i])) << i;
    EXPECT_EQ(r->events[i].frame, events[i].frame);
  }
  EXPECT_EQ(r->events[0].width, 2133.33325f);
  EXPECT_EQ(r->events[1].point.x, 123.456787f);  // canvas points travel exactly
  EXPECT_EQ(r->events[1].point.y, 1079.99988f);
  EXPECT_EQ(r->events[8].text, "tap \"Canvas/Play Button\"");
  EXPECT_EQ(r->events[9].text, "1/2/2027 10:00:00 PM");
  ASSERT_TRUE(r->end);
  EXPECT_EQ(r->end->hash, 0xfedcba9876543210ull);
  EXPECT_EQ(r->end->posts, 12u);
}

TEST(ReplayFormat, DamagedOrForeignRecordingsAreRefusedWithTheirReason) {
  RecordedStart s;
  s.version = version();
  const std::string good = startText(s);
  struct Case {
    std::string text, says;
  };
  // `from` must occur in the good text; otherwise find() gives npos and replace() throws. The
  // edits below so rely on the defaults of RecordedStart, such as seed 0 and lang en.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each text has one thing wrong, either in a start line or in an event line added after a good
  // start, and the reason has to name it. For example, "9 b" followed by "5 b" goes back in time
  // and is refused with the frame it should have followed.
  const Case cases[] = {
      {"", "empty file"},
      {"PK\x03\x04 zip", "not a recording of this game"},
      {replaced("wdreplay 1", "wdreplay 2"), "format 2 is not known"},
      {replaced(std::string("game ") + version(), "game 0.0.0-other"), "made by version 0.0.0-other"},
      {replaced("seed 0", "seed -1"), "seed is not a number"},
      {replaced("lang en", "lang fr"), "not es or en"},
      {replaced("settings {", "settings ["), "not a JSON object"},
      {replaced("save datos.dat -", "save datos.dat @@@@"), "not base64"},
      {good.substr(0, good.size() / 2), "line"},
      {good + "5 d 1 2\n", "a touch takes x, y and a finger"},
      {good + "5 q\n", "unknown kind 'q'"},
      {good + "9 b\n5 b\n", "comes after frame 9"},
      {good + "5 h 123\n", "16 hex digits"},
      {good + "5 t 1 200 ***** -\n", "time answer"},
      {good + "5 d nan 2 0\n", "a touch takes"},
      {good + "5 c screenshot /tmp/x.png\n", "'screenshot' is not one a recording keeps"},
      {good + "5 c quit\n", "'quit' is not one a recording keeps"},
      {good + "9 e 0000000000000000 1\n10 b\n", "nothing may follow the end"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseRecording(c.text, version(), error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << error;
  }
  // The untouched start is accepted, even with no events and no end, so the refusals above come
  // from the edits.
  std::string error;
  EXPECT_TRUE(parseRecording(good, version(), error)) << error;
}

// Damage anywhere in a real recording: the reader answers with a recording or a reason, never
// a crash (the sanitizer build runs this too).
TEST(ReplayFormat, AnyDamageGivesARecordingOrAReason) {
  const std::string good = readAll(fs::path(WD_SOURCE_DIR) / "tests/replays/console-battle.wdr");
  ASSERT_FALSE(good.empty());
  std::string error;
  ASSERT_TRUE(parseRecording(good, version(), error)) << error;  // a version refusal would hide the rest
  // A fixed seed, so that a failing round comes back when the same build runs again.
  std::mt19937 g(28);
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string t = good;
    // One to four edits a round: overwrite one byte, erase 1 to 40 bytes, or insert a copied piece
    // of 1 to 40 bytes. An erase or copy that reaches past the end is cut there by std::string.
    const int edits = 1 + static_cast<int>(g() % 4);
    for (int k = 0; k < edits; ++k) {
      const size_t at = g() % t.size();
      switch (g() % 3) {
        case 0: t[at] = static_cast<char>(g() % 256); break;
        case 1: t.erase(at, 1 + g() % 40); break;
        default: t.insert(at, t.substr(g() % t.size(), 1 + g() % 40)); break;
      }
      // An erase can take the whole text, and the next edit would then divide by a size of zero.
      if (t.empty()) t = "x";
    }
    // Without this, a reason left from an earlier round would hide a refusal that gives none.
    error.clear();
    if (!parseRecording(t, version(), error)) {
      ++refused;
      EXPECT_FALSE(error.empty());
    }
  }
  // Some edits leave a readable recording, so not every round must be refused. More than a third
  // must be, which shows that the damage reaches the reader's checks.
  EXPECT_GT(refused, 1000);
}

// Lengths of 1, 2 and 3 bytes need two, one and no padding signs. "Man" is 24 bits and fills four
// characters, while "Ma" is 16 bits and fills three, with one '=' added. The refused texts have a
// wrong length, padding in the middle, a character outside the alphabet, and padding alone.
TEST(ReplayFormat, Base64CarriesAnyBytes) {
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                   std::string("\0\xff\x10\x80", 4), std::string(1000, '\x7f')}) {
    const auto back = fromBase64(toBase64(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
  }
  EXPECT_EQ(toBase64("Man"), "TWFu");
  EXPECT_EQ(toBase64("Ma"), "TWE=");
  for (const char* bad : {"TWF", "TW=u", "T*Fu", "===="}) EXPECT_FALSE(fromBase64(bad)) << bad;
}

TEST_F(ReplayFiles, OnlyTheNewestRecordingsAreKept) {
  for (const char* old : {"game-20260101-000000.wdr", "game-20260102-000000.wdr", "game-20260103-000000.wdr",
                          "game-20260104-000000.wdr", "notes.txt"})
    writeAll(dir_ / old, "x");
  // The limit of 3 counts the recording about to be made, so of the four old ones the two newest
  // stay. The time is passed in, which fixes the name: 1800000000 seconds after the epoch is
  // 08:00:00 UTC on 15 January 2027.
  const fs::path next =
      nextKeptRecording(dir_, 3, std::chrono::system_clock::time_point(std::chrono::seconds(1800000000)));
  EXPECT_EQ(next.filename(), "game-20270115-080000.wdr");
  EXPECT_FALSE(fs::exists(dir_ / "game-20260101-000000.wdr"));
  EXPECT_FALSE(fs::exists(dir_ / "game-20260102-000000.wdr"));
  EXPECT_TRUE(fs::exists(dir_ / "game-20260103-000000.wdr"));
  EXPECT_TRUE(fs::exists(dir_ / "game-20260104-000000.wdr"));
  EXPECT_TRUE(fs::exists(dir_ / "notes.txt"));  // not ours
}

TEST_F(ReplayFiles, AConsoleGameOfTapsReplaysToTheSameEnd) {
  writeAll(dir_ / "taps.console", kTapScript);
  const fs::path file =
      recordAndReplay("--seed 4 --lang en --script " + shellQuote((dir_ / "taps.console").string()), "taps");
  const std::string text = readAll(file);
  // Commands that act on the game are kept as "c" lines with their text, after the frame they came
  // in.
  EXPECT_NE(text.find(" c tap Canvas/Play\n"), std::string::npos);
  EXPECT_NE(text.find(" c post DisparoZombie\n"), std::string::npos);
  EXPECT_EQ(text.find(" c wait"), std::string::npos);  // waits only run frames
}

TEST_F(ReplayFiles, AnAutoplayGameReplaysToTheSameEnd) {
  // With the time service off, the run does not depend on a server's answer or on the network.
  recordAndReplay("--autoplay --seconds 90 --seed 12 --time-service off", "autoplay");
}

TEST_F(ReplayFiles, AChangedInputShowsTheFrameWhereTheReplayParts) {
  writeAll(dir_ / "taps.console", kTapScript);
  const fs::path file =
      recordAndReplay("--seed 4 --lang en --script " + shellQuote((dir_ / "taps.console").string()), "taps");
  // The zombie's shot posted from the console is left out of the recording.
  std::string text = readAll(file);
  // `at` is the space after the frame number, so the text from the line's start up to it is the
  // number: "412 c post DisparoZombie" gives "412". The erase takes the newline as well and leaves
  // the later lines, with their hashes, as recorded.
  const auto at = text.find(" c post DisparoZombie\n");
  ASSERT_NE(at, std::string::npos);
  const auto lineStart = text.rfind('\n', at) + 1;
  const std::string frame = text.substr(lineStart, at - lineStart);
  text.erase(lineStart, text.find('\n', at) + 1 - lineStart);
  writeAll(dir_ / "changed.wdr", text);
  const GameRun rep = runGame("--headless --replay " + shellQuote((dir_ / "changed.wdr").string()), dir_);
  EXPECT_EQ(rep.code, 1);
  EXPECT_EQ(field(rep.out, "replay:", "result"), "drift") << rep.out;
  // The post would have come between frames: the next frame's notifications are the first to differ.
  EXPECT_NE(rep.log.find("part from the recording at frame " + std::to_string(std::stoull(frame) + 1) + " "),
            std::string::npos)
      << rep.log;

  // The same inputs with another end: the final check fails and says both ends.
  text = readAll(file);
  // The last " e " belongs to the end line; 3 characters further on its 16 hex digits begin.
  // Replacing them in equal length leaves the post count in place.
  const auto end = text.rfind(" e ");
  text.replace(end + 3, 16, "0000000000000000");
  writeAll(dir_ / "end.wdr", text);
  const GameRun other = runGame("--headless --replay " + shellQuote((dir_ / "end.wdr").string()), dir_);
  EXPECT_EQ(other.code, 1);
  EXPECT_EQ(field(other.out, "replay:", "result"), "different") << other.out;
}

TEST_F(ReplayFiles, ARecordingOfAnotherVersionIsNotPlayed) {
  const fs::path file = recordAndReplay("--frames 30 --seed 1", "short");
  std::string text = readAll(file);
  const std::string mine = std::string("game ") + version() + "\n";
  // The word "game" and the newline are part of the search, so the version line is replaced and
  // not the same digits elsewhere.
  text.replace(text.find(mine), mine.size(), "game 0.0.1\n");
  writeAll(dir_ / "old.wdr", text);
  const GameRun rep = runGame("--headless --replay " + shellQuote((dir_ / "old.wdr").string()), dir_);
  EXPECT_EQ(rep.code, 1);
  EXPECT_EQ(rep.out, "");  // nothing was played
  EXPECT_NE(rep.log.find("made by version 0.0.1 of the game; this is version " + std::string(version())),
            std::string::npos)
      << rep.log;
}

TEST_F(ReplayFiles, AReplayNeverOverwritesSavesInItsDataFolder) {
  const fs::path file = recordAndReplay("--frames 30 --seed 1", "short");
  fs::create_directories(dir_ / "player");
  // The content is no real save: the refusal is expected from the file being there, and the last
  // check that its bytes are unchanged.
  writeAll(dir_ / "player" / "datos.dat", "the player's");
  const GameRun rep = runGame(
      "--headless --replay " + shellQuote(file.string()) + " --data-dir " + shellQuote((dir_ / "player").string()),
      dir_);
  EXPECT_EQ(rep.code, 1);
  EXPECT_NE(rep.log.find("holds saves"), std::string::npos) << rep.log;
  EXPECT_EQ(readAll(dir_ / "player" / "datos.dat"), "the player's");
}

TEST_F(ReplayFiles, ARunCutShortStillReplaysUpToItsLastRecord) {
  const fs::path file = recordAndReplay("--autoplay --seconds 30 --seed 3 --time-service off", "cut");
  // A crash leaves the recording without its end, possibly in the middle of a line.
  std::string text = readAll(file);
  // This cuts from " e " on but leaves the end line's frame number behind. The next erase goes
  // back to the last newline, so the text ends with a whole line.
  text.erase(text.rfind(" e "));
  text.erase(text.rfind('\n') + 1);
  text += "17";  // half a line
  writeAll(dir_ / "crashed.wdr", text);
  GameRun rep = runGame("--headless --replay " + shellQuote((dir_ / "crashed.wdr").string()), dir_);
  EXPECT_EQ(rep.code, 1);  // "17" is not a line
  // Takes off just the "17" again. With only whole lines left the recording plays through and
  // exits with 0, but there is no final hash to compare, hence "unchecked" and not "same".
  text.erase(text.size() - 2);
  writeAll(dir_ / "crashed.wdr", text);
  rep = runGame("--headless --replay " + shellQuote((dir_ / "crashed.wdr").string()), dir_);
  EXPECT_EQ(rep.code, 0) << rep.log;
  EXPECT_EQ(field(rep.out, "replay:", "result"), "unchecked") << rep.out;
  EXPECT_NE(rep.log.find("has no end"), std::string::npos);
}

TEST_F(ReplayFiles, TheWindowKeepsItsLastRecordingsAndTheyReplay) {
  // SDL's dummy drivers let the windowed game run on a machine without a display or sound device.
  const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  const fs::path data = dir_ / "window-data";
  // Four runs, one more than are kept, so the last one has to push out a recording. None is given
  // --record: the windowed game records by itself.
  for (int i = 0; i < 4; ++i) {
    const GameRun w =
        runGame("--frames 40 --seed " + std::to_string(i) + " --data-dir " + shellQuote(data.string()), dir_, env);
    ASSERT_EQ(w.code, 0) << w.log;
    // Fatal, because the directory listing below throws if the recordings folder was not made.
    ASSERT_NE(w.log.find("recording: " + (data / "recordings").string()), std::string::npos) << w.log;
  }
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(data / "recordings")) kept.push_back(e.path());
  EXPECT_EQ(kept.size(), 3u);  // the setting's default
  for (const fs::path& f : kept) {
    const GameRun rep = runGame("--headless --replay " + shellQuote(f.string()), dir_);
    EXPECT_EQ(field(rep.out, "replay:", "result"), "same") << f << rep.log;
  }
}

TEST_F(ReplayFiles, TheViewerPlaysARecordingInAWindow) {
  writeAll(dir_ / "taps.console", kTapScript);
  const fs::path file =
      recordAndReplay("--seed 6 --lang en --script " + shellQuote((dir_ / "taps.console").string()), "viewed");
  // The recording was made headless and is shown in a window at another speed. The same hash means
  // that neither drawing nor pace changes how the game goes.
  const GameRun w = runGame("--replay " + shellQuote(file.string()) + " --speed 64", dir_,
                            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(w.code, 0) << w.log;
  EXPECT_EQ(field(w.out, "replay:", "result"), "same") << w.out << w.log;
}

}  // namespace
