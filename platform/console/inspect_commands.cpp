// Commands that look at the scene: screenshot, ls, tree, which, find, info, active, text.
#include "platform/console/builtin_commands.hpp"

#include <functional>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"

namespace wd::console::builtin {
namespace {

// Registers the commands that report on the scene as JSON, or as a picture written by the host. A
// command that takes an object path resolves it through objectAt and passes its error text back as
// the failure; the object found is then read within the same call. The handlers capture nothing,
// so world and host come from the context of each call, and none of them asks for frames to run.
// Objects waiting to be destroyed are left out of `ls` and `which`, including the child counts, so
// a listing does not offer an object that is about to go.
nlohmann::json componentNames(const GameObject& o) {
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : o.components()) comps.push_back(c->classInfo().name);
  return comps;
}

// One line of `ls`: enough to find the object again and see what it is.
nlohmann::json listEntry(const GameObject& o) {
  // Uses the same filter as `ls`, so the count equals the number of entries `ls` gives for this
  // object: three children with one waiting to be destroyed count as 2.
  size_t children = 0;
  for (const GameObject* c : o.children()) children += c->destroyPending() ? 0 : 1;
  return {{"name", o.name()},
          {"path", objectPath(&o)},
          {"active", o.activeInHierarchy()},
          {"activeSelf", o.activeSelf()},
          {"components", componentNames(o)},
          {"children", children}};
}

// Visits a parent before its children and siblings in their stored order, which gives `which` its
// scene order. An object waiting to be destroyed cuts off its whole subtree, even if its children
// are not marked themselves.
void walk(const GameObject& o, const std::function<void(const GameObject&)>& visit) {
  if (o.destroyPending()) return;
  visit(o);
  for (const GameObject* c : o.children()) walk(*c, visit);
}

}  // namespace

void addInspectCommands(CommandRegistry& r) {
  r.add({"screenshot", "screenshot <file.png>", "Writes the current picture as a PNG file.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "screenshot <file.png>"); !u.ok) return u;
           // The host may leave this callback unset, and calling an empty std::function would
           // throw.
           if (!ctx.host.screenshot) return Reply::failure("screenshots are not available");
           std::string err;
           // The host may fail without giving a reason; the fixed text keeps the reply from
           // carrying an empty error.
           if (!ctx.host.screenshot(cl[0], err)) return Reply::failure(err.empty() ? "screenshot failed" : err);
           return Reply::success(cl[0]);
         }});

  r.add({"ls", "ls [object path]",
         "The children of the object, or the scene's roots: name, path, active flags, components, child count.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 1, "ls [object path]"); !u.ok) return u;
           // Roots and children share one list type, so a pointer picks either without copying. It
           // points into the world and must not be kept beyond this call.
           const PooledVector<GameObject*>* list = &ctx.world.roots();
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

  r.add({"tree", "tree [object path]", "The hierarchy in one line: children in {}, (off) after an object switched off.",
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
           // The class is resolved first so that a mistyped name fails, while a known class that
           // no object carries gives an empty array.
           const ClassInfo* cls = ClassRegistry::global().find(cl[0]);
           if (!cls) return Reply::failure("no component class '" + cl[0] + "'");
           nlohmann::json out = nlohmann::json::array();
           // The walk does not look at the active flags, so switched-off objects are found too.
           // Each object is tested once and appears once, even with two components of the class.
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
           // A tag that matches nothing is not an error here: the reply is an empty array.
           for (const GameObject* o : ctx.world.findAllWithTag(cl[0])) out.push_back(objectPath(o));
           return Reply::success(out);
         }});

  r.add(
      {"info", "info <object path>", "The object's path, active flags, tag, position, components and screen rectangle.",
       [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
         if (auto u = needArgs(cl, 1, 1, "info <object path>"); !u.ok) return u;
         std::string err;
         GameObject* o = objectAt(ctx.world, cl[0], err);
         if (!o) return Reply::failure(err);
         nlohmann::json j = {
             {"path", objectPath(o)}, {"active", o->activeInHierarchy()},          {"activeSelf", o->activeSelf()},
             {"tag", o->tag()},       {"pos", {o->position().x, o->position().y}}, {"components", componentNames(*o)}};
         // "screen" is absent when the object has no rectangle, so readers must check for the key.
         // A rectangle of zero width or height is still reported here, though `tap` refuses it.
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
           // The object's own label wins; only without one are those below it searched, so the
           // path of a button can give the caption on its child. An empty label succeeds with an
           // empty string, while having no label at all fails.
           if (!t) {
             std::vector<UiText*> under;
             o->getComponentsInChildren(under, true);
             if (!under.empty()) t = under.front();
           }
           if (!t) return Reply::failure("'" + cl[0] + "' has no UiText");
           return Reply::success(t->text);
         }});
}

}  // namespace wd::console::builtin
