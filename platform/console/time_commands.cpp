// Commands that run frames: step, wait, waitfor.
#include "platform/console/builtin_commands.hpp"

#include <memory>

#include "platform/engine/world.hpp"

namespace wd::console::builtin {

// Registers the commands that let game time pass. No handler runs a frame: each checks its
// arguments and returns a Reply whose frames, seconds, until and timeout fields tell the caller
// what to run. `waitfor` tests its condition once at once, then hands the same test over for the
// frames that follow.
void addTimeCommands(CommandRegistry& r) {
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
           // Zero is accepted and asks for no time; the top of the range is ten hours, or
           // 2,160,000 frames of 1/60 s.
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
           // At least one word must remain after the field, since the rest of the line is the JSON
           // value.
           if (address->next >= cl.size()) return Reply::failure(usage);
           auto want = parseJsonArg(cl.rest(address->next), err);
           if (!want) return Reply::failure(err);
           const std::string what = cl[1] + " " + address->component + " " + address->field;
           // Paths are looked up again every frame: the object may appear, move or die meanwhile.
           auto last = std::make_shared<std::string>("no such object or field");
           // The check outlives this handler, so it copies path, address and value. Only the world
           // is held by reference, and it must outlast the wait.
           auto check = [&world = ctx.world, path = cl[1], a = *address, value = *want,
                         last]() -> std::optional<Reply> {
             std::string e;
             auto t = fieldTarget(world, path, a, e);
             auto got = t ? readField(*t, e) : std::nullopt;
             // A failed read means "not yet", not failure, so a field that can never be read runs
             // to the timeout, which then shows the last error.
             if (!got) {
               *last = e;
               return std::nullopt;
             }
             *last = "it is " + console::dump(*got);
             if (!console::sameValue(*got, value)) return std::nullopt;
             return Reply::success(*got);
           };
           // A condition that already holds is answered without running a frame.
           if (auto now = check()) return *now;
           Reply rep = Reply::success();
           rep.seconds = *s;
           rep.until = check;
           // Shares `last` with the check, so the message ends with the latest reading, as in "Hud
           // Counter value did not become 3 within 5 s (it is 2)".
           rep.timeout = [what = what + " did not become " + console::dump(*want) + " within " + cl[0] + " s", last] {
             return what + " (" + *last + ")";
           };
           return rep;
         }});
}

}  // namespace wd::console::builtin
