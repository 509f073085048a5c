/*
 * Adds three console commands to a registry, each with a lambda that checks its own argument count
 * and answers with a success or failure Reply. post sends on the notification bus of the context's
 * world. state and setstate work on the one EstadoJuego found through its static pointer and fail
 * while that pointer is null. Both reach its values through the class's field entries, so a field
 * added to that table needs no change here.
 */
#include "game/game_commands.hpp"

#include <map>

#include "core/bus/notification_center.hpp"
#include "core/save/save_writer.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {

// JSON is tried first, so 12 becomes a number and true a boolean. Text that does not parse but
// holds none of the listed JSON characters is taken as a plain string, so hello needs no quotes.
// Empty text and broken JSON such as [1,2 give nullopt.
std::optional<nlohmann::json> valueOf(const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    if (!text.empty() && text.find_first_of("{}[]\",:") == std::string::npos) return nlohmann::json(text);
    return std::nullopt;
  }
}

}  // namespace

void addGameCommands(CommandRegistry& r) {
  r.add({"post", "post <notification> [int]", "Posts a notification on the message bus (optionally with an int).",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() < 1 || cl.size() > 2) return Reply::failure("usage: post <notification> [int]");
           NotificationCenter* bus = NotificationCenter::DefaultCenter(ctx.world);
           const auto* obs = bus->observers(cl[0]);
           // Counted before the post, so observers that the handlers add or remove do not alter
           // the answer.
           size_t listeners = 0;
           if (obs)
             for (auto& o : *obs) listeners += o.alive() ? 1 : 0;
           if (cl.size() == 2) {
             int v = 0;
             try {
               size_t used = 0;
               v = std::stoi(cl[1], &used);
               // stoi stops at the first non-digit and would take 12abc as 12, so the used length
               // must cover the whole word. All failures land in the catch, before anything is
               // posted.
               if (used != cl[1].size()) throw std::invalid_argument("int");
             } catch (...) {
               return Reply::failure("post: the data must be an integer");
             }
             bus->PostNotification(nullptr, cl[0], std::any(v));
           } else {
             bus->PostNotification(nullptr, cl[0]);
           }
           return Reply::success({{"observers", listeners}});
         }});

  r.add({"state", "state", "The game state store's values (EstadoJuego) as one JSON object.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (cl.size() != 0) return Reply::failure("usage: state");
           EstadoJuego* e = EstadoJuego::estadoJuego;
           if (!e) return Reply::failure("no game state store in this scene");
           nlohmann::json j = nlohmann::json::object();
           for (const FieldEntry& f : e->classInfo().fields) j[f.name] = f.get(*e);
           return Reply::success(j);
         }});

  r.add({"setstate", "setstate <field> <value>",
         "Sets a value of the game state store (coins: coinsState) and saves it at once.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() < 2) return Reply::failure("usage: setstate <field> <value>");
           EstadoJuego* e = EstadoJuego::estadoJuego;
           if (!e) return Reply::failure("no game state store in this scene");
           static const std::map<std::string, std::string, std::less<>> aliases = {
               {"coins", "coinsState"}, {"lives", "livesState"}, {"wave", "waveReached"}, {"boss", "bossActual"}};
           std::string name = cl[0];
           if (auto it = aliases.find(name); it != aliases.end()) name = it->second;
           const FieldEntry* f = e->classInfo().findField(name);
           if (!f) return Reply::failure("EstadoJuego has no field '" + cl[0] + "'");
           auto v = valueOf(cl.rest(1));
           if (!v) return Reply::failure("not a JSON value: " + cl.rest(1));
           FieldContext fc{&ctx.world, nullptr, {}};
           if (!f->set(*e, *v, fc))
             return Reply::failure(name + ": " + (fc.error.empty() ? "invalid value" : fc.error));
           // "at once": the answer says whether the file is on disk
           if (!(e->save() && save::waitForSaves()))
             return Reply::failure(name + " is set in memory, but " + e->rutaArchivo +
                                   " could not be written (the log says why)");
           // Read back from the field, so the answer shows what the setter stored. The key is the
           // full field name: coins is answered as coinsState.
           return Reply::success({{name, f->get(*e)}});
         }});
}

}  // namespace wd
