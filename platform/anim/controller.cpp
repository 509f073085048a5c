/*
 * Turns JSON text into controllers and keeps them by name. Text passes through resolveVariant,
 * which merges a file that extends another onto its base, and then through parse, which checks the
 * values and replaces state and parameter names by indexes. The helpers report trouble by throwing
 * Bad, which the public parse functions turn into an error string and a null result.
 * ControllerLibrary caches the outcome, failures included, and can read its folder ahead of need:
 * readInSlices lists the files, then repeated readSome calls load them.
 */
#include "platform/anim/controller.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/color.hpp"
#include "platform/base/log.hpp"

namespace wd::anim {

using OJson = nlohmann::ordered_json;

// Spreads the transitions over the states they can leave, keeping file order so that the earlier
// one still wins. With states 0, 1 and 2, "any to 2" listed first and "0 to 1" second, state 0
// gets both, state 1 gets the first and state 2 gets none. It must run again whenever states or
// transitions change.
void Controller::indexTransitions() {
  leaving.assign(states.size(), {});
  for (size_t i = 0; i < transitions.size(); ++i) {
    const Transition& t = transitions[i];
    for (size_t st = 0; st < states.size(); ++st)
      if ((t.from < 0 || static_cast<size_t>(t.from) == st) && static_cast<size_t>(t.to) != st)
        leaving[st].push_back(static_cast<int>(i));
  }
}

// A plain scan that gives -1 for an unknown name. States keep their position for the controller's
// life, since transitions and next refer to them by index.
int Controller::findState(Name n) const noexcept {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int Controller::findParam(Name n) const noexcept {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {

// Parse failures travel as this exception inside the parser only; the public functions
// turn it into an error message.
struct Bad {
  std::string what;
};

// Marked as never returning, so functions such as propertyOf can end with it and need no value to
// return.
[[noreturn]] void bad(std::string what) { throw Bad{std::move(what)}; }

// Text that looks like a number, and true or false, are refused rather than converted.
float number(const OJson& j, const std::string& where) {
  if (!j.is_number()) bad(where + ": expected a number");
  const double d = j.get<double>();
  if (!std::isfinite(d)) bad(where + ": expected a finite number");
  return static_cast<float>(d);
}

Property propertyOf(const std::string& s, const std::string& where) {
  if (s == "position") return Property::position;
  if (s == "scale") return Property::scale;
  if (s == "rotation") return Property::rotation;
  if (s == "color" || s == "colour") return Property::color;
  if (s == "sprite") return Property::sprite;
  if (s == "active") return Property::active;
  bad(where + ": unknown property '" + s + "' (position, scale, rotation, color, sprite, active)");
}

// Packs the value into the four floats of a key, whatever the property: x and y, an angle, a
// colour, an index or a flag. The track's property must be set first, because it decides which
// form is accepted.
void keyValue(Track& t, Key& k, const OJson& v, const std::string& where) {
  switch (t.property) {
    case Property::position:
    case Property::scale:
      if (!v.is_array() || v.size() != 2) bad(where + ": expected [x, y]");
      k.v[0] = number(v[0], where);
      k.v[1] = number(v[1], where);
      break;
    case Property::rotation: k.v[0] = number(v, where); break;
    case Property::color:
      if (v.is_string()) {
        const std::optional<gfx::Color> c = gfx::colorFromHex(v.get<std::string>());
        if (!c) bad(where + ": expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        k.v[0] = c->r;
        k.v[1] = c->g;
        k.v[2] = c->b;
        k.v[3] = c->a;
      } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // A colour given with three numbers is opaque.
        k.v[3] = 1;
        for (size_t i = 0; i < v.size(); ++i) k.v[i] = number(v[i], where);
      } else {
        bad(where + ": expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
      }
      break;
    case Property::sprite: {
      if (!v.is_string() || v.get<std::string>().empty()) bad(where + ": expected a sprite name");
      const std::string name = v.get<std::string>();
      // Each name is stored once and the keys refer to it by position. Keys naming a, b and a
      // again give the list a, b and the values 0, 1 and 0.
      auto it = std::find(t.sprites.begin(), t.sprites.end(), name);
      if (it == t.sprites.end()) it = t.sprites.insert(t.sprites.end(), name);
      k.v[0] = static_cast<float>(it - t.sprites.begin());
      break;
    }
    case Property::active:
      if (!v.is_boolean()) bad(where + ": expected true or false");
      k.v[0] = v.get<bool>() ? 1.f : 0.f;
      break;
  }
}

// A track without a path stays with an empty one, which the animator takes to mean its own object.
Track parseTrack(const OJson& j, const std::string& where) {
  if (!j.is_object()) bad(where + ": a track is an object {path, property, keys}");
  Track t;
  if (j.contains("path")) {
    if (!j["path"].is_string()) bad(where + ": path must be a string");
    t.path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string()) bad(where + ": property missing");
  t.property = propertyOf(j["property"].get<std::string>(), where);
  // Sprites and show/hide can only jump; numbers glide unless told otherwise.
  t.interp = (t.property == Property::sprite || t.property == Property::active) ? Interp::step : Interp::linear;
  if (j.contains("interp")) {
    const std::string s = j["interp"].is_string() ? j["interp"].get<std::string>() : "";
    if (s == "step") t.interp = Interp::step;
    else if (s == "linear") {
      // At this point step can only be the default chosen above for sprite and active, whose
      // values cannot be blended.
      if (t.interp == Interp::step) bad(where + ": sprite and active tracks can only step");
    } else bad(where + ": interp is \"linear\" or \"step\"");
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) bad(where + ": keys missing or empty");
  const OJson& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string kw = where + " key " + std::to_string(i);
    const OJson& kj = keys[i];
    Key k;
    if (kj.is_array() && kj.size() == 2) {
      k.time = number(kj[0], kw);
      keyValue(t, k, kj[1], kw);
    } else if (kj.is_object() && kj.contains("t") && kj.contains("v")) {
      k.time = number(kj["t"], kw);
      keyValue(t, k, kj["v"], kw);
    } else {
      bad(kw + ": a key is [time, value] or {\"t\": time, \"v\": value}");
    }
    if (k.time < 0) bad(kw + ": negative time");
    t.keys.push_back(k);
  }
  // The animator finds keys by binary search, so they must be in time order. Keys at the same time
  // keep their file order, which allows a jump: with 0 and then 5 both at 1.0, a linear track runs
  // towards 0 and shows 5 from 1.0 on.
  std::stable_sort(t.keys.begin(), t.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  return t;
}

// The order of the sections matters: parameters and state names come before anything that refers
// to them. The first problem found ends the parse, and no partly filled controller gets out.
ControllerPtr parse(std::string_view name, const OJson& root) {
  auto c = std::make_shared<Controller>();
  c->name = std::string(name);
  if (!root.is_object()) bad("the file must hold one object");

  if (root.contains("parameters")) {
    const OJson& p = root["parameters"];
    if (!p.is_object()) bad("parameters: expected {\"name\": false, ...}");
    for (auto it = p.begin(); it != p.end(); ++it) {
      if (!it.value().is_boolean()) bad("parameter '" + it.key() + "': initial value must be true or false");
      c->params.push_back({Name(it.key()), it.value().get<bool>()});
    }
  }

  if (!root.contains("states") || !root["states"].is_object() || root["states"].empty()) bad("states missing or empty");
  const OJson& states = root["states"];
  // The states are first added by name alone, so that next can point to a state further down the
  // file.
  for (auto it = states.begin(); it != states.end(); ++it) {
    State s;
    s.name = Name(it.key());
    c->states.push_back(std::move(s));
  }
  auto stateIndex = [&](const OJson& j, const std::string& where) {
    if (!j.is_string()) bad(where + ": expected a state name");
    int i = c->findState(Name(j.get<std::string>()));
    if (i < 0) bad(where + ": no state '" + j.get<std::string>() + "'");
    return i;
  };

  size_t si = 0;
  for (auto it = states.begin(); it != states.end(); ++it, ++si) {
    const std::string where = "state '" + it.key() + "'";
    const OJson& sj = it.value();
    if (!sj.is_object()) bad(where + ": expected an object");
    // si moves together with the iterator, and the ordered JSON type walks the states in the same
    // order both times, so this is the entry made for this key. The list no longer grows, so the
    // reference stays valid.
    State& s = c->states[si];
    if (sj.contains("length")) s.length = number(sj["length"], where + " length");
    if (s.length < 0) bad(where + ": negative length");
    if (sj.contains("speed")) s.speed = number(sj["speed"], where + " speed");
    if (s.speed < 0) bad(where + ": negative speed");
    if (sj.contains("loop")) {
      if (!sj["loop"].is_boolean()) bad(where + ": loop must be true or false");
      s.loop = sj["loop"].get<bool>();
    }
    // A loop of length 0 would end each pass the moment it began, and the animator's remainder by
    // the length would have no value.
    if (s.loop && s.length <= 0) bad(where + ": a looping state needs a length above 0");
    if (sj.contains("next") && !sj["next"].is_null()) s.next = stateIndex(sj["next"], where + " next");
    if (s.loop && s.next >= 0) bad(where + ": a looping state never ends, so it has no next state");
    if (sj.contains("tracks")) {
      if (!sj["tracks"].is_array()) bad(where + ": tracks must be a list");
      for (size_t i = 0; i < sj["tracks"].size(); ++i)
        s.tracks.push_back(parseTrack(sj["tracks"][i], where + " track " + std::to_string(i)));
    }
    if (sj.contains("events")) {
      if (!sj["events"].is_array()) bad(where + ": events must be a list");
      for (size_t i = 0; i < sj["events"].size(); ++i) {
        const std::string ew = where + " event " + std::to_string(i);
        const OJson& ej = sj["events"][i];
        if (!ej.is_object() || !ej.contains("op") || !ej["op"].is_string() || ej["op"].get<std::string>().empty())
          bad(ew + ": expected {\"time\": seconds, \"op\": name, \"arg\"?: int}");
        Event e;
        e.time = ej.contains("time") ? number(ej["time"], ew) : 0.f;
        // The clip time never goes past the length, so a later event would never fire. One exactly
        // at the length is allowed and fires as the pass ends. The length has to be read before
        // this check.
        if (e.time < 0 || e.time > s.length) bad(ew + ": time outside the state's length");
        e.op = Name(ej["op"].get<std::string>());
        if (ej.contains("arg")) {
          if (!ej["arg"].is_number_integer()) bad(ew + ": arg must be an integer");
          e.hasArg = true;
          e.arg = ej["arg"].get<int>();
        }
        s.events.push_back(e);
      }
      // The animator walks the events with one cursor and stops at the first that is not yet due,
      // so an unsorted list would hold back earlier events. Events at the same time fire in file
      // order.
      std::stable_sort(s.events.begin(), s.events.end(),
                       [](const Event& a, const Event& b) { return a.time < b.time; });
    }
  }

  if (root.contains("defaultState")) c->defaultState = stateIndex(root["defaultState"], "defaultState");

  if (root.contains("transitions")) {
    const OJson& ts = root["transitions"];
    if (!ts.is_array()) bad("transitions must be a list");
    for (size_t i = 0; i < ts.size(); ++i) {
      const std::string where = "transition " + std::to_string(i);
      const OJson& tj = ts[i];
      if (!tj.is_object()) bad(where + ": expected {\"from\", \"to\", \"when\"}");
      Transition t;
      // A missing from means the same as "any", stored as -1. The word is taken before state names
      // are looked up, so a state called any cannot be named here.
      if (!tj.contains("from") || (tj["from"].is_string() && tj["from"].get<std::string>() == "any")) t.from = -1;
      else t.from = stateIndex(tj["from"], where + " from");
      if (!tj.contains("to")) bad(where + ": to missing");
      t.to = stateIndex(tj["to"], where + " to");
      // An empty condition list counts as holding, so such a transition would be taken at the
      // first step.
      if (!tj.contains("when") || !tj["when"].is_object() || tj["when"].empty())
        bad(where + ": when must name at least one parameter: {\"param\": true}");
      for (auto it = tj["when"].begin(); it != tj["when"].end(); ++it) {
        int p = c->findParam(Name(it.key()));
        if (p < 0) bad(where + ": no parameter '" + it.key() + "'");
        if (!it.value().is_boolean()) bad(where + ": condition on '" + it.key() + "' must be true or false");
        t.when.push_back({p, it.value().get<bool>()});
      }
      c->transitions.push_back(std::move(t));
    }
  }
  // Comes last, because the index is built from the finished lists of states and transitions.
  c->indexTransitions();
  return c;
}

// A variant clip: {"extends": "<base>", ...} is the base file with a few changes, so clips that
// differ in a sprite sheet, a delay or an event's argument are kept once.
constexpr int kMaxVariantDepth = 8;

// Parsing runs with exceptions switched off, so broken text comes back as a discarded value and is
// reported through error like a file that cannot be opened.
std::optional<OJson> readJsonFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.generic_string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  OJson j = OJson::parse(t.begin(), t.end(), nullptr, false);
  if (j.is_discarded()) {
    error = file.generic_string() + ": not valid JSON";
    return std::nullopt;
  }
  return j;
}

// Returns a reference into root, so what the caller does to the state changes the merged document
// itself. A change aimed at a state the base lacks is an error and does not create one.
OJson& stateOf(OJson& root, const OJson& change, const std::string& where) {
  if (!change.contains("state") || !change["state"].is_string()) bad(where + ": \"state\" must name a state");
  const std::string name = change["state"].get<std::string>();
  if (!root.contains("states") || !root["states"].is_object() || !root["states"].contains(name))
    bad(where + ": the base has no state '" + name + "'");
  return root["states"][name];
}

// "sprites": {"zombie/gunslinger": "zombie/gunslinger_blue"}: every sprite key on that sheet
// uses the other one (same frame names).
void renameSprites(OJson& root, const OJson& sheets) {
  if (!sheets.is_object()) bad("sprites: expected {\"old sheet\": \"new sheet\", ...}");
  for (auto st = root["states"].begin(); st != root["states"].end(); ++st) {
    // A state that is not an object is passed over here; parse refuses it once the merge is done.
    if (!st.value().is_object() || !st.value().contains("tracks")) continue;
    for (OJson& track : st.value()["tracks"]) {
      if (!track.is_object() || track.value("property", "") != "sprite" || !track.contains("keys")) continue;
      for (OJson& key : track["keys"]) {
        if (!key.is_array() || key.size() != 2 || !key[1].is_string()) continue;
        const std::string sprite = key[1].get<std::string>();
        // The sheet is the part before the colon. With "a/x" mapped to "a/y", "a/x:walk3" becomes
        // "a/y:walk3"; a name without a colon is taken as a sheet name in full.
        const auto colon = sprite.find(':');
        const std::string sheet = sprite.substr(0, colon);
        if (!sheets.contains(sheet)) continue;
        if (!sheets[sheet].is_string()) bad("sprites: '" + sheet + "' must map to a sheet name");
        key[1] = sheets[sheet].get<std::string>() + (colon == std::string::npos ? "" : sprite.substr(colon));
      }
    }
  }
}

// "later": [{"state": "Exposed", "from": 2.2, "by": 0.2}]: in that state every key and event
// at `from` or after comes `by` seconds later, and the state is that much longer.
void delay(OJson& root, const OJson& changes) {
  if (!changes.is_array()) bad("later: expected a list of {\"state\", \"from\", \"by\"}");
  for (size_t i = 0; i < changes.size(); ++i) {
    const std::string where = "later[" + std::to_string(i) + "]";
    OJson& state = stateOf(root, changes[i], where);
    const OJson& c = changes[i];
    if (!c.contains("from") || !c["from"].is_number() || !c.contains("by") || !c["by"].is_number())
      bad(where + ": \"from\" and \"by\" must be numbers of seconds");
    const double from = c["from"].get<double>();
    const double by = c["by"].get<double>();
    auto shift = [&](OJson& t) {
      // The small allowance takes in times that rounding has left a hair below "from". With from
      // 2.2 and by 0.2, a key at 2.2 moves to 2.4 and one at 2.1 stays.
      if (t.is_number() && t.get<double>() >= from - 1e-9) t = t.get<double>() + by;
    };
    if (state.contains("tracks"))
      for (OJson& track : state["tracks"])
        if (track.is_object() && track.contains("keys"))
          for (OJson& key : track["keys"])
            if (key.is_array() && !key.empty()) shift(key[0]);
    if (state.contains("events"))
      for (OJson& e : state["events"])
        if (e.is_object() && e.contains("time")) shift(e["time"]);
    // Without the longer state, an event moved beyond the old end would be refused by parse and a
    // key there would never be reached.
    state["length"] = state.value("length", 0.0) + by;
  }
}

// "eventArgs": [{"op": "onPosition", "arg": 2}] (optionally with "state"): that operation's
// events carry the other argument.
void setEventArgs(OJson& root, const OJson& changes) {
  if (!changes.is_array()) bad("eventArgs: expected a list of {\"op\", \"arg\"}");
  for (size_t i = 0; i < changes.size(); ++i) {
    const std::string where = "eventArgs[" + std::to_string(i) + "]";
    const OJson& c = changes[i];
    if (!c.is_object() || !c.contains("op") || !c["op"].is_string() || !c.contains("arg") ||
        !c["arg"].is_number_integer())
      bad(where + ": expected {\"op\": name, \"arg\": integer}");
    // Counted so that an entry matching nothing is an error: if the base renames an operation, its
    // variants fail to load instead of quietly keeping the old argument.
    int hits = 0;
    for (auto st = root["states"].begin(); st != root["states"].end(); ++st) {
      if (c.contains("state") && st.key() != c["state"]) continue;
      if (!st.value().is_object() || !st.value().contains("events")) continue;
      for (OJson& e : st.value()["events"])
        if (e.is_object() && e.value("op", "") == c["op"].get<std::string>()) {
          // An event that had no argument gains one here.
          e["arg"] = c["arg"];
          ++hits;
        }
    }
    if (hits == 0) bad(where + ": the base has no '" + c["op"].get<std::string>() + "' event");
  }
}

// Works from the root of the chain upwards: the base is resolved in full, including its own base,
// before this file's changes go on top. A document without "extends" comes back as it is.
OJson resolveVariant(const OJson& j, const std::filesystem::path* folder, int depth) {
  if (!j.is_object() || !j.contains("extends")) return j;
  if (!j["extends"].is_string()) bad("extends: expected the name of another controller");
  const std::string baseName = j["extends"].get<std::string>();
  // The first file is at depth 0, so a chain may hold eight "extends" steps and the ninth is
  // refused. Two files that extend each other end here too.
  if (depth >= kMaxVariantDepth) bad("extends '" + baseName + "': variants nest too deep (a cycle?)");
  if (!folder) bad("extends '" + baseName + "': no folder to find it in");
  std::string error;
  std::optional<OJson> baseFile = readJsonFile(*folder / (baseName + ".json"), error);
  if (!baseFile) bad("extends '" + baseName + "': " + error);
  OJson out = resolveVariant(*baseFile, folder, depth + 1);
  if (!out.is_object() || !out.contains("states") || !out["states"].is_object())
    bad("extends '" + baseName + "': the base has no states");
  // The changes apply in the order they are written. "states" before "later" delays the replaced
  // state, while the other way round the replacement overwrites the delayed one. A state given
  // here replaces the base's state of that name as a whole, and a new name is added.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "extends") continue;
    if (key == "sprites") renameSprites(out, it.value());
    else if (key == "later") delay(out, it.value());
    else if (key == "eventArgs") setEventArgs(out, it.value());
    else if (key == "states" && it.value().is_object())
      for (auto st = it.value().begin(); st != it.value().end(); ++st) out["states"][st.key()] = st.value();
    else out[key] = it.value();  // parameters, defaultState, transitions: replaced whole
  }
  return out;
}

}  // namespace

// Does not look at "extends"; a variant has to be merged first, as parseControllerText does. error
// is written only when the result is null. Library exceptions are caught as well, since JSON
// access can throw on its own.
ControllerPtr parseController(std::string_view name, const OJson& data, std::string& error) {
  try {
    return parse(name, data);
  } catch (const Bad& b) {
    error = b.what;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return nullptr;
}

// Without a folder, plain controllers still parse but one that extends another is refused, as
// there is nowhere to look for its base.
ControllerPtr parseControllerText(std::string_view name, std::string_view text, std::string& error,
                                  const std::filesystem::path* folder) {
  OJson j = OJson::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  try {
    j = resolveVariant(j, folder, 0);
  } catch (const Bad& b) {
    error = b.what;
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return nullptr;
  }
  return parseController(name, j, error);
}

// Parses the files without going through the library, so nothing is cached or logged. A folder
// that does not exist counts as having no problems, and sorting makes the report come out in the
// same order on each run.
void checkControllerFiles(const std::filesystem::path& dir, std::vector<std::string>& problems) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseControllerText(f.stem().string(), text.str(), error, &dir))
      problems.push_back(f.generic_string() + ": " + error);
  }
}

ControllerLibrary& ControllerLibrary::global() {
  static ControllerLibrary lib;
  return lib;
}

// The cached controllers came from the old folder, so they are forgotten. Animators that hold one
// keep it through their shared pointer.
void ControllerLibrary::setDirectory(std::string dir) {
  dir_ = std::move(dir);
  clear();
}

// Reads the file on the first request and answers from the cache after that.
ControllerPtr ControllerLibrary::get(std::string_view name) {
  for (const Entry& e : entries_)
    if (e.name == name) return e.controller;
  Entry e{std::string(name), nullptr};
  const std::string file = dir_ + "/" + e.name + ".json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::error("anim: cannot open controller '" + file + "'; its animators stay still");
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::filesystem::path folder(dir_);
    e.controller = parseControllerText(name, text.str(), error, &folder);
    if (!e.controller) log::error("anim: " + file + ": " + error + "; its animators stay still");
  }
  // A failure is stored too, as a null controller, so a missing file is logged once and not read
  // again until clear or add changes the entry.
  entries_.push_back(e);
  return e.controller;
}

// Makes the list of names and reads no controller yet. A call while an earlier list is unfinished
// changes nothing. A folder that cannot be listed gives an empty list, and readSome then reports
// that it is done.
void ControllerLibrary::readInSlices() {
  if (listedNext_ < listed_.size()) return;  // already on it
  listed_.clear();
  listedNext_ = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") listed_.push_back(it->path().stem().string());
  std::sort(listed_.begin(), listed_.end());
}

// Returns true when nothing is left to read. The clock is checked after a file, so a call with
// files left reads at least one even on a budget of 0, and may overrun by the time the last one
// takes.
bool ControllerLibrary::readSome(double budgetSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(budgetSeconds);
  const auto skipRead = [this] {  // the ones asked for before their turn
    while (listedNext_ < listed_.size() && std::any_of(entries_.begin(), entries_.end(),
                                                       [&](const Entry& e) { return e.name == listed_[listedNext_]; }))
      ++listedNext_;
  };
  for (skipRead(); listedNext_ < listed_.size(); skipRead()) {
    (void)get(listed_[listedNext_++]);
    if (std::chrono::steady_clock::now() - start >= budget) {
      // If the remaining names were already loaded through get, this moves past them, so the call
      // can report the end now and not one call later.
      skipRead();
      break;
    }
  }
  return listedNext_ >= listed_.size();
}

// The budget of an hour per call amounts to no limit, and the loop covers the case where even that
// runs out.
void ControllerLibrary::readAll() {
  readInSlices();
  while (!readSome(3600)) {
  }
}

// Replaces an entry of the same name, also when the text is bad: the name then holds null.
// Animators that have already loaded the old controller go on using it. A base named by "extends"
// is read from the folder, not from entries added here.
bool ControllerLibrary::add(std::string_view name, std::string_view jsonText) {
  std::string error;
  const std::filesystem::path folder(dir_);
  ControllerPtr c = parseControllerText(name, jsonText, error, &folder);
  if (!c) log::error("anim: controller '" + std::string(name) + "': " + error);
  for (Entry& e : entries_)
    if (e.name == name) {
      e.controller = c;
      return c != nullptr;
    }
  entries_.push_back({std::string(name), c});
  return c != nullptr;
}

// The reading list goes as well, so a readSome straight after this returns true until readInSlices
// is called again.
void ControllerLibrary::clear() {
  entries_.clear();
  listed_.clear();
  listedNext_ = 0;
}

}  // namespace wd::anim
