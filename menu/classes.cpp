#include "menu/classes.hpp"

#include "menu/ctrl_army.hpp"
#include "menu/ctrl_quest_state.hpp"
#include "menu/temp_menu.hpp"

namespace wd {

void registerMenuClasses() { registerClasses<TempMenu, CtrlArmy, CtrlQuestState>(); }

}  // namespace wd
