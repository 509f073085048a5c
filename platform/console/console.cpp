/*
 * Turns lines of text into commands, runs them against the world and prints a JSON answer for each
 * command. A line enters the session's queue through loadScript or push; pump takes it out, and
 * CommandRegistry::execute splits it with CommandLine, looks up the name and calls the command,
 * whose Reply goes to finish. A Reply that asks for frames or seconds is parked with its line
 * instead, and pump starts nothing more until afterFrame, called once per frame, has seen the wait
 * end. The helpers in between address fields, compare values and draw the object tree.
 */
#include "platform/console/console.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/console/builtin_commands.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/fields.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// ---------------------------------------------------------------- command lines

bool CommandLine::parse(std::string_view line, std::string& error) {
  // The line is copied because starts_ holds offsets into text_, from which rest() cuts later.
  // Clearing the other members lets the same object parse another line.
  text_ = std::string(line);
  name_.clear();
  args_.clear();
  starts_.clear();
  size_t i = 0;
  bool first = true;
  while (i < text_.size()) {
    while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
    if (i >= text_.size()) break;
    const size_t start = i;
    std::string word;
    // A quote opens a quoted word only as its first character, and the closing quote ends the
    // word: `"a b"c` gives `a b` and `c`, while `a"b c"` splits at the space into `a"b` and `c"`.
    if (text_[i] == '"') {
      ++i;
      while (i < text_.size() && text_[i] != '"') word += text_[i++];
      if (i >= text_.size()) {
        error = "unterminated quote";
        return false;
      }
      ++i;
    } else {
      while (i < text_.size() && !std::isspace(static_cast<unsigned char>(text_[i]))) word += text_[i++];
    }
    if (first) {
      name_ = std::move(word);
      first = false;
    } else {
      args_.push_back(std::move(word));
      // For a quoted argument this is the offset of the opening quote, so rest() returns the
      // quotes that args_ has lost. In `set P UiText text "Hola"`, argument 3 is Hola but rest(3)
      // is still a JSON string.
      starts_.push_back(start);
    }
  }
  return true;
}

std::string CommandLine::rest(size_t i) const {
  if (i >= starts_.size()) return {};
  std::string r = text_.substr(starts_[i]);
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
  return r;
}

// ---------------------------------------------------------------- answers

std::string Reply::line(std::string_view cmd) const {
  // Ordered, so every answer reads cmd, ok, then value or error.
  nlohmann::ordered_json j;
  j["cmd"] = std::string(cmd);
  j["ok"] = ok;
  if (ok) j["value"] = value;
  else j["error"] = error;
  // An indent of -1 keeps the answer on one line, and line breaks inside strings are escaped. The
  // replace handler is needed because the default one throws on invalid UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---------------------------------------------------------------- registry

CommandRegistry& CommandRegistry::global() {
  // Filled in place: `help` keeps a reference to the registry it lists.
  static CommandRegistry r;
  // The initialiser of a function static runs once, so the built-in commands are not added again
  // on later calls, which would overwrite a game module's replacement of the same name.
  static const bool filled = (addBuiltinCommands(r), true);
  (void)filled;
  return r;
}

void CommandRegistry::add(Command c) {
  // The key is copied first, since moving the command into the map moves its name as well.
  std::string key = c.name;
  commands_[key] = std::move(c);
}

const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : commands_) out.push_back(k);
  return out;
}

Reply CommandRegistry::execute(ConsoleContext& ctx, std::string_view line) const {
  CommandLine cl;
  std::string err;
  if (!cl.parse(line, err)) return Reply::failure(err);
  if (cl.empty()) return Reply::failure("empty command");
  const Command* c = find(cl.name());
  if (!c) return Reply::failure("unknown command '" + cl.name() + "' (help lists them)");
  // An exception from a command becomes an ordinary failed answer, so a script goes on with its
  // next line.
  try {
    return c->run(ctx, cl);
  } catch (const std::exception& e) {
    return Reply::failure(cl.name() + ": " + e.what());
  }
}

// ---------------------------------------------------------------- helpers

namespace console {

GameObject* objectAt(World& world, std::string_view path, std::string& error) {
  GameObject* o = world.find(path);
  if (!o) error = "no object at '" + std::string(path) + "'";
  return o;
}

std::optional<FieldAddress> parseFieldAddress(std::string_view text, std::string& error) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= text.size()) {
    error = "expected Component.field, got '" + std::string(text) + "'";
    return std::nullopt;
  }
  // The split is at the first dot, so `A.b.c` means field `b.c` of `A`. `next` stays 0 here, and
  // fieldWords fills it in.
  return FieldAddress{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

// Only the word at `at` decides the form. With `at` 1, `P UiText.text v` gives next = 2 and `P
// UiText text v` gives next = 3; either way cl[next] is `v`.
std::optional<FieldAddress> fieldWords(const CommandLine& cl, size_t at, std::string& error) {
  if (at >= cl.size()) {
    error = "expected a component and a field";
    return std::nullopt;
  }
  if (cl[at].find('.') != std::string::npos) {
    auto a = parseFieldAddress(cl[at], error);
    if (a) a->next = at + 1;
    return a;
  }
  if (at + 1 >= cl.size()) {
    error = "expected a field after the component '" + cl[at] + "'";
    return std::nullopt;
  }
  return FieldAddress{cl[at], cl[at + 1], at + 2};
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string commandName(std::string_view line) {
  CommandLine cl;
  std::string err;
  if (cl.parse(line, err)) return cl.name();
  // The line did not parse (a quote left open), yet its answer still needs a name, so the first
  // word is cut out by blanks alone: `set P "abc` answers as `set`.
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = line.find_first_of(" \t", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) {
      const double x = a.get<double>(), y = b.get<double>();
      // The tolerance is absolute up to 1 and relative above it: 0.5 matches 0.50005, and around
      // 250 a difference of up to 0.025 passes. Two integers are compared exactly below.
      return std::fabs(x - y) <= 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    return a.get<long long>() == b.get<long long>();
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of `a` in `b` is enough; no key of `b` can be left over.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !sameValue(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

namespace {
std::string shownName(const std::string& n) {
  // Names holding the characters that the tree line uses as punctuation are written as JSON
  // strings, and so is an empty name, which would otherwise vanish from the line.
  if (!n.empty() && n.find_first_of(" {}()\"") == std::string::npos) return n;
  return nlohmann::json(n).dump();
}
void treeOf(const GameObject& o, std::string& out) {
  out += shownName(o.name());
  if (!o.activeSelf()) out += "(off)";
  bool any = false;
  for (const GameObject* c : o.children()) {
    if (c->destroyPending()) continue;
    // The brace opens at the first child that is really shown, so an object whose children are all
    // about to be destroyed gets no empty `{}`.
    out += any ? " " : "{";
    any = true;
    treeOf(*c, out);
  }
  if (any) out += "}";
}
}  // namespace

std::string treeLine(const World& world, const GameObject* root) {
  std::string out;
  if (root) {
    treeOf(*root, out);
    return out;
  }
  for (const GameObject* r : world.roots()) {
    if (r->destroyPending()) continue;
    // Testing the text, not the index, avoids a leading space when the first root is skipped.
    if (!out.empty()) out += " ";
    treeOf(*r, out);
  }
  return out;
}

}  // namespace console

// ---------------------------------------------------------------- built-in commands

void addBuiltinCommands(CommandRegistry& r) {
  console::builtin::addSessionCommands(r);
  console::builtin::addTimeCommands(r);
  console::builtin::addInputCommands(r);
  console::builtin::addInspectCommands(r);
  console::builtin::addFieldCommands(r);
}

// ---------------------------------------------------------------- session

ConsoleSession::ConsoleSession(World& world, ConsoleHost& host, const CommandRegistry& registry)
    : world_(world), host_(host), registry_(registry) {
  output = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

// The trace hook captures `this`, so it must not outlive the session.
ConsoleSession::~ConsoleSession() { setTrace(false); }

void ConsoleSession::setTrace(bool on, std::vector<std::string> only) {
  // The names are replaced on every call, so turning the trace on again without names goes back to
  // printing every post.
  traced_.clear();
  for (const std::string& n : only) traced_.emplace_back(n);
  if (on) {
    g_postTrace = [this](Name name, const Component* sender) {
      const bool chosen = !traced_.empty();
      if (chosen && std::find(traced_.begin(), traced_.end(), name) == traced_.end()) return;
      nlohmann::ordered_json j;
      j["post"] = name.str();
      j["sender"] = sender ? nlohmann::json(sender->classInfo().name) : nlohmann::json(nullptr);
      if (chosen) j["object"] = sender ? nlohmann::json(objectPath(&sender->gameObject())) : nlohmann::json(nullptr);
      output(console::dump(j));
    };
  } else if (tracing_) {
    // The hook is global: a session that is not tracing leaves alone what another may have set.
    g_postTrace = nullptr;
  }
  tracing_ = on;
}

void ConsoleSession::loadScript(std::vector<std::string> lines, std::string label) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& l = lines[i];
    if (!l.empty() && l.back() == '\r') l.pop_back();
    size_t first = l.find_first_not_of(" \t");
    if (first == std::string::npos || l[first] == '#') continue;
    // i + 1 counts the skipped blank and comment lines too, so the label matches the line number
    // an editor shows.
    queue_.push_back({l.substr(first), label + ":" + std::to_string(i + 1)});
  }
}

bool ConsoleSession::loadScriptFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the script " + file.string();
    return false;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  loadScript(std::move(lines), file.filename().string());
  return true;
}

void ConsoleSession::push(std::string line) {
  // Counted before the blank and comment test, for the same numbering as in a script.
  ++typed_;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return;
  queue_.push_back({line.substr(first), "stdin:" + std::to_string(typed_)});
}

void ConsoleSession::finish(const Reply& r, const Entry& e) {
  output(r.line(console::commandName(e.text)));
  if (r.quit) quit_ = true;
  if (!r.ok) {
    // The script goes on (the next lines may still tell something); the run fails at the end.
    failed_ = true;
    log::warn(e.where + ": " + e.text + ": " + r.error + (failureNote ? failureNote() : std::string()));
  }
}

void ConsoleSession::pump() {
  // A quit from the game itself (the menu's exit) ends the script too, in the window as headless.
  while (!quit_ && !world_.quitRequested() && !waiting() && !queue_.empty()) {
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    ConsoleContext ctx{world_, host_, this};
    if (onCommand) onCommand(e.text);
    Reply r = registry_.execute(ctx, e.text);
    if (r.ok && (r.frames > 0 || r.seconds > 0)) {
      // A reply may ask for both frames and seconds; waiting() then holds until both have run out.
      waitFrames_ = r.frames;
      // Half a frame of slack, so "wait 1" is 60 frames and not 61 after rounding.
      if (r.seconds > 0) waitUntil_ = world_.time() + r.seconds - world_.fixedDeltaTime() * 0.5;
      pendingReply_ = std::move(r);
      pendingEntry_ = std::move(e);
      return;
    }
    finish(r, e);
  }
}

void ConsoleSession::afterFrame() {
  if (!waiting()) return;
  if (waitFrames_ > 0) --waitFrames_;
  const bool timeUp = waitUntil_ && world_.time() >= *waitUntil_;
  if (timeUp) waitUntil_.reset();
  if (!pendingReply_) return;
  std::optional<Reply> early;
  // Asked before the time-out is looked at, so a condition met on the very last frame of the wait
  // still succeeds.
  if (pendingReply_->until) early = pendingReply_->until();
  if (early) {
    waitFrames_ = 0;
    waitUntil_.reset();
  } else if (waiting()) {
    return;
  } else if (pendingReply_->until) {
    // The wait ran out with `until` still unanswered, so the parked success must not be printed
    // and a failure takes its place.
    early = Reply::failure(pendingReply_->timeout ? pendingReply_->timeout() : "timed out");
  }
  // Both are moved into locals and the optionals reset before finish runs: a moved-from optional
  // still counts as holding a value, and would pass for a pending reply.
  const Reply done = early ? std::move(*early) : std::move(*pendingReply_);
  const Entry entry = std::move(*pendingEntry_);
  pendingReply_.reset();
  pendingEntry_.reset();
  finish(done, entry);
}

}  // namespace wd
