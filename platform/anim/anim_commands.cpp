/*
 * Registers the console commands that inspect and drive an object's animator. The handlers check
 * their argument count, find the animator through animatorAt and turn its message into a failed
 * reply; apart from animbool they answer a success with describe. None of them moves time on: that
 * is left to the animator's own frame step.
 */
#include "platform/anim/anim_commands.hpp"

#include <cmath>
#include <string>

#include "platform/anim/animator.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {

// Gives null when the object, its Animator or a usable controller is missing, with the reason in
// err for the caller to return. valid() loads the controller on demand, so a command also works
// before the object's first frame.
Animator* animatorAt(ConsoleContext& ctx, const std::string& path, std::string& err) {
  GameObject* o = console::objectAt(ctx.world, path, err);
  if (!o) return nullptr;
  Animator* a = o->getComponent<Animator>();
  if (!a) err = "'" + path + "' has no Animator";
  else if (!a->valid()) {
    a = nullptr;
    err = "the Animator on '" + path + "' has no usable controller";
  }
  return a;
}

// For example, a state time of 1.2339999 is reported as 1.234.
nlohmann::json describe(const Animator& a) {
  // Time to the millisecond: frame steps leave float dust behind.
  return {{"state", a.currentStateName()},
          {"time", std::round(a.stateTime() * 1000.0) / 1000.0},
          {"finished", a.stateFinished()},
          {"enabled", a.enabled()}};
}

}  // namespace

void addAnimCommands(CommandRegistry& r) {
  r.add({"anim", "anim <object path>", "The object's animator: its state, the time in it, whether it has finished.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() != 1) return Reply::failure("usage: anim <object path>");
           std::string err;
           Animator* a = animatorAt(ctx, cl[0], err);
           if (!a) return Reply::failure(err);
           return Reply::success(describe(*a));
         }});
  r.add({"animplay", "animplay <object path> <state>", "Restarts that state of the object's animator.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() != 2) return Reply::failure("usage: animplay <object path> <state>");
           std::string err;
           Animator* a = animatorAt(ctx, cl[0], err);
           if (!a) return Reply::failure(err);
           // play just logs an unknown state and returns, so without this test the command would
           // report success.
           if (!a->hasState(cl[1]))
             return Reply::failure("the animator on '" + cl[0] + "' has no state '" + cl[1] + "'");
           a->play(cl[1]);
           return Reply::success(describe(*a));
         }});
  r.add({"animbool", "animbool <object path> <parameter> true|false", "Sets a bool parameter of the object's animator.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           // The value must be one of the two exact words: 1 or True gets the usage line.
           if (cl.size() != 3 || (cl[2] != "true" && cl[2] != "false"))
             return Reply::failure("usage: animbool <object path> <parameter> true|false");
           std::string err;
           Animator* a = animatorAt(ctx, cl[0], err);
           if (!a) return Reply::failure(err);
           const bool value = cl[2] == "true";
           // This stores the value and no more. Transitions are tested in the animator's next
           // advance, so an expectanim straight after it still sees the old state.
           a->setBool(cl[1], value);
           if (a->getBool(cl[1]) != value)
             return Reply::failure("the animator on '" + cl[0] + "' has no parameter '" + cl[1] + "'");
           return Reply::success();
         }});
  r.add({"expectanim", "expectanim <object path> <state>",
         "Fails (and fails the script) unless the object's animator is in that state.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() != 2) return Reply::failure("usage: expectanim <object path> <state>");
           std::string err;
           Animator* a = animatorAt(ctx, cl[0], err);
           if (!a) return Reply::failure(err);
           // The comparison is with the state at this moment. A state just started by animplay
           // already counts, even though no frame has run since.
           if (a->currentStateName() != cl[1])
             return Reply::failure(cl[0] + " is in state '" + a->currentStateName() + "', expected '" + cl[1] + "'");
           return Reply::success(describe(*a));
         }});
}

}  // namespace wd
