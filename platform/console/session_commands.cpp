// Commands about the run itself: help, load, scene, trace, log, quit.
#include "platform/console/builtin_commands.hpp"

#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd::console::builtin {

// Registers the commands that steer the run. Handlers that need frames or an end to the run do not
// act themselves: they set fields of the Reply for the caller to carry out. `help` holds the
// registry by reference, so the registry must outlive the commands in it. Trace settings live in
// the console session, whereas the log threshold is shared by the whole process.
void addSessionCommands(CommandRegistry& r) {
  r.add({"help", "help [command]", "Lists the commands, or explains one.",
         [&r](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (cl.size() >= 1) {
             const Command* c = r.find(cl[0]);
             if (!c) return Reply::failure("unknown command '" + cl[0] + "'");
             return Reply::success({{"usage", c->usage}, {"help", c->help}});
           }
           // The names are read when the command runs, so commands registered after this one are
           // listed too.
           return Reply::success(r.names());
         }});

  r.add({"load", "load <Scene>", "Loads a scene and runs one frame, so its objects have started.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (auto u = needArgs(cl, 1, 1, "load <Scene>"); !u.ok) return u;
           // The host's scene check is optional. With it, an unknown name is told apart from a
           // scene that failed to build; without it, both end in the failure below.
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

  r.add({"trace", "trace on [NAME...]|off",
         "From now on prints every notification posted, when it is posted: {\"post\":NAME,\"sender\":CLASS}; "
         "given names, only those, each with the sender's object path (\"object\").",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           // The size test must come first, as it guards cl[0]. "trace on A B" passes, "trace off
           // A" is refused.
           if (cl.size() < 1 || (cl[0] != "on" && cl[0] != "off") || (cl[0] == "off" && cl.size() != 1))
             return Reply::failure("usage: trace on [NAME...]|off");
           if (!ctx.session) return Reply::failure("trace needs a console session");
           std::vector<std::string> only;
           // Starts at 1 to skip "on". A bare "trace on" leaves the list empty, which means no
           // filter.
           for (size_t i = 1; i < cl.size(); ++i) only.emplace_back(cl[i]);
           ctx.session->setTrace(cl[0] == "on", std::move(only));
           return Reply::success(ctx.session->tracing());
         }});

  r.add({"log", "log on|off", "Shows or hides the diagnostic log (standard error).",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           // Static, so the level survives from one call to the next. An "on" with no earlier
           // "off" sets info.
           static log::Level shown = log::Level::info;
           if (auto u = needArgs(cl, 1, 1, "log on|off"); !u.ok) return u;
           if (cl[0] == "on") {
             log::setThreshold(shown);
           } else if (cl[0] == "off") {
             // Without this test a second "off" would save off as the level to restore, and a
             // later "on" would leave the log silent.
             if (log::threshold() != log::Level::off) shown = log::threshold();
             log::setThreshold(log::Level::off);
           } else {
             return Reply::failure("usage: log on|off");
           }
           return Reply::success(cl[0] == "on");
         }});

  r.add({"quit", "quit", "Ends the run (exit code 1 if any command answered ok:false).",
         [](ConsoleContext&, const CommandLine&) -> Reply {
           Reply rep = Reply::success();
           rep.quit = true;
           return rep;
         }});
}

}  // namespace wd::console::builtin
