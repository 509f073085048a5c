// Each game folder registers its own classes with one function (battle/classes.hpp ...).
// To add a folder: include its classes.hpp, call its function below (one line), and link
// its library in game/CMakeLists.txt.
#include "game/game_classes.hpp"

#include "battle/classes.hpp"
#include "bosses/classes.hpp"
#include "core/state/aviso_guardado.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "core/state/sound_manager.hpp"
#include "enemies/classes.hpp"
#include "game/demo_counter.hpp"
#include "menu/classes.hpp"
#include "platform/ads/classes.hpp"
#include "player/classes.hpp"
#include "sounds/sounds.hpp"
#include "spawn/classes.hpp"

namespace wd {

void registerGameClasses() {
  registerClasses<DemoCounter>();
  // The core stores and the sound manager (the core folder has no registration function).
  registerClasses<EstadoJuego, EstadoQuest, SoundManager, AvisoGuardado>();
  registerAdsClasses();
  registerBattleClasses();
  registerSpawnClasses();
  registerEnemiesClasses();
  registerBossesClasses();
  registerPlayerClasses();
  registerMenuClasses();
  // The game's sounds and music, for the clip bank (and the data check) to know by name.
  sounds::install();
}

}  // namespace wd
