#include "player/classes.hpp"

#include "player/ctrl_item_skill.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd {

void registerPlayerClasses() { registerClasses<CtrlPersonaje, CtrlItemSkill>(); }

}  // namespace wd
