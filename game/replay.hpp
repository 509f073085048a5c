#pragma once
// Recording a game and playing it again (docs/replay.md). A game is the same from its seed and
// its inputs: a recording holds what it started from (version, seed, language, first scene,
// settings, the two save files) and then, with the frame each came at, every input from
// outside the game: taps and releases with their points, back presses, pause and resume, the
// screen's shape, the console lines that change the game, the time service's answer and the
// device clock's readings. Advert outcomes and a hash of the notifications posted each frame
// are written too, as checks: a replay compares them and says at which frame it parted from
// the recording. Text, one record a line, flushed at the end of every frame that wrote one,
// so a crash keeps everything before it.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/settings/settings.hpp"
#include "platform/base/input_event.hpp"
#include "platform/device/device.hpp"
#include "platform/engine/name.hpp"

namespace wd {
class Component;
class World;
}  // namespace wd

namespace wd::game {

// The format's number: a reader refuses any other (docs/replay.md).
inline constexpr int kReplayFormat = 1;
// The first word of every recording.
inline constexpr std::string_view kReplayMagic = "wdreplay";
// A recording stops growing here (one line says so), so a day-long window session cannot fill
// the disk; what came before still replays.
inline constexpr std::size_t kRecordingCap = 8u << 20;

// What a game starts from.
struct RecordedStart {
  std::string version;  // the game's version that made it
  std::uint64_t seed = 0;
  device::Language language = device::Language::english;
  std::string scene = "MainScene";
  int width = 1280, height = 720;  // the run's --size (a headless run's screen)
  long utcOffset = 0;              // the device's time zone, seconds east of UTC
  nlohmann::json settings = nlohmann::json::object();
  std::optional<std::string> datos, quest;  // the save files' bytes; nullopt: there was none
  bool autoplay = false;
  int autoplayGames = 0;
};

// One line after the start. `frame` is the world's frame count when it happened: an input at
// frame F reached the game after F frames, before the next one.
struct RecordedEvent {
  enum class Kind : char {
    down = 'd',
    move = 'm',
    up = 'u',  // a finger or the mouse, canvas point and finger id
    back = 'b',
    pause = 'p',
    resume = 'r',
    screen = 's',   // the screen's shape: width in canvas pixels, upright or not; shake and flashes allowed
    still = 'z',    // `count` frames of no game time (an upright screen) start here
    console = 'c',  // a console line that changes the game
    time = 't',     // the time service's answer
    clock = 'k',    // a reading of the device clock, milliseconds since 1970
    advert = 'a',   // how an advert ended (checked)
    check = 'h',    // the hash of every notification posted so far (checked)
    cut = 'x',      // the recording reached its size cap here
    end = 'e',      // the run ended: its final hash
  };
  std::uint64_t frame = 0;
  Kind kind = Kind::check;
  Vec2 point{};
  long finger = 0;
  float width = 1920;
  bool portrait = false;
  bool motion = true;
  long count = 0;
  std::string text;    // console line; advert placement; time service body
  std::string detail;  // advert result; time service error
  bool ok = false;     // time service: answered with a 2xx
  long status = 0;     // time service: HTTP status
  std::int64_t millis = 0;
  std::uint64_t hash = 0;
  std::uint64_t posts = 0;  // end: notifications posted in the whole run
};

struct Recording {
  RecordedStart start;
  std::vector<RecordedEvent> events;  // everything but the end
  std::optional<RecordedEvent> end;
  bool cut = false;
};

// Reads a recording. Nothing, with a message for the player, for a file that cannot be read,
// is not a recording, was made by another version of the game or of the format, or is damaged
// (the line named).
[[nodiscard]] std::optional<Recording> readRecording(const std::filesystem::path& file, std::string& error);
[[nodiscard]] std::optional<Recording> parseRecording(std::string_view text, const std::string& gameVersion,
                                                      std::string& error);

// 64-bit FNV-1a, the hash of everything a replay compares.
class RunHash {
 public:
  void add(std::string_view bytes) noexcept;
  void add(std::uint64_t v) noexcept;
  // One notification: its name and its sender's class.
  void post(Name name, const Component* sender);
  [[nodiscard]] std::uint64_t value() const noexcept { return h_; }
  [[nodiscard]] std::uint64_t posts() const noexcept { return posts_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
  std::uint64_t posts_ = 0;
};

// What a run ends on: score, coins and the game state store (taken before the world ends) and
// the save files (read after the last save was written).
struct EndState {
  nlohmann::json state = nullptr;   // EstadoJuego's fields, null when there is none
  nlohmann::json battle = nullptr;  // {"score","coins","lives","wave"} of the battle, null when none
  [[nodiscard]] static EndState of(World& world);
};
// The final hash of a run: its notifications, its end state and its two save files.
[[nodiscard]] std::uint64_t finalHash(const RunHash& posts, const EndState& end,
                                      const std::filesystem::path& dataFolder);
[[nodiscard]] std::string hex(std::uint64_t v);

// Writes a recording as the run goes.
class Recorder {
 public:
  // Nothing, with `error`, when the file cannot be created.
  static std::unique_ptr<Recorder> open(const std::filesystem::path& file, const RecordedStart& start,
                                        std::string& error, std::size_t cap = kRecordingCap);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void write(const RecordedEvent& e);
  // Frames of no game time are written as one line per run of them.
  void stillFrame(std::uint64_t frame);
  // Ends a frame: writes the check when something was posted, flushes what the frame wrote.
  void frameDone(std::uint64_t frame, const RunHash& hash);
  void end(std::uint64_t frame, std::uint64_t hash, std::uint64_t posts);
  [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }
  [[nodiscard]] bool isCut() const noexcept { return cut_; }

 private:
  Recorder(std::FILE* f, std::filesystem::path file, std::size_t cap) : f_(f), file_(std::move(file)), cap_(cap) {}
  void line(const std::string& text);
  void flushStill();

  std::FILE* f_;
  std::filesystem::path file_;
  std::size_t cap_;
  std::size_t bytes_ = 0;
  bool dirty_ = false, cut_ = false;
  std::uint64_t checkedPosts_ = 0;
  std::uint64_t stillFrom_ = 0;
  long stillCount_ = 0;
};

// The console commands a recording keeps: every one but those that only wait, read or write
// outside the game (wait, step, waitfor, get, ls, screenshot, trace ...). A recording holding
// any other is refused: a replay runs only commands that change the game, never one that writes
// a file or ends the run.
[[nodiscard]] bool changesTheGame(std::string_view consoleLine);

// One line of the recording (without its line break), as the recorder writes it.
[[nodiscard]] std::string eventLine(const RecordedEvent& e);
[[nodiscard]] std::string startText(const RecordedStart& s);

// The few recordings a window or the page keeps in the data folder: `keep` of them, the
// newest, counting the one about to be made. The name of the new one (game-<UTC time>.wdr).
[[nodiscard]] std::filesystem::path nextKeptRecording(const std::filesystem::path& folder, int keep,
                                                      std::chrono::system_clock::time_point now);

// The settings a run started with, as the recording keeps them, and back (a key missing or of
// the wrong type keeps its fallback).
[[nodiscard]] nlohmann::json settingsJson(const Settings& s);
[[nodiscard]] Settings settingsFrom(const nlohmann::json& j);

// Bytes <-> base64 (the save files and the time service's answer travel in it).
[[nodiscard]] std::string toBase64(std::string_view bytes);
[[nodiscard]] std::optional<std::string> fromBase64(std::string_view text);

}  // namespace wd::game
