// Reading, writing, checking and calling what the scene's objects hold: get, set, expect, call.
#include "platform/console/builtin_commands.hpp"

#include <cmath>

#include "platform/engine/world.hpp"

namespace wd::console::builtin {
namespace {

// The object itself answers a few fields of its own through the pseudo class "GameObject".
std::optional<nlohmann::json> objectField(const GameObject& o, const std::string& f) {
  if (f == "name") return o.name();
  if (f == "tag") return o.tag();
  // Reads the state in the hierarchy, while setObjectField hands `active` to setActive just like
  // `activeSelf`. The value that `set` reads back for `active` therefore need not be the one
  // written.
  if (f == "active") return o.activeInHierarchy();
  if (f == "activeSelf") return o.activeSelf();
  // Vectors leave as [x, y], the shape setObjectField takes, so what `get` prints can be given
  // back to `set`.
  if (f == "pos") return nlohmann::json::array({o.position().x, o.position().y});
  if (f == "localPos") return nlohmann::json::array({o.localPosition().x, o.localPosition().y});
  if (f == "rot") return o.rotation();
  if (f == "scale") return nlohmann::json::array({o.localScale().x, o.localScale().y});
  if (f == "childCount") return o.childCount();
  // No value means the name is unknown; readField words the error.
  return std::nullopt;
}

// Each branch checks the JSON type before it calls the setter, so a refused value leaves the
// object as it was. `name` and `childCount` can be read but not set.
bool setObjectField(GameObject& o, const std::string& f, const nlohmann::json& v, std::string& error) {
  auto vec = [&](Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  Vec2 p;
  if (f == "activeSelf" || f == "active") {
    // The comma expression stores the message and yields false, so one statement both explains and
    // refuses.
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

// The words "<object path> <Component> <field>" that get, set and expect start with, resolved.
// `valueFollows`: set and expect need at least one more word after them.
struct AddressedField {
  // Kept beside the target because `address.next` tells set and expect where the value starts, and
  // the names go into their messages.
  console::FieldAddress address;
  FieldTarget target;
};
std::optional<AddressedField> addressedField(World& world, const CommandLine& cl, bool valueFollows, const char* usage,
                                             std::string& error) {
  // Two words are the least that can work: the path and a dotted `Component.field`. When the field
  // of the two-word form is missing, fieldWords reports it.
  if (cl.size() < 2) {
    error = usage;
    return std::nullopt;
  }
  auto address = console::fieldWords(cl, 1, error);
  if (!address) return std::nullopt;
  // `get P UiText text` has 3 arguments and next = 3, so nothing is left over, as get requires.
  // `set P UiText text Hola` has 4, so a value follows at index 3.
  if (valueFollows ? address->next >= cl.size() : address->next != cl.size()) {
    error = usage;
    return std::nullopt;
  }
  auto target = fieldTarget(world, cl[0], *address, error);
  if (!target) return std::nullopt;
  return AddressedField{std::move(*address), std::move(*target)};
}

// Sets a field and reads it back, as `set` and `setstate` answer.
Reply setField(ConsoleContext& ctx, const FieldTarget& t, const std::string& text, const std::string& label) {
  std::string err;
  // Parsed before anything is touched, so malformed JSON changes nothing.
  auto v = parseJsonArg(text, err);
  if (!v) return Reply::failure(err);
  if (!t.component) {
    if (!setObjectField(*t.object, t.fieldName, *v, err)) return Reply::failure(err);
  } else {
    // The setter reports its reason through fc.error. It may refuse without one, hence the general
    // wording below.
    FieldContext fc{&ctx.world, nullptr, {}};
    if (!t.field->set(*t.component, *v, fc))
      return Reply::failure(label + ": " + (fc.error.empty() ? "invalid value" : fc.error));
  }
  // The answer is what the field holds now, not the text that was sent. If it cannot be read back,
  // the write has still happened, so the reply stays a success without a value.
  auto now = readField(t, err);
  return now ? Reply::success(*now) : Reply::success();
}

}  // namespace

// Resolves from the outside in (object, class, component, field) and stops at the first step that
// fails, so the error names exactly the part of the address that is wrong.
std::optional<FieldTarget> fieldTarget(World& world, const std::string& path, const console::FieldAddress& a,
                                       std::string& error) {
  FieldTarget t;
  t.object = objectAt(world, path, error);
  if (!t.object) return std::nullopt;
  t.fieldName = a.field;
  // Component and field stay null, which marks the object's own fields for readField and setField.
  // The field name is not checked here but when it is read or set.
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

// A target with a component has a non-null field as well, because fieldTarget returns none without
// it; a target built by hand must keep to that.
std::optional<nlohmann::json> readField(const FieldTarget& t, std::string& error) {
  if (!t.component) {
    auto v = objectField(*t.object, t.fieldName);
    if (!v) error = "GameObject has no field '" + t.fieldName + "'";
    return v;
  }
  return t.field->get(*t.component);
}

void addFieldCommands(CommandRegistry& r) {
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
           // rest() passes the raw text, so the spaces in `[10, 20]` and the quotes of `"Hola
           // mundo"` reach the JSON parser. Joining the split words would lose the quotes.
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
           // The tolerance matters for float fields: 0.1 stored as a float and widened to double
           // is about 0.1000000015, which an exact comparison with the typed 0.1 would reject.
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
           // A dot settles the form at once. Otherwise two words after the path are ambiguous, and
           // an integer as the second decides: `call P Show 3` runs Show with 3 on every component
           // that has it, while `call P Panel Show` runs Show on Panel.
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
           // argAt is where the optional integer would stand, so at most one word may follow the
           // operation: `call P Panel.Show 1 2` has 4 arguments and argAt 2, and 4 > 3 is refused.
           // The second test catches `Panel.` with nothing after the dot.
           if (cl.size() > argAt + 1 || op.empty()) return Reply::failure(usage);
           std::optional<int> arg;
           if (cl.size() == argAt + 1) {
             arg = integer(cl[argAt]);
             if (!arg) return Reply::failure("call: the argument must be an integer");
           }
           const Name name(op);
           const ClassInfo* info = nullptr;
           if (!cls.empty()) {
             // With a class named, each missing piece gets its own message here; without one, the
             // empty target list below is the only sign that nothing matched.
             info = ClassRegistry::global().find(cls);
             if (!info) return Reply::failure("no component class '" + cls + "'");
             if (!o->getComponent(*info)) return Reply::failure("'" + cl[0] + "' has no " + cls);
             if (!info->findOp(name)) return Reply::failure(cls + " has no operation '" + op + "'");
           }
           // Copy first: the call may add or remove components.
           std::vector<Ref<Component>> targets;
           // The class must be the very one named, compared by address, so a component of a
           // derived class is not picked up through its base.
           for (auto& c : o->components())
             if ((!info || &c->classInfo() == info) && c->classInfo().findOp(name)) targets.emplace_back(c.get());
           if (targets.empty()) return Reply::failure("no component of '" + cl[0] + "' has '" + op + "'");
           // Counts the calls that were accepted, and this count is the command's answer. A
           // reference that has become null by its turn is skipped.
           int n = 0;
           for (auto& t : targets)
             if (Component* c = t.get()) n += (arg ? c->call(name, *arg) : c->call(name)) ? 1 : 0;
           // Every one refused it (an operation that takes only a notification's record): the log says why.
           if (n == 0) return Reply::failure("'" + op + "' cannot be called from the console (see the log)");
           return Reply::success(n);
         }});
}

}  // namespace wd::console::builtin
