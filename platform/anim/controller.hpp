#pragma once
// Animation controllers as the animator plays them: states (clips) with tracks and key-frame
// events, bool parameters and the transitions they drive. Read from assets/anim/<name>.json
// (format in docs/animation.md), parsed once and shared by every animator that names it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/fields.hpp"
#include "platform/engine/name.hpp"

namespace wd::anim {

enum class Property : uint8_t { position, scale, rotation, color, sprite, active };
enum class Interp : uint8_t { linear, step };

// One key: its time and up to four numbers (x,y / angle / r,g,b,a / on-off / sprite index).
struct Key {
  float time = 0;
  float v[4] = {0, 0, 0, 0};
};

struct Track {
  std::string path;  // child path from the animator's object; "" = the object itself
  Property property = Property::position;
  Interp interp = Interp::linear;
  std::vector<Key> keys;          // sorted by time
  std::vector<DataName> sprites;  // sprite tracks: the key's v[0] indexes this list (interned when read)
};

struct Event {
  float time = 0;
  Name op;
  bool hasArg = false;
  int arg = 0;
};

struct State {
  Name name;
  float length = 0;  // seconds
  float speed = 1;
  bool loop = false;
  int next = -1;  // state entered when a non-looping clip ends; -1 = hold the last pose
  std::vector<Track> tracks;
  std::vector<Event> events;  // sorted by time
};

struct Condition {
  int param = 0;
  bool value = true;
};

struct Transition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<Condition> when;  // all must hold
};

struct Parameter {
  Name name;
  bool initial = false;
};

struct Controller {
  std::string name;
  std::vector<State> states;
  std::vector<Parameter> params;
  std::vector<Transition> transitions;
  int defaultState = 0;
  // Per state, the transitions that may leave it (from it or from any state, to another), in
  // their order: a frame's check looks at these few. Made by indexTransitions once parsed.
  std::vector<std::vector<int>> leaving;

  void indexTransitions();

  [[nodiscard]] int findState(Name n) const noexcept;
  [[nodiscard]] int findParam(Name n) const noexcept;
};

using ControllerPtr = std::shared_ptr<const Controller>;

// Parses a controller; on failure returns null and sets `error` to a message naming the problem.
[[nodiscard]] ControllerPtr parseController(std::string_view name, const nlohmann::ordered_json& data,
                                            std::string& error);
// A text with "extends" is a variant: the controller of that name in `folder` with the
// variant's changes (docs/animation.md); without a folder a variant is an error.
[[nodiscard]] ControllerPtr parseControllerText(std::string_view name, std::string_view text, std::string& error,
                                                const std::filesystem::path* folder = nullptr);

// Parses every controller file in `dir` and adds one line per bad file to `problems`
// ("<dir>/name.json: what is wrong"). A missing folder is no problem.
void checkControllerFiles(const std::filesystem::path& dir, std::vector<std::string>& problems);

// The shared cache of controllers by name. A file that fails to load is logged once and then
// answers null on every later request.
class ControllerLibrary {
 public:
  static ControllerLibrary& global();

  // Folder of the controller files; "assets/anim" unless the application says otherwise.
  void setDirectory(std::string dir);
  [[nodiscard]] const std::string& directory() const noexcept { return dir_; }

  // The controller named `name` (file <directory>/<name>.json); null if missing or bad.
  [[nodiscard]] ControllerPtr get(std::string_view name);

  // Where there are no threads (the web page): lists every controller file of the folder, for
  // readSome to read a few at a time between frames, so that no scene's load reads them.
  void readInSlices();
  // The next controllers of that list until `budgetSeconds` are spent (at least one); one
  // asked for before its turn was read then and is skipped. True once the list is done.
  bool readSome(double budgetSeconds);
  // Reads every controller file of the folder now (a headless run, before its first frame).
  void readAll();

  // Puts a controller made from JSON text in the cache under `name` (tests, tools).
  // False (and logged) if the text is not a valid controller.
  bool add(std::string_view name, std::string_view jsonText);

  // Forgets every cached controller (files are read again on the next request).
  void clear();

 private:
  struct Entry {
    std::string name;
    ControllerPtr controller;  // null: failed once
  };
  std::string dir_ = "assets/anim";
  std::vector<Entry> entries_;
  std::vector<std::string> listed_;  // readSome's list
  size_t listedNext_ = 0;
};

}  // namespace wd::anim
