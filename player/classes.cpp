#include "player/classes.hpp"

#include "platform/console/console.hpp"
#include "player/autoplay.hpp"
#include "player/ctrl_item_skill.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

void registerPlayerClasses() {
  registerClasses<CtrlPersonaje, CtrlItemSkill, AutoPlay>();
  // The console's `autoplay` command comes with the classes it drives.
  addAutoplayCommand(CommandRegistry::global());
}

}  // namespace wd
