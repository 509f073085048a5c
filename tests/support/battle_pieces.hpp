#pragma once
// The battle's scene pieces as the game loads them, for the tests of the pieces that meet in a
// battle: every class they use registered, the game's clips, and the character, the ten
// slots and the attack zones made from the game's templates.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "enemies/classes.hpp"
#include "platform/anim/controller.hpp"
#include "platform/engine/world.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/classes.hpp"
#include "spawn/classes.hpp"

namespace wd::test {

inline void registerBattlePieceClasses() {
  registerEngineClasses();
  registerSpawnClasses();
  registerEnemiesClasses();
  registerPlayerClasses();
  anim::ControllerLibrary::global().setDirectory(std::string(WD_SOURCE_DIR) + "/assets/anim");
  anim::ControllerLibrary::global().clear();
}

// The templates, in order, at their places in the battle scene; `source` must be the world's.
inline ::testing::AssertionResult addBattlePieces(World& world, JsonSceneSource& source,
                                                  std::initializer_list<const char*> templates = {
                                                      "player/personaje", "spawn/slots", "player/zonas"}) {
  world.setSceneSource(&source);
  for (const char* name : templates) {
    const Vec2 at = std::string(name) == "player/personaje" ? Vec2{2.75f, -5.f} : Vec2{0, 0};
    if (!world.instantiate(name, at)) return ::testing::AssertionFailure() << name << ": " << source.lastError();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace wd::test
