#include "platform/console/console.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/engine/log.hpp"
#include "platform/engine/trace.hpp"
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

// ---------------------------------------------------------------- answers

std::string Reply::line(std::string_view cmd) const {
  // Ordered, so every answer reads cmd, ok, then value or error.
  nlohmann::ordered_json j;
  j["cmd"] = std::string(cmd);
  j["ok"] = ok;
  if (ok) j["value"] = value;
  else j["error"] = error;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
  if (!c) return Reply::failure("unknown command '" + cl.name() + "' (help lists them)");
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
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = line.find_first_of(" \t", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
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

std::optional<FieldTarget> fieldTarget(World& world, const std::string& path, const console::FieldAddress& a,
                                       std::string& error) {
  FieldTarget t;
  t.object = objectAt(world, path, error);
  if (!t.object) return std::nullopt;
  t.fieldName = a.field;
  if (a.component == "GameObject") return t;
  const ClassInfo* cls = ClassRegistry::global().find(a.component);
  if (!cls) {
    error = "no component class '" + a.component + "'";
    return std::nullopt;
  }
  t.component = t.object->getComponent(*cls);
  if (!t.component) {
    error = "'" + path + "' has no " + a.component;
    return std::nullopt;
  }
  t.field = cls->findField(a.field);
  if (!t.field) {
    error = a.component + " has no field '" + a.field + "'";
    return std::nullopt;
  }
  return t;
}

// The words "<object path> <Component> <field>" that get, set and expect start with, resolved.
// `valueFollows`: set and expect need at least one more word after them.
struct AddressedField {
  console::FieldAddress address;
  FieldTarget target;
};
std::optional<AddressedField> addressedField(World& world, const CommandLine& cl, bool valueFollows,
                                             const char* usage, std::string& error) {
  if (cl.size() < 2) {
    error = usage;
    return std::nullopt;
  }
  auto address = console::fieldWords(cl, 1, error);
  if (!address) return std::nullopt;
  if (valueFollows ? address->next >= cl.size() : address->next != cl.size()) {
    error = usage;
    return std::nullopt;
  }
  auto target = fieldTarget(world, cl[0], *address, error);
  if (!target) return std::nullopt;
  return AddressedField{std::move(*address), std::move(*target)};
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
    // A bare word is taken as a string, so `set X UiText text Hola` works.
    if (!text.empty() && text.find_first_of("{}[]\",:") == std::string::npos) return nlohmann::json(text);
    error = "not a JSON value: " + text;
    return std::nullopt;
  }
}

nlohmann::json pathOrNull(const GameObject* o) { return o ? nlohmann::json(objectPath(o)) : nlohmann::json(nullptr); }

nlohmann::json componentNames(const GameObject& o) {
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : o.components()) comps.push_back(c->classInfo().name);
  return comps;
}

// One line of `ls`: enough to find the object again and see what it is.
nlohmann::json listEntry(const GameObject& o) {
  size_t children = 0;
  for (const GameObject* c : o.children()) children += c->destroyPending() ? 0 : 1;
  return {{"name", o.name()},
          {"path", objectPath(&o)},
          {"active", o.activeInHierarchy()},
          {"activeSelf", o.activeSelf()},
          {"components", componentNames(o)},
          {"children", children}};
}

// The button a tap on the object means: its own or the nearest one above it inside its
// canvas, switched on or not (an inactive button is still the one the player aims at).
Button* buttonAbove(GameObject& o) {
  for (GameObject* g = &o; g; g = g->parent()) {
    if (auto* b = g->getComponent<Button>()) return b;
    if (g->getComponent<Canvas>()) break;
  }
  return nullptr;
}

void walk(const GameObject& o, const std::function<void(const GameObject&)>& visit) {
  if (o.destroyPending()) return;
  visit(o);
  for (const GameObject* c : o.children()) walk(*c, visit);
}

// Sets a field and reads it back, as `set` and `setstate` answer.
Reply setField(ConsoleContext& ctx, const FieldTarget& t, const std::string& text, const std::string& label) {
  std::string err;
  auto v = parseJsonArg(text, err);
  if (!v) return Reply::failure(err);
  if (!t.component) {
    if (!setObjectField(*t.object, t.fieldName, *v, err)) return Reply::failure(err);
  } else {
    FieldContext fc{&ctx.world, nullptr, {}};
    if (!t.field->set(*t.component, *v, fc))
      return Reply::failure(label + ": " + (fc.error.empty() ? "invalid value" : fc.error));
  }
  auto now = readField(t, err);
  return now ? Reply::success(*now) : Reply::success();
}

}  // namespace

void addBuiltinCommands(CommandRegistry& r) {
  r.add({"help", "help [command]", "Lists the commands, or explains one.",
         [&r](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (cl.size() >= 1) {
             const Command* c = r.find(cl[0]);
             if (!c) return Reply::failure("unknown command '" + cl[0] + "'");
             return Reply::success({{"usage", c->usage}, {"help", c->help}});
           }
           return Reply::success(r.names());
         }});

  r.add({"step", "step <frames>", "Runs that many frames of 1/60 s.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "step <frames>"); !u.ok) return u;
           auto n = integer(cl[0]);
           if (!n || *n < 0 || *n > 1000000) return Reply::failure("step: expected a frame count 0..1000000");
           Reply rep = Reply::success(*n);
           rep.frames = *n;
           return rep;
         }});

  r.add({"wait", "wait <seconds>", "Runs frames until that much game time has passed.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "wait <seconds>"); !u.ok) return u;
           auto s = number(cl[0]);
           if (!s || *s < 0 || *s > 36000) return Reply::failure("wait: expected seconds 0..36000");
           Reply rep = Reply::success(*s);
           rep.seconds = *s;
           return rep;
         }});

  r.add({"waitfor", "waitfor <seconds> <object path> <Component> <field> <json>",
         "Runs frames until the field has that value (an object that does not exist yet counts as not yet); "
         "fails after that many game seconds.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           const char* usage = "usage: waitfor <seconds> <object path> <Component> <field> <json>";
           if (cl.size() < 2) return Reply::failure(usage);
           auto s = number(cl[0]);
           if (!s || *s <= 0 || *s > 36000) return Reply::failure("waitfor: expected a timeout of 0..36000 seconds");
           std::string err;
           auto address = console::fieldWords(cl, 2, err);
           if (!address) return Reply::failure(err);
           if (address->next >= cl.size()) return Reply::failure(usage);
           auto want = parseJsonArg(cl.rest(address->next), err);
           if (!want) return Reply::failure(err);
           const std::string what = cl[1] + " " + address->component + " " + address->field;
           // Paths are looked up again every frame: the object may appear, move or die meanwhile.
           auto last = std::make_shared<std::string>("no such object or field");
           auto check = [&world = ctx.world, path = cl[1], a = *address, value = *want,
                         last]() -> std::optional<Reply> {
             std::string e;
             auto t = fieldTarget(world, path, a, e);
             auto got = t ? readField(*t, e) : std::nullopt;
             if (!got) {
               *last = e;
               return std::nullopt;
             }
             *last = "it is " + console::dump(*got);
             if (!console::sameValue(*got, value)) return std::nullopt;
             return Reply::success(*got);
           };
           if (auto now = check()) return *now;
           Reply rep = Reply::success();
           rep.seconds = *s;
           rep.until = check;
           rep.timeout = [what = what + " did not become " + console::dump(*want) + " within " + cl[0] + " s",
                          last] { return what + " (" + *last + ")"; };
           return rep;
         }});

  r.add({"tap", "tap <object path>",
         "A finger's tap on the centre of the object's button or touch region, through the game's own input: "
         "an inactive or non-interactable button does nothing, a covering panel takes the tap.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "tap <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           Button* b = buttonAbove(*o);
           if (!b) return Reply::failure("'" + cl[0] + "' has no button or touch region");
           if (!o->activeInHierarchy() || !b->isActiveAndEnabled())
             return Reply::success({{"clicked", nullptr}, {"why", "inactive"}});
           auto rect = screenRectOf(*o, ctx.host.sprites);
           if (!rect || rect->width <= 0 || rect->height <= 0)
             return Reply::failure("'" + cl[0] + "' has no area on the screen");
           const Vec2 at = rect->centre();
           GameObject* top = topTargetAt(ctx.world, at);
           Button* taken = top ? buttonFor(*top) : nullptr;
           const bool clicked = tapAt(ctx.world, at);
           nlohmann::json v = {{"clicked", clicked && taken ? pathOrNull(&taken->gameObject()) : nullptr},
                               {"at", {std::lround(at.x), std::lround(at.y)}}};
           if (!clicked || taken != b) {
             if (!top) v["why"] = "nothing catches taps there (a button needs an image or a size)";
             else if (taken != b) v["why"] = "covered by " + objectPath(top);
             else v["why"] = "not interactable";
           }
           return Reply::success(v);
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
           const bool clicked = tapAt(ctx.world, at);
           return Reply::success(
               {{"clicked", clicked && b ? pathOrNull(&b->gameObject()) : nullptr}, {"top", pathOrNull(top)}});
         }});

  r.add({"screenshot", "screenshot <file.png>", "Writes the current picture as a PNG file.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "screenshot <file.png>"); !u.ok) return u;
           if (!ctx.host.screenshot) return Reply::failure("screenshots are not available");
           std::string err;
           if (!ctx.host.screenshot(cl[0], err)) return Reply::failure(err.empty() ? "screenshot failed" : err);
           return Reply::success(cl[0]);
         }});

  r.add({"ls", "ls [object path]",
         "The children of the object, or the scene's roots: name, path, active flags, components, child count.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 1, "ls [object path]"); !u.ok) return u;
           const std::vector<GameObject*>* list = &ctx.world.roots();
           if (cl.size() == 1) {
             std::string err;
             GameObject* o = objectAt(ctx.world, cl[0], err);
             if (!o) return Reply::failure(err);
             list = &o->children();
           }
           nlohmann::json out = nlohmann::json::array();
           for (const GameObject* c : *list)
             if (!c->destroyPending()) out.push_back(listEntry(*c));
           return Reply::success(out);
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

  r.add({"which", "which <Component>",
         "The paths of the objects, active or not, that carry a component of that class, in scene order.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "which <Component>"); !u.ok) return u;
           const ClassInfo* cls = ClassRegistry::global().find(cl[0]);
           if (!cls) return Reply::failure("no component class '" + cl[0] + "'");
           nlohmann::json out = nlohmann::json::array();
           for (const GameObject* root : ctx.world.roots())
             walk(*root, [&](const GameObject& o) {
               if (o.getComponent(*cls)) out.push_back(objectPath(&o));
             });
           return Reply::success(out);
         }});

  r.add({"find", "find <tag>", "The paths of the active objects with that tag.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "find <tag>"); !u.ok) return u;
           nlohmann::json out = nlohmann::json::array();
           for (const GameObject* o : ctx.world.findAllWithTag(cl[0])) out.push_back(objectPath(o));
           return Reply::success(out);
         }});

  r.add({"info", "info <object path>",
         "The object's path, active flags, tag, position, components and screen rectangle.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "info <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           nlohmann::json j = {{"path", objectPath(o)},
                               {"active", o->activeInHierarchy()},
                               {"activeSelf", o->activeSelf()},
                               {"tag", o->tag()},
                               {"pos", {o->position().x, o->position().y}},
                               {"components", componentNames(*o)}};
           if (auto rect = screenRectOf(*o, ctx.host.sprites))
             j["screen"] = {rect->x, rect->y, rect->width, rect->height};
           return Reply::success(j);
         }});

  r.add({"active", "active <object path>", "Whether the object is active in the hierarchy (itself and every parent).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "active <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           return Reply::success(o->activeInHierarchy());
         }});

  r.add({"text", "text <object path>", "The text of the object's label, or of the first label under it.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "text <object path>"); !u.ok) return u;
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           const UiText* t = o->getComponent<UiText>();
           if (!t) {
             std::vector<UiText*> under;
             o->getComponentsInChildren(under, true);
             if (!under.empty()) t = under.front();
           }
           if (!t) return Reply::failure("'" + cl[0] + "' has no UiText");
           return Reply::success(t->text);
         }});

  r.add({"get", "get <object path> <Component> <field>",
         "A field's value as JSON, as scene data writes it (references as the object's path or null, lists as "
         "arrays); GameObject active/activeSelf/tag/pos/localPos/rot/scale/childCount/name for the object itself.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           std::string err;
           auto f = addressedField(ctx.world, cl, false, "usage: get <object path> <Component> <field>", err);
           if (!f) return Reply::failure(err);
           auto v = readField(f->target, err);
           if (!v) return Reply::failure(err);
           return Reply::success(*v);
         }});

  r.add({"set", "set <object path> <Component> <field> <json>",
         "Sets a field as scene data would (paths for references, names for sprites and sounds, a bare word is a "
         "string) and answers the value it now has.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           std::string err;
           auto f = addressedField(ctx.world, cl, true, "usage: set <object path> <Component> <field> <json>", err);
           if (!f) return Reply::failure(err);
           return setField(ctx, f->target, cl.rest(f->address.next), f->address.component + "." + f->address.field);
         }});

  r.add({"expect", "expect <object path> <Component> <field> <json>",
         "Fails unless the field has that value (numbers match within 1e-4); the run then ends with exit code 1.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           std::string err;
           auto f = addressedField(ctx.world, cl, true, "usage: expect <object path> <Component> <field> <json>", err);
           if (!f) return Reply::failure(err);
           auto want = parseJsonArg(cl.rest(f->address.next), err);
           if (!want) return Reply::failure(err);
           auto got = readField(f->target, err);
           if (!got) return Reply::failure(err);
           if (!console::sameValue(*got, *want))
             return Reply::failure(cl[0] + " " + f->address.component + " " + f->address.field + " is " +
                                   console::dump(*got) + ", expected " + console::dump(*want));
           return Reply::success(*got);
         }});

  r.add({"call", "call <object path> <Component> <operation> [int]",
         "Calls the operation (a routine starts) on the object's components of that class; also "
         "`call PATH operation [int]` for every component that has it.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           const char* usage = "usage: call <object path> <Component> <operation> [int]";
           if (cl.size() < 2 || cl.size() > 4) return Reply::failure(usage);
           std::string err;
           GameObject* o = objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           // Which words are which: "C op [n]", "C.op [n]" or "op [n]".
           std::string cls, op;
           size_t argAt = 0;
           if (cl[1].find('.') != std::string::npos) {
             const size_t dot = cl[1].find('.');
             cls = cl[1].substr(0, dot);
             op = cl[1].substr(dot + 1);
             argAt = 2;
           } else if (cl.size() == 2 || (cl.size() == 3 && integer(cl[2]))) {
             op = cl[1];
             argAt = 2;
           } else {
             cls = cl[1];
             op = cl[2];
             argAt = 3;
           }
           if (cl.size() > argAt + 1 || op.empty()) return Reply::failure(usage);
           std::optional<int> arg;
           if (cl.size() == argAt + 1) {
             arg = integer(cl[argAt]);
             if (!arg) return Reply::failure("call: the argument must be an integer");
           }
           const Name name(op);
           const ClassInfo* info = nullptr;
           if (!cls.empty()) {
             info = ClassRegistry::global().find(cls);
             if (!info) return Reply::failure("no component class '" + cls + "'");
             if (!o->getComponent(*info)) return Reply::failure("'" + cl[0] + "' has no " + cls);
             if (!info->findOp(name)) return Reply::failure(cls + " has no operation '" + op + "'");
           }
           // Copy first: the call may add or remove components.
           std::vector<Ref<Component>> targets;
           for (auto& c : o->components())
             if ((!info || &c->classInfo() == info) && c->classInfo().findOp(name))
               targets.emplace_back(c.get());
           if (targets.empty()) return Reply::failure("no component of '" + cl[0] + "' has '" + op + "'");
           int n = 0;
           for (auto& t : targets)
             if (Component* c = t.get()) n += (arg ? c->call(name, *arg) : c->call(name)) ? 1 : 0;
           return Reply::success(n);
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

  r.add({"trace", "trace on|off",
         "From now on prints every notification posted, when it is posted: {\"post\":NAME,\"sender\":CLASS}.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() != 1 || (cl[0] != "on" && cl[0] != "off")) return Reply::failure("usage: trace on|off");
           if (!ctx.session) return Reply::failure("trace needs a console session");
           ctx.session->setTrace(cl[0] == "on");
           return Reply::success(ctx.session->tracing());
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
           return Reply::success(cl[0] == "on");
         }});

  r.add({"back", "back", "Presses the back button (Esc).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 0, "back"); !u.ok) return u;
           if (!ctx.host.back) return Reply::failure("no back button here");
           ctx.host.back();
           return Reply::success();
         }});

  r.add({"quit", "quit", "Ends the run (exit code 1 if any command answered ok:false).",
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

ConsoleSession::~ConsoleSession() { setTrace(false); }

void ConsoleSession::setTrace(bool on) {
  if (on) {
    g_postTrace = [this](Name name, const Component* sender) {
      nlohmann::ordered_json j;
      j["post"] = name.str();
      j["sender"] = sender ? nlohmann::json(sender->classInfo().name) : nlohmann::json(nullptr);
      output(console::dump(j));
    };
  } else if (tracing_) {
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
    log::warn(e.where + ": " + e.text + ": " + r.error);
  }
}

void ConsoleSession::pump() {
  // A quit from the game itself (the menu's exit) ends the script too, in the window as headless.
  while (!quit_ && !world_.quitRequested() && !waiting() && !queue_.empty()) {
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    ConsoleContext ctx{world_, host_, this};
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
