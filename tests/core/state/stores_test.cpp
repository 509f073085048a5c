#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/save/record_store.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;

class StoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wd-stores-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, true});
  }
  void TearDown() override {
    world.reset();
    state::overrideDevice(std::nullopt);
    fs::remove_all(dir);
  }
  // A scene that carries both stores, as the menu does.
  void startScene() {
    if (!world) world = std::make_unique<World>();
    GameObject& o = world->createObject("Estado");
    o.addComponent<EstadoJuego>();
    o.addComponent<EstadoQuest>();
    world->step(1.f / 60);
  }
  save::GameRecord savedGame() { return save::loadRecord<save::GameRecord>(dir / "datos.dat").record; }
  save::QuestRecord savedQuest() { return save::loadRecord<save::QuestRecord>(dir / "quest.dat").record; }

  fs::path dir;
  std::unique_ptr<World> world;
};

TEST_F(StoresTest, FirstRunWritesBothFilesWithFirstRunValuesAndTheDeviceLanguage) {
  for (bool spanish : {true, false}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, spanish});
    world = std::make_unique<World>();
    startScene();
    ASSERT_TRUE(fs::exists(dir / "datos.dat"));
    ASSERT_TRUE(fs::exists(dir / "quest.dat"));
    save::GameRecord expected;
    expected.languageDetected = spanish ? 0 : 1;
    EXPECT_EQ(savedGame(), expected);
    EXPECT_EQ(savedQuest(), save::QuestRecord{});
    world.reset();
  }
}

TEST_F(StoresTest, LoadOverwritesTheStoredLanguageAndKeepsRunOnlyValues) {
  save::GameRecord english;
  english.languageDetected = 1;
  english.coinsState = 1234;
  ASSERT_TRUE(save::saveRecord(dir / "datos.dat", english));
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  EXPECT_EQ(e.languageDetected, 0);
  EXPECT_EQ(e.coinsState, 1234);
  EXPECT_EQ(savedGame().languageDetected, 0) << "the file is rewritten";
  e.VidasCheck = 4;
  e.SpecialCheckSelected = true;
  e.coinsState = 99;  // not saved: the reload brings back the file's value
  e.Cargar();
  EXPECT_EQ(e.VidasCheck, 4);
  EXPECT_TRUE(e.SpecialCheckSelected);
  EXPECT_EQ(e.coinsState, 1234);
}

TEST_F(StoresTest, EverySavedMemberSurvivesARoundTrip) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  e.bossActual = 3; e.puntuacionMaxima = 777; e.waveReached = 42; e.waveCheckPoint = 27; e.muteMusic = true;
  e.muteSfx = true; e.firstTimeShop = false; e.anyItem = true; e.coinsState = 65000; e.livesState = 4;
  e.birdState = 1; e.gatlingState = 2; e.shieldState = 3; e.tntState = 4; e.tormentaState = 5; e.dozorState = 1;
  e.bossMenu = true; e.bossMenuValue = 3; e.firstReward = false; e.fechaUltimoReward = "23/12/2026 10:00:00";
  e.primeraPartida = false; e.countDownRate = -1000;
  e.Guardar();
  EstadoJuego copy;  // a fresh component reads the file back
  copy.rutaArchivo = e.rutaArchivo;
  save::GameRecord r = savedGame();
  EXPECT_EQ(r.bossActual, 3); EXPECT_EQ(r.puntuacionMaxima, 777); EXPECT_EQ(r.waveReached, 42);
  EXPECT_EQ(r.waveCheckPoint, 27); EXPECT_TRUE(r.muteMusic); EXPECT_TRUE(r.muteSfx); EXPECT_FALSE(r.firstTimeShop);
  EXPECT_TRUE(r.anyItem); EXPECT_EQ(r.coinsState, 65000); EXPECT_EQ(r.livesState, 4); EXPECT_EQ(r.birdState, 1);
  EXPECT_EQ(r.gatlingState, 2); EXPECT_EQ(r.shieldState, 3); EXPECT_EQ(r.tntState, 4); EXPECT_EQ(r.tormentaState, 5);
  EXPECT_EQ(r.dozorState, 1); EXPECT_TRUE(r.bossMenu); EXPECT_EQ(r.bossMenuValue, 3); EXPECT_FALSE(r.firstReward);
  EXPECT_EQ(r.fechaUltimoReward, "23/12/2026 10:00:00"); EXPECT_FALSE(r.primeraPartida);
  EXPECT_EQ(r.countDownRate, -1000);

  EstadoQuest& q = *EstadoQuest::estadoQuest;
  q.currentQuestPoint1 = 17; q.currentQuestPoint2 = 18; q.quest2Completed = true; q.terceraVidaUnlock = true;
  q.dozorAyudas = 9; q.pistolerosEliminados = 300;
  q.Guardar();
  q.currentQuestPoint1 = 0; q.dozorAyudas = 0;
  q.Cargar();
  EXPECT_EQ(q.currentQuestPoint1, 17); EXPECT_EQ(q.currentQuestPoint2, 18); EXPECT_TRUE(q.quest2Completed);
  EXPECT_TRUE(q.terceraVidaUnlock); EXPECT_EQ(q.dozorAyudas, 9); EXPECT_EQ(q.pistolerosEliminados, 300);
}

TEST_F(StoresTest, RatingCountdownStopsAtZeroAndIgnoresTheAnsweredValue) {
  struct Case { int before; int after; bool active; };
  for (Case c : {Case{5, 4, false}, Case{1, 0, true}, Case{0, 0, true}, Case{-1000, -1000, false}}) {
    EstadoJuego e;
    e.countDownRate = c.before;
    e.checkCountDownRate();
    EXPECT_EQ(e.countDownRate, c.after) << c.before;
    EXPECT_EQ(e.rateActive, c.active) << c.before;
  }
}

TEST_F(StoresTest, ADamagedSaveIsMovedAsideNotOverwritten) {
  { std::ofstream(dir / "datos.dat", std::ios::binary) << "not a save file"; }
  startScene();
  EXPECT_TRUE(fs::exists(dir / "datos.dat.bad"));
  std::ifstream bad(dir / "datos.dat.bad");
  std::string text((std::istreambuf_iterator<char>(bad)), {});
  EXPECT_EQ(text, "not a save file");
  EXPECT_EQ(savedGame(), save::GameRecord{}) << "the game carries on as on a first run";
}

TEST_F(StoresTest, SecondStoreFromALaterSceneDestroysItselfAndKeepsTheFirst) {
  startScene();
  EstadoJuego* first = EstadoJuego::estadoJuego;
  first->coinsState = 500;
  GameObject& again = world->createObject("Estado");
  Ref<GameObject> againRef(again);
  again.addComponent<EstadoJuego>();
  world->step(1.f / 60);
  EXPECT_EQ(EstadoJuego::estadoJuego, first);
  EXPECT_EQ(first->coinsState, 500);
  EXPECT_FALSE(againRef.alive());
}

TEST_F(StoresTest, QuestResetWithoutAFileChangesNothing) {
  startScene();
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  fs::remove(dir / "quest.dat");
  q.casaMuertos = 12;
  q.Reset();
  EXPECT_EQ(q.casaMuertos, 12);
  EXPECT_FALSE(fs::exists(dir / "quest.dat"));
}

}  // namespace
}  // namespace wd
