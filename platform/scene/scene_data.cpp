/*
 * Turns the JSON text of a scene or template into a tree of object and component descriptions,
 * without touching a world. The two functions at the end parse the text and pass the result to a
 * Parser, which walks the objects recursively and resolves class and field names in the class
 * registry, so classes must be registered first. Problems are collected in the file's error list
 * instead of thrown, and a description comes back even then, so callers have to look at that list.
 * Field values stay raw JSON here.
 */
#include "platform/scene/scene_data.hpp"

#include <cmath>
#include <map>

namespace wd::scene {

using Json = nlohmann::json;

// Any part but the label and the message may be empty: the first one present follows a colon,
// later ones a comma. Label "a.json", object "P/Q" and field "pos" give "a.json: object 'P/Q',
// field 'pos': ...".
std::string describeError(std::string_view label, std::string_view objectPath, std::string_view className,
                          std::string_view field, std::string_view what) {
  std::string m(label);
  if (!objectPath.empty()) m += ": object '" + std::string(objectPath) + "'";
  if (!className.empty()) m += (objectPath.empty() ? ": component " : ", component ") + std::string(className);
  if (!field.empty())
    m += ((objectPath.empty() && className.empty()) ? ": field '" : ", field '") + std::string(field) + "'";
  m += ": ";
  m += what;
  return m;
}

namespace {

// Holds only a reference to the file description, which must outlive it. Its methods record an
// error and carry on, so one pass can report several problems.
class Parser {
 public:
  explicit Parser(FileDesc& file) : file_(file) {}

  void error(std::string_view path, std::string_view cls, std::string_view field, std::string_view what) {
    file_.errors.push_back(describeError(file_.label, path, cls, field, what));
  }

  // Gives nullopt for anything but an array of exactly two finite numbers; the caller words the
  // error, as only it knows the key.
  static std::optional<Vec2> vec2(const Json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Vec2{static_cast<float>(x), static_cast<float>(y)};
  }

  // Names must stay addressable by object paths: no '/' and no index brackets.
  static bool validName(const std::string& n) { return !n.empty() && n.find_first_of("/[]") == std::string::npos; }

  // Calls object(), which comes back here for "children", adding one path segment per level. An
  // empty parentPath means scene roots, whose paths get no leading slash.
  std::vector<ObjectDesc> objectList(const Json& arr, const std::string& parentPath) {
    std::vector<ObjectDesc> out;
    std::map<std::string, int> count;
    auto shownName = [](const Json& j) -> std::string {
      if (j.is_object()) {
        if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
        if (auto it = j.find("template"); it != j.end() && it->is_string()) return it->get<std::string>();
      }
      return "?";
    };
    // Names are counted before any path is made, so that the first of several namesakes gets an
    // index too: Tree, Rock, Tree become "Tree[0]", "Rock", "Tree[1]". An entry without a name
    // counts under its template's name, or under "?".
    for (const Json& j : arr) ++count[shownName(j)];
    std::map<std::string, int> seen;
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string name = shownName(arr[i]);
      std::string part = name;
      int k = seen[name]++;
      if (count[name] > 1) {
        part += '[';
        part += std::to_string(k);
        part += ']';
      }
      std::string path = parentPath.empty() ? part : parentPath + "/" + part;
      if (!arr[i].is_object()) {
        // The entry has no name to show, so the message carries the parent's path and the
        // zero-based position in the array.
        error(parentPath.empty() ? "" : parentPath, "", "", "entry " + std::to_string(i) + " is not an object");
        continue;
      }
      if (auto o = object(arr[i], path)) out.push_back(std::move(*o));
    }
    return out;
  }

  // Returns a description even after errors, holding whatever keys were good; the error list is
  // what marks the file as bad.
  std::optional<ObjectDesc> object(const Json& j, const std::string& path) {
    ObjectDesc o;
    o.dataPath = path;
    // Remembered so that the missing-name check at the end stays quiet when this object or
    // anything below it already reported something: a bad "name" value gives one message, not two.
    const size_t errorsBefore = file_.errors.size();
    // nlohmann's json keeps keys sorted, so errors come in alphabetical key order, not file order.
    // No branch may rely on another key having been read.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      if (key == "name") {
        if (!v.is_string() || !validName(v.get<std::string>()))
          error(path, "", "name", "expected a non-empty name without '/', '[' or ']'");
        else o.name = v.get<std::string>();
      } else if (key == "tag") {
        if (!v.is_string()) error(path, "", "tag", "expected a string");
        else o.tag = v.get<std::string>();
      } else if (key == "active") {
        if (!v.is_boolean()) error(path, "", "active", "expected true or false");
        else o.active = v.get<bool>();
      } else if (key == "survives") {
        if (!v.is_boolean()) error(path, "", "survives", "expected true or false");
        else o.survives = v.get<bool>();
      } else if (key == "pos") {
        if (auto p = vec2(v)) o.pos = *p;
        else error(path, "", "pos", "expected [x, y]");
      } else if (key == "rot") {
        if (!v.is_number() || !std::isfinite(v.get<double>())) error(path, "", "rot", "expected degrees");
        else o.rot = v.get<float>();
      } else if (key == "scale") {
        // A single number scales both axes: 2 becomes (2, 2).
        if (v.is_number() && std::isfinite(v.get<double>())) o.scale = Vec2{v.get<float>(), v.get<float>()};
        else if (auto s = vec2(v)) o.scale = *s;
        else error(path, "", "scale", "expected [sx, sy] or a number");
      } else if (key == "template") {
        if (!v.is_string() || v.get<std::string>().empty()) error(path, "", "template", "expected a template name");
        else o.templateName = v.get<std::string>();
      } else if (key == "components") {
        if (!v.is_array()) error(path, "", "components", "expected an array");
        else
          for (const Json& c : v)
            if (auto desc = component(c, path)) o.components.push_back(std::move(*desc));
      } else if (key == "children") {
        if (!v.is_array()) error(path, "", "children", "expected an array");
        else o.children = objectList(v, path);
      } else {
        error(path, "", "", "unknown key '" + key + "'");
      }
    }
    if (!o.name && o.templateName.empty() && file_.errors.size() == errorsBefore)
      error(path, "", "", "an object needs a \"name\" (or a \"template\")");
    return o;
  }

  // Gives nullopt when the entry is unusable, and the caller then leaves that component out while
  // the rest of the object is kept.
  std::optional<ComponentDesc> component(const Json& j, const std::string& path) {
    if (!j.is_object()) {
      error(path, "", "", "a component entry must be an object");
      return std::nullopt;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
      error(path, "", "", "a component entry needs a \"type\"");
      return std::nullopt;
    }
    const std::string cls = type->get<std::string>();
    ComponentDesc c;
    c.cls = ClassRegistry::global().find(cls);
    if (!c.cls) {
      error(path, cls, "", "unknown component class");
      return std::nullopt;
    }
    if (!c.cls->make) {
      error(path, cls, "", "this class cannot be created from data");
      return std::nullopt;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      // "type" and "enabled" are taken before the field lookup, so a class field with either name
      // could not be set from data.
      if (key == "type") continue;
      if (key == "enabled") {
        if (!it.value().is_boolean()) {
          error(path, cls, "enabled", "expected true or false");
          ok = false;
        } else {
          c.enabled = it.value().get<bool>();
        }
        continue;
      }
      const FieldEntry* f = c.cls->findField(key);
      if (!f) {
        error(path, cls, key, "unknown field");
        ok = false;
        continue;
      }
      // Only the field's name is checked here. The raw value is stored with its entry and
      // converted when a build sets it, because references need the objects to exist.
      c.fields.push_back(FieldDesc{f, it.value()});
    }
    // Decided after the loop, so that every bad key of the entry is reported before it is dropped.
    if (!ok) return std::nullopt;
    return c;
  }

 private:
  FileDesc& file_;
};

bool parseJson(std::string_view text, FileDesc& file, Json& out) {
  try {
    // The true keeps exceptions on, which the catch below depends on.
    out = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::exception& e) {
    // nlohmann's message carries the line and column; drop its "[json.exception...] " prefix.
    std::string what = e.what();
    if (auto p = what.find("] "); what.starts_with("[json.exception") && p != std::string::npos)
      what = what.substr(p + 2);
    file.errors.push_back(file.label + ": bad JSON: " + what);
    return false;
  }
}

}  // namespace

FileDesc parseSceneText(std::string_view text, std::string label) {
  FileDesc file;
  file.label = std::move(label);
  Json j;
  if (!parseJson(text, file, j)) return file;
  Parser p(file);
  // The order of these tests matters: indexing a non-object by key throws, and indexing a missing
  // key would insert a null.
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    file.errors.push_back(file.label + ": a scene file is {\"objects\": [...]}");
    return file;
  }
  // A stray top-level key is an error, but the objects are still parsed so that their problems
  // show up too.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects") file.errors.push_back(file.label + ": unknown key '" + it.key() + "'");
  file.roots = p.objectList(j["objects"], "");
  return file;
}

FileDesc parseTemplateText(std::string_view text, std::string label) {
  FileDesc file;
  file.label = std::move(label);
  file.isTemplate = true;
  Json j;
  if (!parseJson(text, file, j)) return file;
  if (!j.is_object()) {
    file.errors.push_back(file.label + ": a template file is one object {\"name\": ..., ...}");
    return file;
  }
  Parser p(file);
  // Used only as the first segment of error paths: the name, else the copied template's name when
  // "name" is absent, else "?". A root with just "template": "fx/smoke" is shown as 'fx/smoke'.
  std::string rootName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?";
  if (j.contains("template") && !j.contains("name") && j["template"].is_string())
    rootName = j["template"].get<std::string>();
  if (auto o = p.object(j, rootName)) file.roots.push_back(std::move(*o));
  return file;
}

}  // namespace wd::scene
