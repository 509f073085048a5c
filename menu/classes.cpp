#include "menu/classes.hpp"

#include "core/state/sound_manager.hpp"
#include "menu/bonus_lanza_latas.hpp"
#include "menu/ctrl_army.hpp"
#include "menu/ctrl_lata_bonus.hpp"
#include "menu/ctrl_quest_state.hpp"
#include "menu/menu_widgets.hpp"
#include "menu/temp_menu.hpp"
#include "menu/time_manager.hpp"
#include "menu/vuelo_lata.hpp"

namespace wd {

// The menu scene also brings the sound manager to life, so it is known wherever the menu is.
void registerMenuClasses() {
  registerClasses<TempMenu, TimeManager, CtrlArmy, CtrlQuestState, TextoIdioma, RecorteLista, DesplazaLista, BotonAtras,
                  PreguntaSalir, JefeElegido, MontonMonedas, PremioGanado, BonusLanzaLatas, CtrlLataBonus, ADestruir,
                  VueloLata, SoundManager>();
}

}  // namespace wd
