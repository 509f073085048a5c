/*
 * Registers the player's components so that scene data can name them, then adds the console's
 * autoplay command to the global registry. A component missing from the template list stays
 * unknown to scenes, however complete its own reflect() is.
 */
#include "player/classes.hpp"

#include "platform/console/console.hpp"
#include "player/auto_target.hpp"
#include "player/autoplay.hpp"
#include "player/ctrl_bird.hpp"
#include "player/ctrl_dinamita.hpp"
#include "player/ctrl_dozor.hpp"
#include "player/ctrl_item_skill.hpp"
#include "player/ctrl_nubes.hpp"
#include "player/ctrl_personaje.hpp"
#include "player/ctrl_tormenta.hpp"
#include "player/power_up_hud.hpp"

namespace wd {

void registerPlayerClasses() {
  registerClasses<CtrlPersonaje, CtrlItemSkill, CtrlBird, CtrlTormenta, CtrlNubes, CtrlDinamita, CtrlDozor, PowerUpHud,
                  AutoPlay, AutoTarget>();
  // The console's `autoplay` command comes with the classes it drives.
  addAutoplayCommand(CommandRegistry::global());
}

}  // namespace wd
