#pragma once
// The engine's built-in console commands, in groups (one file each), and the few helpers the
// groups share. Private to the console library: game modules use console.hpp.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/console/console.hpp"

namespace wd {
class Component;
struct FieldEntry;
}  // namespace wd

namespace wd::console::builtin {

void addSessionCommands(CommandRegistry& r);  // help, load, scene, trace, log, quit
void addTimeCommands(CommandRegistry& r);     // step, wait, waitfor
void addInputCommands(CommandRegistry& r);    // tap, tapxy, back
void addInspectCommands(CommandRegistry& r);  // screenshot, ls, tree, which, find, info, active, text
void addFieldCommands(CommandRegistry& r);    // get, set, expect, call

// A usage failure unless the command has min..max arguments.
Reply needArgs(const CommandLine& cl, size_t min, size_t max, const char* usage);
// The whole word as a finite number / a 32-bit integer.
std::optional<double> number(const std::string& s);
std::optional<int> integer(const std::string& s);
// A JSON value; a bare word is taken as a string.
std::optional<nlohmann::json> parseJsonArg(const std::string& text, std::string& error);
nlohmann::json pathOrNull(const GameObject* o);

// "<object path> <Component> <field>" resolved to the object and, unless the pseudo class
// "GameObject" names the object's own fields, the component and its field entry.
struct FieldTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;  // null: the object's own fields
  const FieldEntry* field = nullptr;
  std::string fieldName;
};
std::optional<FieldTarget> fieldTarget(World& world, const std::string& path, const FieldAddress& a,
                                       std::string& error);
std::optional<nlohmann::json> readField(const FieldTarget& t, std::string& error);

}  // namespace wd::console::builtin
