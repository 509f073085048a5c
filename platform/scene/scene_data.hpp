#pragma once
// Scene and template files parsed once into object descriptions with their classes and
// fields already looked up, so building a copy never reads text or searches the registry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.hpp"
#include "platform/engine/reflect.hpp"

namespace wd::scene {

struct FieldDesc {
  const FieldEntry* entry = nullptr;
  nlohmann::json value;
};

struct ComponentDesc {
  const ClassInfo* cls = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldDesc> fields;
};

struct ObjectDesc {
  std::optional<std::string> name;  // required unless the object is a template copy
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<Vec2> pos;
  std::optional<float> rot;
  std::optional<Vec2> scale;
  bool survives = false;
  std::string templateName;  // empty: a plain object
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string dataPath;  // "Canvas/Panel/Retry" inside its file, for messages
};

struct FileDesc {
  std::string label;  // the file as messages name it: "assets/scenes/Demo.json"
  bool isTemplate = false;
  std::vector<ObjectDesc> roots;    // a template file has exactly one
  std::vector<std::string> errors;  // parse errors, each a complete message line
};

// Formats a message the way every loader error reads:
// "<file>: object 'A/B', component Button, field 'onClick': <what>".
[[nodiscard]] std::string describeError(std::string_view label, std::string_view objectPath, std::string_view className,
                                        std::string_view field, std::string_view what);

// Parses a scene file ({"objects": [...]}) or a template file (one object). Every
// structural problem found is recorded in `errors`; the parts that parsed are kept.
[[nodiscard]] FileDesc parseSceneText(std::string_view text, std::string label);
[[nodiscard]] FileDesc parseTemplateText(std::string_view text, std::string label);

}  // namespace wd::scene
