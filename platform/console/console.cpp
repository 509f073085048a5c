#include "platform/console/console.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/engine/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"

namespace wd {

// ---------------------------------------------------------------- command lines

bool CommandLine::parse(std::string_view line, std::string& error) {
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

// ---------------------------------------------------------------- registry

CommandRegistry& CommandRegistry::global() {
  // Filled in place: `help` keeps a reference to the registry it lists.
  static CommandRegistry r;
  static const bool filled = (addBuiltinCommands(r), true);
  (void)filled;
  return r;
}

void CommandRegistry::add(Command c) {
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
  if (!c) return Reply::failure("unknown command '" + cl.name() + "' (try help)");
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
  return FieldAddress{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) {
      const double x = a.get<double>(), y = b.get<double>();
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
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !sameValue(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

namespace {
std::string shownName(const std::string& n) {
  if (!n.empty() && n.find_first_of(" {}()\"") == std::string::npos) return n;
  return nlohmann::json(n).dump();
}
void treeOf(const GameObject& o, std::string& out) {
  out += shownName(o.name());
  if (!o.activeSelf()) out += "(off)";
  bool any = false;
  for (const GameObject* c : o.children()) {
    if (c->destroyPending()) continue;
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
    if (!out.empty()) out += " ";
    treeOf(*r, out);
  }
  return out;
}

}  // namespace console

// ---------------------------------------------------------------- built-in commands

namespace {

using console::objectAt;

Reply needArgs(const CommandLine& cl, size_t min, size_t max, const char* usage) {
  if (cl.size() < min || cl.size() > max) return Reply::failure(std::string("usage: ") + usage);
  return Reply::success();
}

std::optional<double> number(const std::string& s) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<int> integer(const std::string& s) {
  try {
    size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

// The object itself answers a few fields of its own through the pseudo class "GameObject".
std::optional<nlohmann::json> objectField(const GameObject& o, const std::string& f) {
  if (f == "name") return o.name();
  if (f == "tag") return o.tag();
  if (f == "active") return o.activeInHierarchy();
  if (f == "activeSelf") return o.activeSelf();
  if (f == "pos") return nlohmann::json::array({o.position().x, o.position().y});
  if (f == "localPos") return nlohmann::json::array({o.localPosition().x, o.localPosition().y});
  if (f == "rot") return o.rotation();
  if (f == "scale") return nlohmann::json::array({o.localScale().x, o.localScale().y});
  if (f == "childCount") return o.childCount();
  return std::nullopt;
}

bool setObjectField(GameObject& o, const std::string& f, const nlohmann::json& v, std::string& error) {
  auto vec = [&](Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  Vec2 p;
  if (f == "activeSelf" || f == "active") {
    if (!v.is_boolean()) return (error = "expected true or false", false);
    o.setActive(v.get<bool>());
  } else if (f == "tag") {
    if (!v.is_string()) return (error = "expected a string", false);
    o.setTag(v.get<std::string>());
  } else if (f == "pos") {
    if (!vec(p)) return (error = "expected [x, y]", false);
    o.setPosition(p);
  } else if (f == "localPos") {
    if (!vec(p)) return (error = "expected [x, y]", false);
    o.setLocalPosition(p);
  } else if (f == "rot") {
    if (!v.is_number()) return (error = "expected degrees", false);
    o.setRotation(v.get<float>());
  } else if (f == "scale") {
    if (!vec(p)) return (error = "expected [sx, sy]", false);
    o.setLocalScale(p);
  } else {
    error = "GameObject has no settable field '" + f + "' (activeSelf, tag, pos, localPos, rot, scale)";
    return false;
  }
  return true;
}

struct FieldTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;  // null: the object's own fields
  const FieldEntry* field = nullptr;
  std::string fieldName;
};

std::optional<FieldTarget> fieldTarget(World& world, const std::string& path, const std::string& address,
                                       std::string& error) {
  FieldTarget t;
  t.object = objectAt(world, path, error);
  if (!t.object) return std::nullopt;
  auto a = console::parseFieldAddress(address, error);
  if (!a) return std::nullopt;
  t.fieldName = a->field;
  if (a->component == "GameObject") return t;
  const ClassInfo* cls = ClassRegistry::global().find(a->component);
  if (!cls) {
    error = "no component class '" + a->component + "'";
    return std::nullopt;
  }
  t.component = t.object->getComponent(*cls);
  if (!t.component) {
    error = "'" + path + "' has no " + a->component;
    return std::nullopt;
  }
  t.field = cls->findField(a->field);
  if (!t.field) {
    error = a->component + " has no field '" + a->field + "'";
    return std::nullopt;
  }
  return t;
}

std::optional<nlohmann::json> readField(const FieldTarget& t, std::string& error) {
  if (!t.component) {
    auto v = objectField(*t.object, t.fieldName);
    if (!v) error = "GameObject has no field '" + t.fieldName + "'";
    return v;
  }
  return t.field->get(*t.component);
}

std::optional<nlohmann::json> parseJsonArg(const std::string& text, std::string& error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    // A bare word is taken as a string, so `set X UiText.text Hola` works.
    if (!text.empty() && text.find_first_of("{}[]\",:") == std::string::npos) return nlohmann::json(text);
    error = "not a JSON value: " + text;
    return std::nullopt;
  }
}

std::string pathOf(const GameObject* o) { return o ? objectPath(o) : std::string("nothing"); }

}  // namespace

void addBuiltinCommands(CommandRegistry& r) {
  r.add({"help", "help [command]", "Lists the commands, or explains one.",
         [&r](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (cl.size() >= 1) {
             const Command* c = r.find(cl[0]);
             if (!c) return Reply::failure("unknown command '" + cl[0] + "'");
             return Reply::success(c->usage + ": " + c->help);
           }
           std::string all;
           for (auto& n : r.names()) all += (all.empty() ? "" : " ") + n;
           return Reply::success(all);
         }});

  r.add({"step", "step <frames>", "Runs that many frames of 1/60 s.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "step <frames>"); !u.ok) return u;
           auto n = integer(cl[0]);
           if (!n || *n < 0 || *n > 1000000) return Reply::failure("step: expected a frame count 0..1000000");
           Reply rep = Reply::success(std::to_string(*n) + " frames");
           rep.frames = *n;
           return rep;
         }});

  r.add({"wait", "wait <seconds>", "Runs frames until that much game time has passed.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "wait <seconds>"); !u.ok) return u;
           auto s = number(cl[0]);
           if (!s || *s < 0 || *s > 36000) return Reply::failure("wait: expected seconds 0..36000");
           Reply rep = Reply::success(cl[0] + " s");
           rep.seconds = *s;
           return rep;
         }});

  r.add({"waitfor", "waitfor <seconds> <object path> <Component>.<field> <json>",
         "Runs frames until the field has that value (an object that does not exist yet counts as not yet); "
         "fails after that many game seconds.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() < 4) return Reply::failure("usage: waitfor <seconds> <object path> <Component>.<field> <json>");
           auto s = number(cl[0]);
           if (!s || *s <= 0 || *s > 36000) return Reply::failure("waitfor: expected a timeout of 0..36000 seconds");
           std::string err;
           if (!console::parseFieldAddress(cl[2], err)) return Reply::failure(err);
           auto want = parseJsonArg(cl.rest(3), err);
           if (!want) return Reply::failure(err);
           // Paths are looked up again every frame: the object may appear, move or die meanwhile.
           auto last = std::make_shared<std::string>("no such object or field");
           auto check = [&world = ctx.world, path = cl[1], address = cl[2], value = *want,
                         last]() -> std::optional<Reply> {
             std::string e;
             auto t = fieldTarget(world, path, address, e);
             auto got = t ? readField(*t, e) : std::nullopt;
             if (!got) {
               *last = e;
               return std::nullopt;
             }
             *last = "it is " + got->dump();
             if (!console::sameValue(*got, value)) return std::nullopt;
             return Reply::success(got->dump());
           };
           if (auto now = check()) return *now;
           Reply rep = Reply::success();
           rep.seconds = *s;
           rep.until = check;
           rep.timeout = [what = cl[1] + " " + cl[2] + " did not become " + want->dump() + " within " + cl[0] + " s",
                          last] { return what + " (" + *last + ")"; };
           return rep;
         }});

  r.add({"tap", "tap <object path>",
         "Taps the centre of the object's screen area as a finger would; fails when it is inactive, not "
         "interactable or covered.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "tap <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           if (!o->activeInHierarchy()) return Reply::failure("'" + cl[0] + "' is inactive");
           Button* b = buttonFor(*o);
           if (!b) return Reply::failure("'" + cl[0] + "' has no button");
           if (!b->interactable) return Reply::failure("'" + cl[0] + "' is not interactable");
           auto rect = screenRectOf(*o, ctx.host.sprites);
           if (!rect || rect->width <= 0 || rect->height <= 0)
             return Reply::failure("'" + cl[0] + "' has no area on the screen");
           const Vec2 at = rect->centre();
           GameObject* top = topTargetAt(ctx.world, at);
           char where[64];
           std::snprintf(where, sizeof where, " at %.0f %.0f", at.x, at.y);
           if (!top)
             return Reply::failure("nothing catches taps" + std::string(where) + " (a button needs an image or a size)");
           if (buttonFor(*top) != b) return Reply::failure("'" + cl[0] + "' is covered by " + pathOf(top));
           if (!tapAt(ctx.world, at)) return Reply::failure("the tap on '" + cl[0] + "' clicked nothing");
           return Reply::success("tapped " + objectPath(&b->gameObject()) + where);
         }});

  r.add({"tapxy", "tapxy <x> <y>",
         "Taps a screen point (reference pixels 1920 x 1080, origin top-left, y down).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 2, 2, "tapxy <x> <y>"); !u.ok) return u;
           auto x = number(cl[0]), y = number(cl[1]);
           if (!x || !y) return Reply::failure("tapxy: expected two numbers");
           const Vec2 at{static_cast<float>(*x), static_cast<float>(*y)};
           GameObject* top = topTargetAt(ctx.world, at);
           Button* b = top ? buttonFor(*top) : nullptr;
           if (!tapAt(ctx.world, at)) return Reply::success("nothing clicked (top: " + pathOf(top) + ")");
           return Reply::success("tapped " + pathOf(b ? &b->gameObject() : top));
         }});

  r.add({"screenshot", "screenshot <file.png>", "Writes the current picture as a PNG file.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "screenshot <file.png>"); !u.ok) return u;
           if (!ctx.host.screenshot) return Reply::failure("screenshots are not available");
           std::string err;
           if (!ctx.host.screenshot(cl[0], err)) return Reply::failure(err.empty() ? "screenshot failed" : err);
           return Reply::success(cl[0]);
         }});

  r.add({"tree", "tree [object path]",
         "The hierarchy in one line: children in {}, (off) after an object switched off.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 1, "tree [object path]"); !u.ok) return u;
           if (cl.size() == 0) return Reply::success(console::treeLine(ctx.world, nullptr));
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           return Reply::success(console::treeLine(ctx.world, o));
         }});

  r.add({"find", "find <object path>", "The object's path, active flags, position and components.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "find <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           nlohmann::json comps = nlohmann::json::array();
           for (auto& c : o->components()) comps.push_back(c->classInfo().name);
           nlohmann::json j = {{"path", objectPath(o)},
                               {"active", o->activeInHierarchy()},
                               {"activeSelf", o->activeSelf()},
                               {"tag", o->tag()},
                               {"pos", {o->position().x, o->position().y}},
                               {"components", comps}};
           if (auto rect = screenRectOf(*o, ctx.host.sprites))
             j["screen"] = {rect->x, rect->y, rect->width, rect->height};
           return Reply::success(j.dump());
         }});

  r.add({"get", "get <object path> <Component>.<field>",
         "A field's value as JSON (GameObject.active/activeSelf/tag/pos/localPos/rot/scale/childCount for the "
         "object itself).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 2, 2, "get <object path> <Component>.<field>"); !u.ok) return u;
           std::string err;
           auto t = fieldTarget(ctx.world, cl[0], cl[1], err);
           if (!t) return Reply::failure(err);
           auto v = readField(*t, err);
           if (!v) return Reply::failure(err);
           return Reply::success(v->dump());
         }});

  r.add({"set", "set <object path> <Component>.<field> <json>",
         "Sets a field as scene data would (paths for references, names for sprites and sounds).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() < 3) return Reply::failure("usage: set <object path> <Component>.<field> <json>");
           std::string err;
           auto t = fieldTarget(ctx.world, cl[0], cl[1], err);
           if (!t) return Reply::failure(err);
           auto v = parseJsonArg(cl.rest(2), err);
           if (!v) return Reply::failure(err);
           if (!t->component) {
             if (!setObjectField(*t->object, t->fieldName, *v, err)) return Reply::failure(err);
             return Reply::success();
           }
           FieldContext fc{&ctx.world, nullptr, {}};
           if (!t->field->set(*t->component, *v, fc))
             return Reply::failure(cl[1] + ": " + (fc.error.empty() ? "invalid value" : fc.error));
           return Reply::success();
         }});

  r.add({"expect", "expect <object path> <Component>.<field> <json>",
         "Fails (and fails the script) unless the field has that value; numbers match within 1e-4.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() < 3) return Reply::failure("usage: expect <object path> <Component>.<field> <json>");
           std::string err;
           auto t = fieldTarget(ctx.world, cl[0], cl[1], err);
           if (!t) return Reply::failure(err);
           auto want = parseJsonArg(cl.rest(2), err);
           if (!want) return Reply::failure(err);
           auto got = readField(*t, err);
           if (!got) return Reply::failure(err);
           if (!console::sameValue(*got, *want))
             return Reply::failure(cl[0] + " " + cl[1] + " is " + got->dump() + ", expected " + want->dump());
           return Reply::success(got->dump());
         }});

  r.add({"call", "call <object path> <operation> [int]",
         "Calls the operation on every component of the object that has it (Class.operation: on that class only).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 2, 3, "call <object path> <operation> [int]"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           std::optional<int> arg;
           if (cl.size() == 3) {
             arg = integer(cl[2]);
             if (!arg) return Reply::failure("call: the argument must be an integer");
           }
           std::string cls, op = cl[1];
           if (auto dot = op.find('.'); dot != std::string::npos) {
             cls = op.substr(0, dot);
             op = op.substr(dot + 1);
           }
           const Name name(op);
           // Copy first: the call may add or remove components.
           std::vector<Ref<Component>> targets;
           for (auto& c : o->components())
             if ((cls.empty() || c->classInfo().name == cls) && c->classInfo().findOp(name))
               targets.emplace_back(c.get());
           if (targets.empty()) return Reply::failure("no component of '" + cl[0] + "' has '" + cl[1] + "'");
           int n = 0;
           for (auto& t : targets)
             if (Component* c = t.get()) n += (arg ? c->call(name, *arg) : c->call(name)) ? 1 : 0;
           return Reply::success(std::to_string(n) + (n == 1 ? " call" : " calls"));
         }});

  r.add({"load", "load <Scene>", "Loads a scene and runs one frame, so its objects have started.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "load <Scene>"); !u.ok) return u;
           if (ctx.host.hasScene && !ctx.host.hasScene(cl[0])) return Reply::failure("no scene named '" + cl[0] + "'");
           // Commands run between frames, where a load may happen at once and report failure.
           if (!ctx.world.loadSceneNow(cl[0]))
             return Reply::failure("the scene '" + cl[0] + "' could not be built (the log says why)");
           Reply rep = Reply::success(cl[0]);
           rep.frames = 1;
           return rep;
         }});

  r.add({"scene", "scene", "The name of the scene that is running.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 0, "scene"); !u.ok) return u;
           return Reply::success(ctx.world.sceneName());
         }});

  r.add({"log", "log on|off", "Shows or hides the diagnostic log (standard error).",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           static log::Level shown = log::Level::info;
           if (auto u = needArgs(cl, 1, 1, "log on|off"); !u.ok) return u;
           if (cl[0] == "on") {
             log::setThreshold(shown);
           } else if (cl[0] == "off") {
             if (log::threshold() != log::Level::off) shown = log::threshold();
             log::setThreshold(log::Level::off);
           } else {
             return Reply::failure("usage: log on|off");
           }
           return Reply::success(cl[0]);
         }});

  r.add({"back", "back", "Presses the back button (Esc).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 0, "back"); !u.ok) return u;
           if (!ctx.host.back) return Reply::failure("no back button here");
           ctx.host.back();
           return Reply::success();
         }});

  r.add({"quit", "quit", "Ends the game (exit code 1 if a script command failed).",
         [](ConsoleContext&, const CommandLine&) -> Reply {
           Reply rep = Reply::success();
           rep.quit = true;
           return rep;
         }});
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

void ConsoleSession::loadScript(std::vector<std::string> lines, std::string label) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& l = lines[i];
    if (!l.empty() && l.back() == '\r') l.pop_back();
    size_t first = l.find_first_not_of(" \t");
    if (first == std::string::npos || l[first] == '#') continue;
    queue_.push_back({l.substr(first), true, label + ":" + std::to_string(i + 1)});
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
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return;
  queue_.push_back({line.substr(first), false, {}});
}

void ConsoleSession::finish(const Reply& r, const Entry& e) {
  std::string line = r.line();
  if (!r.ok && e.fromScript) line += " (" + e.where + ": " + e.text + ")";
  output(line);
  if (r.quit) quit_ = true;
  if (!r.ok && e.fromScript) {
    // A script stops at its first failure: later steps would test a state nobody expects.
    failed_ = true;
    quit_ = true;
    queue_.clear();
  }
}

void ConsoleSession::pump() {
  while (!quit_ && !waiting() && !queue_.empty()) {
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    ConsoleContext ctx{world_, host_};
    Reply r = registry_.execute(ctx, e.text);
    if (r.ok && (r.frames > 0 || r.seconds > 0)) {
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
  if (pendingReply_->until) early = pendingReply_->until();
  if (early) {
    waitFrames_ = 0;
    waitUntil_.reset();
  } else if (waiting()) {
    return;
  } else if (pendingReply_->until) {
    early = Reply::failure(pendingReply_->timeout ? pendingReply_->timeout() : "timed out");
  }
  const Reply done = early ? std::move(*early) : std::move(*pendingReply_);
  const Entry entry = std::move(*pendingEntry_);
  pendingReply_.reset();
  pendingEntry_.reset();
  finish(done, entry);
}

}  // namespace wd
