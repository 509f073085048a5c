#pragma once
// The automation console: commands typed on stdin or read from a script drive the running
// game (step frames, tap widgets, read and write fields, take screenshots). Every answer is
// one line that starts with "ok" or "error:". Commands live in one registry; game modules add
// their own (`autoplay`, `state`...) next to the built-in ones. Reference: docs/automation.md.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math.hpp"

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
  std::string text;    // after "ok " or "error: "
  int frames = 0;      // frames to run before the next command
  double seconds = 0;  // game seconds to run before the next command
  bool quit = false;
  // Checked after every frame of the wait: an answer ends the wait early with that answer.
  // When `seconds` run out first, the wait ends with the error that `timeout` words.
  std::function<std::optional<Reply>()> until;
  std::function<std::string()> timeout;

  static Reply success(std::string t = {}) { return Reply{true, std::move(t)}; }
  static Reply failure(std::string t) { return Reply{false, std::move(t)}; }
  [[nodiscard]] std::string line() const { return ok ? (text.empty() ? "ok" : "ok " + text) : "error: " + text; }
};

struct ConsoleContext {
  World& world;
  ConsoleHost& host;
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

// Adds the engine's commands (help, step, wait, waitfor, tap, tapxy, screenshot, tree, find,
// get, set, call, load, scene, expect, log, back, quit) to a registry.
void addBuiltinCommands(CommandRegistry& r);

// Helpers the built-in commands use and game modules may reuse.
namespace console {
// The object at a path from the scene's roots; null with `error` set.
GameObject* objectAt(World& world, std::string_view path, std::string& error);
// "Component.field" split in two; nullopt with `error` set.
struct FieldAddress {
  std::string component, field;
};
std::optional<FieldAddress> parseFieldAddress(std::string_view text, std::string& error);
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

  // Script lines (blank lines and "# comments" skipped). A failing command stops a script.
  void loadScript(std::vector<std::string> lines, std::string label);
  bool loadScriptFile(const std::filesystem::path& file, std::string& error);
  // An interactive line (stdin): errors are answered and the session goes on.
  void push(std::string line);

  // Runs commands until one has to wait for frames or the queue is empty.
  void pump();
  // Counts a finished frame towards the current wait.
  void afterFrame();

  [[nodiscard]] bool waiting() const noexcept { return waitFrames_ > 0 || waitUntil_.has_value(); }
  [[nodiscard]] bool idle() const noexcept { return !waiting() && queue_.empty(); }
  [[nodiscard]] bool quitRequested() const noexcept { return quit_; }
  // A script command failed (exit code 1).
  [[nodiscard]] bool failed() const noexcept { return failed_; }

  // Where answers go (default: standard output, flushed per line).
  std::function<void(const std::string&)> output;

 private:
  struct Entry {
    std::string text;
    bool fromScript;
    std::string where;  // "smoke.console:12" for script lines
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
};

}  // namespace wd
