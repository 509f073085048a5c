// Commands that press what a player presses: tap, tapxy, back.
#include "platform/console/builtin_commands.hpp"

#include <cmath>

#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"

namespace wd::console::builtin {
namespace {

// The button a tap on the object means: its own or the nearest one above it inside its
// canvas, switched on or not (an inactive button is still the one the player aims at).
Button* buttonAbove(GameObject& o) {
  // The button test comes before the canvas test, so a button on the canvas object itself still
  // counts. The climb ends at the first canvas met, and a button above that canvas yields null.
  for (GameObject* g = &o; g; g = g->parent()) {
    if (auto* b = g->getComponent<Button>()) return b;
    if (g->getComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

void addInputCommands(CommandRegistry& r) {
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
           // A switched-off target is a valid answer, not an error: the reply succeeds with a null
           // "clicked". Failures are kept for a bad path, a missing button or an object without
           // area.
           if (!o->activeInHierarchy() || !b->isActiveAndEnabled())
             return Reply::success({{"clicked", nullptr}, {"why", "inactive"}});
           // The point comes from the named object, not from the button found above it. Naming a
           // label inside a wide button therefore taps the label's centre, which may be far from
           // the button's.
           auto rect = screenRectOf(*o, ctx.host.sprites);
           if (!rect || rect->width <= 0 || rect->height <= 0)
             return Reply::failure("'" + cl[0] + "' has no area on the screen");
           const Vec2 at = rect->centre();
           // The target is looked up before the tap, since the tap itself may change what lies at
           // that point.
           GameObject* top = topTargetAt(ctx.world, at);
           Button* taken = top ? buttonFor(*top) : nullptr;
           const bool clicked = tapAt(ctx.world, at);
           nlohmann::json v = {{"clicked", clicked && taken ? pathOrNull(&taken->gameObject()) : nullptr},
                               {"at", {std::lround(at.x), std::lround(at.y)}}};
           // A tap can succeed and still need a reason: if another button took it, "clicked" names
           // that one and "why" names the cover. "not interactable" is left for the case where the
           // right button was on top but the tap did not click.
           if (!clicked || taken != b) {
             if (!top) v["why"] = "nothing catches taps there (a button needs an image or a size)";
             else if (taken != b) v["why"] = "covered by " + objectPath(top);
             else v["why"] = "not interactable";
           }
           return Reply::success(v);
         }});

  r.add({"tapxy", "tapxy <x> <y>", "Taps a screen point (reference pixels 1920 x 1080, origin top-left, y down).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 2, 2, "tapxy <x> <y>"); !u.ok) return u;
           auto x = number(cl[0]), y = number(cl[1]);
           if (!x || !y) return Reply::failure("tapxy: expected two numbers");
           const Vec2 at{static_cast<float>(*x), static_cast<float>(*y)};
           GameObject* top = topTargetAt(ctx.world, at);
           Button* b = top ? buttonFor(*top) : nullptr;
           const bool clicked = tapAt(ctx.world, at);
           // Hitting nothing is also a success. "top" may name an object while "clicked" is null,
           // when that object leads to no button or the tap did not click.
           return Reply::success(
               {{"clicked", clicked && b ? pathOrNull(&b->gameObject()) : nullptr}, {"top", pathOrNull(top)}});
         }});

  r.add({"back", "back", "Presses the back button (Esc).", [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 0, 0, "back"); !u.ok) return u;
           if (!ctx.host.back) return Reply::failure("no back button here");
           ctx.host.back();
           return Reply::success();
         }});
}

}  // namespace wd::console::builtin
