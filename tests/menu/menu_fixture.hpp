#pragma once
// A world with the two stores on a scratch data folder, and helpers to build panels by hand
// and wire their fields by the names scene data uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/save/game_record.hpp"
#include "core/save/quest_record.hpp"
#include "core/save/record_store.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd::test {

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratchFolder("wd-menu");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, spanishDevice});
    world = std::make_unique<World>();
    GameObject& stores = world->createObject("Estado");
    stores.addComponent<EstadoJuego>();
    stores.addComponent<EstadoQuest>();
    world->step(kFrame);
    canvas = &world->createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  void TearDown() override {
    if (world) world->shutdown();  // the singletons let go of their statics
    world.reset();
    state::overrideDevice(std::nullopt);
    std::filesystem::remove_all(dir);
  }

  static constexpr float kFrame = 1.f / 60;

  EstadoJuego& juego() { return *EstadoJuego::estadoJuego; }
  EstadoQuest& quest() { return *EstadoQuest::estadoQuest; }
  save::GameRecord savedGame() { return save::loadRecord<save::GameRecord>(dir / "datos.dat").record; }
  save::QuestRecord savedQuest() { return save::loadRecord<save::QuestRecord>(dir / "quest.dat").record; }

  // Steps whole frames until `seconds` of game time have passed.
  void run(double seconds) {
    const double end = world->time() + seconds - 1e-9;
    while (world->time() < end) world->step(kFrame);
  }

  GameObject& object(const std::string& name, GameObject* parent, bool active = true) {
    GameObject& o = world->createObject(name, parent);
    o.setActive(active);
    return o;
  }
  UiText& label(const std::string& name, GameObject* parent) { return object(name, parent).addComponent<UiText>(); }

  // Sets a reflected field as scene data would, from a JSON value (object paths for references).
  static void setField(Component& c, const std::string& field, const Json& value) {
    const FieldEntry* f = c.classInfo().findField(field);
    ASSERT_NE(f, nullptr) << c.classInfo().name << " has no field " << field;
    FieldContext ctx{&c.world(), nullptr, {}};
    ASSERT_TRUE(f->set(c, value, ctx)) << field << ": " << ctx.error;
  }
  static Json getField(const Component& c, const std::string& field) {
    const FieldEntry* f = c.classInfo().findField(field);
    EXPECT_NE(f, nullptr) << c.classInfo().name << " has no field " << field;
    return f ? f->get(c) : Json();
  }

  bool spanishDevice = true;
  std::filesystem::path dir;
  std::unique_ptr<World> world;
  GameObject* canvas = nullptr;
};

}  // namespace wd::test
