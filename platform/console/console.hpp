#pragma once
// The automation console: commands typed on stdin or read from a script drive the running
// game (step frames, tap widgets, read and write fields, take screenshots). Every answer is
// one JSON object on its own line, {"cmd":"get","ok":true,"value":...} or
// {"cmd":"get","ok":false,"error":"..."}; a failed command does not stop a script, it only
// makes the run end with exit code 1. Commands live in one registry; game modules add their
// own (`autoplay`, `state`...) next to the built-in ones. Reference: docs/automation.md.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.hpp"
#include "platform/engine/name.hpp"

namespace wd {

class World;
class GameObject;
struct Rect;
namespace gfx {
class SpriteBank;
}

// What the console needs of the running application.
struct ConsoleHost {
  // Writes the current picture as PNG; false with `error` set on failure.
  std::function<bool(const std::filesystem::path& file, std::string& error)> screenshot;
  // Does the scene exist in the data (for `load`)?
  std::function<bool(std::string_view scene)> hasScene;
  // Presses the back button (Esc).
  std::function<void()> back;
  // Sprites, so objects drawn only by a sprite have a screen rectangle; may be null.
  const gfx::SpriteBank* sprites = nullptr;
};

// The words of one command line. Words are split at spaces; "double quotes" keep spaces
// inside a word. `rest(i)` is the raw text from word i to the end (JSON values).
class CommandLine {
 public:
  // False (with `error`) on an unterminated quote.
  bool parse(std::string_view line, std::string& error);
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] size_t size() const noexcept { return args_.size(); }  // arguments, the name excluded
  [[nodiscard]] const std::string& operator[](size_t i) const { return args_[i]; }
  [[nodiscard]] std::string rest(size_t i) const;
  [[nodiscard]] bool empty() const noexcept { return name_.empty(); }

 private:
  std::string text_;
  std::string name_;
  std::vector<std::string> args_;
  std::vector<size_t> starts_;  // where each argument begins in text_
};

// A command's answer. Commands that take time (step, wait, load) say how long; the session
// prints the answer when that time has passed.
struct Reply {
  bool ok = true;
  nlohmann::json value;  // what an answer that succeeded says (null: nothing to say)
  std::string error;     // why it failed
  int frames = 0;        // frames to run before the next command
  double seconds = 0;    // game seconds to run before the next command
  bool quit = false;
  // Checked after every frame of the wait: an answer ends the wait early with that answer.
  // When `seconds` run out first, the wait ends with the error that `timeout` words.
  std::function<std::optional<Reply>()> until;
  std::function<std::string()> timeout;

  static Reply success(nlohmann::json v = nullptr) {
    Reply r;
    r.value = std::move(v);
    return r;
  }
  static Reply failure(std::string why) {
    Reply r;
    r.ok = false;
    r.error = std::move(why);
    return r;
  }
  // The answer as printed for the command `cmd`: one JSON object, no line break.
  [[nodiscard]] std::string line(std::string_view cmd) const;
};

class ConsoleSession;

struct ConsoleContext {
  World& world;
  ConsoleHost& host;
  ConsoleSession* session = nullptr;  // null when a command runs outside a session (tests)
};

struct Command {
  std::string name;
  std::string usage;  // "tap <object path>"
  std::string help;   // one sentence
  std::function<Reply(ConsoleContext&, const CommandLine&)> run;
};

class CommandRegistry {
 public:
  // The registry the game uses; the built-in commands are in it from the start.
  static CommandRegistry& global();

  // Adds or replaces a command.
  void add(Command c);
  [[nodiscard]] const Command* find(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> names() const;

  // Runs one line: parses it, checks the command exists, calls it.
  Reply execute(ConsoleContext& ctx, std::string_view line) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// Adds the engine's commands (help, step, wait, waitfor, tap, tapxy, screenshot, ls, tree,
// which, find, info, active, text, get, set, expect, call, load, scene, trace, log, back,
// quit) to a registry. They are kept in groups, one file each (session_commands.cpp,
// time_commands.cpp, input_commands.cpp, inspect_commands.cpp, field_commands.cpp).
void addBuiltinCommands(CommandRegistry& r);

// Helpers the built-in commands use and game modules may reuse.
namespace console {
// The object at a path from the scene's roots; null with `error` set.
GameObject* objectAt(World& world, std::string_view path, std::string& error);
// A field named by two words ("UiText text") or, the older way, one dotted word
// ("UiText.text"), starting at argument `at`; `next` is the argument after it.
struct FieldAddress {
  std::string component, field;
  size_t next = 0;
};
std::optional<FieldAddress> parseFieldAddress(std::string_view text, std::string& error);
std::optional<FieldAddress> fieldWords(const CommandLine& cl, size_t at, std::string& error);
// JSON text as printed on the console: invalid UTF-8 is replaced, never thrown on.
std::string dump(const nlohmann::json& j);
// The name a line's answer carries: its first word.
std::string commandName(std::string_view line);
// Equal JSON values, numbers compared with a small tolerance (floats travel as text).
bool sameValue(const nlohmann::json& a, const nlohmann::json& b);
// The hierarchy in one line: "Camera Canvas{Title Play(off){Label}}".
std::string treeLine(const World& world, const GameObject* root);
}  // namespace console

// Runs commands one after the other between frames. The application calls `pump` before
// each frame and `afterFrame` after it; `pump` returns false once no command can run yet
// (waiting, or nothing queued).
class ConsoleSession {
 public:
  ConsoleSession(World& world, ConsoleHost& host, const CommandRegistry& registry = CommandRegistry::global());

  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ~ConsoleSession();

  // Script lines (blank lines and "# comments" skipped). A failing command is answered and
  // the script goes on; the run is marked failed.
  void loadScript(std::vector<std::string> lines, std::string label);
  bool loadScriptFile(const std::filesystem::path& file, std::string& error);
  // A line typed or piped on standard input; the same rules as a script line.
  void push(std::string line);

  // From now on every notification posted is printed, when it is posted, as
  // {"post":"NAME","sender":"CLASS"} (sender null when nobody sent it). Given names, only
  // those are printed, each with the path of the sender's object as well:
  // {"post":"NAME","sender":"CLASS","object":"Slots/p1/Z6"}.
  void setTrace(bool on, std::vector<std::string> only = {});
  [[nodiscard]] bool tracing() const noexcept { return tracing_; }

  // Runs commands until one has to wait for frames or the queue is empty.
  void pump();
  // Counts a finished frame towards the current wait.
  void afterFrame();

  [[nodiscard]] bool waiting() const noexcept { return waitFrames_ > 0 || waitUntil_.has_value(); }
  [[nodiscard]] bool idle() const noexcept { return !waiting() && queue_.empty(); }
  [[nodiscard]] bool quitRequested() const noexcept { return quit_; }
  // Some command answered ok:false (exit code 1).
  [[nodiscard]] bool failed() const noexcept { return failed_; }

  // Where answers go (default: standard output, flushed per line).
  std::function<void(const std::string&)> output;
  // Hears each command line just before it runs (a recorded game keeps the ones that change it).
  std::function<void(const std::string&)> onCommand;
  // Appended to the log line of a command that failed (where this run's recording is).
  std::function<std::string()> failureNote;

 private:
  struct Entry {
    std::string text;
    std::string where;  // "smoke.console:12", "stdin:3": for the log line of a failure
  };
  void finish(const Reply& r, const Entry& e);

  World& world_;
  ConsoleHost& host_;
  const CommandRegistry& registry_;
  std::deque<Entry> queue_;
  int waitFrames_ = 0;
  std::optional<double> waitUntil_;
  std::optional<Reply> pendingReply_;
  std::optional<Entry> pendingEntry_;
  bool quit_ = false;
  bool failed_ = false;
  bool tracing_ = false;
  std::vector<Name> traced_;  // the names traced alone, or empty: every name
  int typed_ = 0;             // lines pushed so far
};

}  // namespace wd
