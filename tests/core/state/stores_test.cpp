/*
 * Checks the two stores against real files in a scratch folder: EstadoJuego keeps datos.dat and
 * EstadoQuest keeps quest.dat. A store loads its file in its first frame and puts itself in a
 * static field; Guardar() writes its values, Cargar() reads them again and Reset() goes back to
 * first-run values. The tests change a store's fields and then read the file on their own through
 * loadRecord, so memory and disk are compared separately. The device override, the save status and
 * the memory of failed saves outlive a world, so the fixture sets or clears them around each test.
 * The device must be set before the stores start, since it gives them their folder and language.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <climits>
#include <fstream>

#include "core/save/nrbf.hpp"
#include "core/save/record_store.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "platform/base/log.hpp"
#include "platform/base/save_status.hpp"
#include "platform/engine/world.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/no_file_handles.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;

class StoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::scratchFolder("wd-stores");
    fs::remove_all(dir);
    fs::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, true});
    save_status::resetForTests();
    save::forgetFailedSavesForTests();
  }
  void TearDown() override {
    save_status::resetForTests();
    save::forgetFailedSavesForTests();
    // The world ends while the override still stands and the folder still exists, so whatever the
    // stores do on the way out stays inside the scratch folder.
    endWorld();
    state::overrideDevice(std::nullopt);
    fs::remove_all(dir);
  }
  // The application's end: the singletons clear their static fields before the objects go.
  void endWorld() {
    if (world) world->shutdown();
    world.reset();
  }
  // A scene that carries both stores, as the menu does.
  void startScene() {
    // A world made earlier by the test is kept, so a test can prepare it first or add a second
    // scene's objects to it.
    if (!world) world = std::make_unique<World>();
    GameObject& o = world->createObject("Estado");
    o.addComponent<EstadoJuego>();
    o.addComponent<EstadoQuest>();
    // The stores load, and on a first run write, their files in this frame; files a test prepares
    // must be in place before it.
    world->step(1.f / 60);
  }
  // The load status is dropped here, so a test that cares why a file was refused calls loadRecord
  // itself.
  save::GameRecord savedGame() { return save::loadRecord<save::GameRecord>(dir / "datos.dat").record; }
  save::QuestRecord savedQuest() { return save::loadRecord<save::QuestRecord>(dir / "quest.dat").record; }

  fs::path dir;
  std::unique_ptr<World> world;
};

TEST_F(StoresTest, FirstRunWritesBothFilesWithFirstRunValuesAndTheDeviceLanguage) {
  for (bool spanish : {true, false}) {
    // Emptying the folder makes the second pass a first run again; otherwise it would load the
    // file written by the first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, spanish});
    world = std::make_unique<World>();
    startScene();
    ASSERT_TRUE(fs::exists(dir / "datos.dat"));
    ASSERT_TRUE(fs::exists(dir / "quest.dat"));
    save::GameRecord expected;
    // The stored language is 0 for Spanish and 1 for anything else.
    expected.languageDetected = spanish ? 0 : 1;
    EXPECT_EQ(savedGame(), expected);
    EXPECT_EQ(savedQuest(), save::QuestRecord{});
    endWorld();
  }
}

TEST_F(StoresTest, LoadOverwritesTheStoredLanguageAndKeepsRunOnlyValues) {
  save::GameRecord english;
  // The file says 1 while the fixture's device is Spanish, so the start has to turn it into 0 and
  // leave the coins alone.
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
  // The values stay within the limits applied at load, or they would come back changed: 4 lives,
  // for instance, is the most that a load accepts.
  e.bossActual = 3;
  e.puntuacionMaxima = 777;
  e.waveReached = 42;
  e.waveCheckPoint = 27;
  e.muteMusic = true;
  e.muteSfx = true;
  e.firstTimeShop = false;
  e.anyItem = true;
  e.coinsState = 65000;
  e.livesState = 4;
  e.birdState = 1;
  e.gatlingState = 2;
  e.shieldState = 3;
  e.tntState = 4;
  e.tormentaState = 5;
  e.dozorState = 1;
  e.bossMenu = true;
  e.bossMenuValue = 3;
  e.firstReward = false;
  e.fechaUltimoReward = "23/12/2026 10:00:00";
  e.primeraPartida = false;
  // This is the value that the countdown leaves untouched, so a negative number has to survive the
  // file as well.
  e.countDownRate = -1000;
  e.Guardar();
  save::GameRecord r = savedGame();
  EXPECT_EQ(r.bossActual, 3);
  EXPECT_EQ(r.puntuacionMaxima, 777);
  EXPECT_EQ(r.waveReached, 42);
  EXPECT_EQ(r.waveCheckPoint, 27);
  EXPECT_TRUE(r.muteMusic);
  EXPECT_TRUE(r.muteSfx);
  EXPECT_FALSE(r.firstTimeShop);
  EXPECT_TRUE(r.anyItem);
  EXPECT_EQ(r.coinsState, 65000);
  EXPECT_EQ(r.livesState, 4);
  EXPECT_EQ(r.birdState, 1);
  EXPECT_EQ(r.gatlingState, 2);
  EXPECT_EQ(r.shieldState, 3);
  EXPECT_EQ(r.tntState, 4);
  EXPECT_EQ(r.tormentaState, 5);
  EXPECT_EQ(r.dozorState, 1);
  EXPECT_TRUE(r.bossMenu);
  EXPECT_EQ(r.bossMenuValue, 3);
  EXPECT_FALSE(r.firstReward);
  EXPECT_EQ(r.fechaUltimoReward, "23/12/2026 10:00:00");
  EXPECT_FALSE(r.primeraPartida);
  EXPECT_EQ(r.countDownRate, -1000);

  EstadoQuest& q = *EstadoQuest::estadoQuest;
  q.currentQuestPoint1 = 17;
  q.currentQuestPoint2 = 18;
  q.quest2Completed = true;
  q.terceraVidaUnlock = true;
  q.dozorAyudas = 9;
  q.pistolerosEliminados = 300;
  q.Guardar();
  // The fields are changed after the save, so the checks below can pass only if Cargar() really
  // brings back the file's values.
  q.currentQuestPoint1 = 0;
  q.dozorAyudas = 0;
  q.Cargar();
  EXPECT_EQ(q.currentQuestPoint1, 17);
  EXPECT_EQ(q.currentQuestPoint2, 18);
  EXPECT_TRUE(q.quest2Completed);
  EXPECT_TRUE(q.terceraVidaUnlock);
  EXPECT_EQ(q.dozorAyudas, 9);
  EXPECT_EQ(q.pistolerosEliminados, 300);
}

TEST_F(StoresTest, RatingCountdownStopsAtZeroAndIgnoresTheAnsweredValue) {
  struct Case {
    int before;
    int after;
    bool active;
  };
  // Counting 1 down to 0 turns the prompt on, and 0 stays at 0 with the prompt still on. The value
  // -1000 is neither lowered nor taken for a finished countdown, although it is below zero.
  for (Case c : {Case{5, 4, false}, Case{1, 0, true}, Case{0, 0, true}, Case{-1000, -1000, false}}) {
    // A new store for each row, made without a world, so rateActive does not carry over from the
    // row before.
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
  // Comparing the text shows that the damaged file itself was moved, and that the .bad file is not
  // just an empty marker.
  EXPECT_EQ(text, "not a save file");
  EXPECT_EQ(savedGame(), save::GameRecord{}) << "the game carries on as on a first run";
}

// A transient error at the start (no file handles left here) must not cost the player their
// coins: the files stay as they are, nothing is written over them in this run, and once they
// can be read again their values come back and saving resumes.
TEST_F(StoresTest, SavesThatCannotBeReadAtStartAreKeptAndNeverOverwritten) {
  save::GameRecord rich;
  rich.coinsState = 5000;
  save::QuestRecord quest;
  quest.pistolerosEliminados = 77;
  ASSERT_TRUE(save::saveRecord(dir / "datos.dat", rich));
  ASSERT_TRUE(save::saveRecord(dir / "quest.dat", quest));
  world = std::make_unique<World>();
  // The objects are made here and not by startScene(), because the one frame in which the stores
  // load has to run without file handles.
  GameObject& o = world->createObject("Estado");
  o.addComponent<EstadoJuego>();
  o.addComponent<EstadoQuest>();
  test::withoutFileHandles([&] { world->step(1.f / 60); });
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  EXPECT_EQ(e.coinsState, 0) << "the values in memory are kept: the constructor's";
  // The store has not read its file yet, so none of the next three calls may reach the disk.
  // Reset() matters most, as it normally deletes the file.
  e.coinsState = 40;
  e.Guardar();
  q.Guardar();
  e.Reset();
  EXPECT_EQ(savedGame().coinsState, 5000);
  EXPECT_EQ(savedQuest().pistolerosEliminados, 77);
  EXPECT_FALSE(fs::exists(dir / "datos.dat.bad"));
  EXPECT_FALSE(fs::exists(dir / "quest.dat.bad"));
  e.Cargar();  // the battle's reload, once the error has passed
  // The file wins over the 40 in memory, because this run's values did not come from it. In the
  // next test the file was read once before the error, and there memory wins.
  EXPECT_EQ(e.coinsState, 5000);
  e.coinsState = 5100;
  e.Guardar();
  EXPECT_EQ(savedGame().coinsState, 5100) << "saving resumed";
}

// A reload that finds the file unreadable keeps this run's values; when it can read again, the
// values played since (newer than the file) are written back rather than dropped.
TEST_F(StoresTest, AnUnreadableReloadKeepsTheRunsValuesAndWritesThemOnceItCan) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  e.coinsState = 700;
  e.Guardar();
  // The file holds 700 and memory 900 when the reload fails. The failure changes neither; the next
  // Cargar() keeps the 900 and writes it, where an ordinary reload would have gone back to 700.
  e.coinsState = 900;
  test::withoutFileHandles([&] { e.Cargar(); });
  EXPECT_EQ(e.coinsState, 900);
  EXPECT_EQ(savedGame().coinsState, 700);
  e.Cargar();
  EXPECT_EQ(e.coinsState, 900);
  EXPECT_EQ(savedGame().coinsState, 900);
}

// The battle's reload finding a damaged file: moved aside, and the progress held in memory is
// what the new file gets, not first-run values.
TEST_F(StoresTest, ADamagedFileAtAReloadIsReplacedByTheValuesInMemory) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  e.coinsState = 350;
  e.waveReached = 12;
  e.Guardar();
  q.pistolerosEliminados = 9;
  q.Guardar();
  // Each stream is a temporary that closes at the end of its statement, so the damaged bytes are
  // on disk before the reloads below.
  for (const char* name : {"datos.dat", "quest.dat"}) std::ofstream(dir / name, std::ios::binary) << "torn";
  e.Cargar();
  q.Cargar();
  EXPECT_EQ(e.coinsState, 350);
  EXPECT_EQ(q.pistolerosEliminados, 9);
  EXPECT_EQ(savedGame().coinsState, 350);
  // The wave was not set again after the damage, so its return shows that the whole record is
  // written from memory, not just the coins.
  EXPECT_EQ(savedGame().waveReached, 12);
  EXPECT_EQ(savedQuest().pistolerosEliminados, 9);
  EXPECT_TRUE(fs::exists(dir / "datos.dat.bad"));
  EXPECT_TRUE(fs::exists(dir / "quest.dat.bad"));
}

TEST_F(StoresTest, ARewardDateTheReaderWouldRefuseIsClearedAndTheFileStillLoads) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  // The first date ends in a byte that is not valid UTF-8; the second is 2,097,152 characters
  // long. Either one, if written, would make the reader refuse the whole file and the coins with
  // it.
  for (const std::string& date : {std::string("24/12/2026\xFF"), std::string(2u << 20, '1')}) {
    e.coinsState = 1234;
    e.fechaUltimoReward = date;
    e.Guardar();
    // The date is cleared in memory too, so the store and the file agree after the save.
    EXPECT_EQ(e.fechaUltimoReward, "");
    const auto loaded = save::loadRecord<save::GameRecord>(dir / "datos.dat");
    ASSERT_EQ(loaded.status, save::LoadStatus::loaded) << loaded.error;
    EXPECT_EQ(loaded.record.coinsState, 1234);
    EXPECT_EQ(loaded.record.fechaUltimoReward, "");
  }
}

TEST_F(StoresTest, TamperedNumbersAreClampedWhenLoaded) {
  save::GameRecord game;
  // One value lies far below its range and two far above: the smallest integer becomes boss 1, 40
  // lives become 4, and the largest integer becomes the highest quest number allowed.
  game.bossActual = INT32_MIN;
  game.livesState = 40;
  save::QuestRecord quest;
  quest.currentQuestPoint2 = INT32_MAX;
  ASSERT_TRUE(save::saveRecord(dir / "datos.dat", game));
  ASSERT_TRUE(save::saveRecord(dir / "quest.dat", quest));
  startScene();
  EXPECT_EQ(EstadoJuego::estadoJuego->bossActual, 1);
  EXPECT_EQ(EstadoJuego::estadoJuego->livesState, 4);
  EXPECT_EQ(EstadoQuest::estadoQuest->currentQuestPoint2, save::kLastQuest + 2);
  EXPECT_EQ(savedGame().bossActual, 1) << "the clamped values are what is saved next";
}

TEST_F(StoresTest, SecondStoreFromALaterSceneDestroysItselfAndKeepsTheFirst) {
  startScene();
  EstadoJuego* first = EstadoJuego::estadoJuego;
  first->coinsState = 500;
  GameObject& again = world->createObject("Estado");
  // The second store removes its own object, so the plain reference must not be used after the
  // step; this one can still be asked whether it is alive.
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
  // Without a file, Reset() leaves the fields as they are and creates nothing. Cargar() differs:
  // with no file it sets first-run values, though it writes nothing either.
  q.casaMuertos = 12;
  q.Reset();
  EXPECT_EQ(q.casaMuertos, 12);
  EXPECT_FALSE(fs::exists(dir / "quest.dat"));
}

// The quest fields in file order, so a test can give each one its own value.
std::vector<int EstadoQuest::*> questCounters() {
  // The order matters to the round trip test: the first two entries are the quest numbers, which
  // have a limited range, and the last gets the value checked there by name. A new number in the
  // store belongs in this list.
  return {&EstadoQuest::currentQuestPoint1,
          &EstadoQuest::currentQuestPoint2,
          &EstadoQuest::pistolerosEliminados,
          &EstadoQuest::zombiesDisfrazados,
          &EstadoQuest::corredoresMuertos,
          &EstadoQuest::bombasDestruidas,
          &EstadoQuest::escopeterosMuertos,
          &EstadoQuest::obesosMuertos,
          &EstadoQuest::anunciosVistos,
          &EstadoQuest::casaMuertos,
          &EstadoQuest::fueraCasaMuertos,
          &EstadoQuest::potenciadoresUsados,
          &EstadoQuest::enemigosEliminados,
          &EstadoQuest::calaverasEliminadas,
          &EstadoQuest::ataquesEvitados,
          &EstadoQuest::ametralladorasUsadas,
          &EstadoQuest::astronautasEliminados,
          &EstadoQuest::rehenesEliminados,
          &EstadoQuest::partidasJugadas,
          &EstadoQuest::dinamitasExplotadas,
          &EstadoQuest::tormentasUsadas,
          &EstadoQuest::esqueletosEliminados,
          &EstadoQuest::dozorAyudas};
}

TEST_F(StoresTest, EveryQuestMemberSurvivesARoundTrip) {
  startScene();
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  const auto counters = questCounters();
  // A change to the list makes this fail, as a reminder to keep it in step with the stored
  // members.
  ASSERT_EQ(counters.size() + 3, 26u) << "23 numbers and 3 flags";
  // The two quest numbers within 1 to 43 (a load clamps them), the counters each their own value.
  auto valueOf = [](std::size_t i) { return (i < 2 ? 20 : 1000) + static_cast<int>(i); };
  // The quest numbers get 20 and 21 and the counters 1002 to 1022, all different, so two fields
  // swapped in the file would show.
  for (std::size_t i = 0; i < counters.size(); ++i) q.*counters[i] = valueOf(i);
  q.quest1Completed = true;
  q.terceraVidaUnlock = true;  // quest2Completed stays false: a swap with quest1Completed shows
  q.Guardar();
  // Nothing was saved as -1, so a field that the load misses stays visibly wrong. The flags are
  // likewise set to the opposite of what was saved.
  for (auto counter : counters) q.*counter = -1;
  q.quest1Completed = q.terceraVidaUnlock = false;
  q.quest2Completed = true;
  q.Cargar();
  for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(q.*counters[i], valueOf(i)) << i;
  EXPECT_TRUE(q.quest1Completed);
  EXPECT_FALSE(q.quest2Completed);
  EXPECT_TRUE(q.terceraVidaUnlock);
  EXPECT_EQ(savedQuest().dozorAyudas, 1022);
}

TEST_F(StoresTest, EveryRunOnlyValueSurvivesALoad) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  e.VidasCheck = 4;
  e.SpecialCheckWave = 27;
  e.specialCheckOn = false;
  e.SpecialCheckSelected = true;
  e.adInterCountDown = 1;
  e.rateActive = true;
  e.rateDecreased = true;
  e.bonusDisponible = true;
  e.waveActual = 31;
  // None of these values is in the file, so a load that rebuilt the whole store, and did not just
  // copy the saved members, would lose them.
  e.Cargar();
  EXPECT_EQ(e.VidasCheck, 4);
  EXPECT_EQ(e.SpecialCheckWave, 27);
  EXPECT_FALSE(e.specialCheckOn);
  EXPECT_TRUE(e.SpecialCheckSelected);
  EXPECT_EQ(e.adInterCountDown, 1);
  EXPECT_TRUE(e.rateActive);
  EXPECT_TRUE(e.rateDecreased);
  EXPECT_TRUE(e.bonusDisponible);
  EXPECT_EQ(e.waveActual, 31);
}

TEST_F(StoresTest, AnEmptyRewardDateIsStoredAsAnEmptyStringNotNull) {
  startScene();
  std::ifstream in(dir / "datos.dat", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto parsed = save::nrbf::read(bytes);
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->members.size(), 23u);
  // The index counts from 0 in file order, so this is the 21st of the 23 members; the name check
  // catches a change of order.
  const auto& date = parsed->members[20];
  EXPECT_EQ(date.name, "fechaUltimoReward");
  ASSERT_TRUE(std::holds_alternative<std::string>(date.value)) << "written as null";
  EXPECT_EQ(std::get<std::string>(date.value), "");
}

TEST_F(StoresTest, GameResetDeletesTheFileAndStartsAgainFromFirstRunValues) {
  // The default record has language 0, so a device that gives 1 shows that Reset() detects the
  // language again instead of keeping the default.
  state::overrideDevice(state::DeviceOverride{dir, false});
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  e.coinsState = 4000;
  e.waveReached = 30;
  e.VidasCheck = 3;
  e.Guardar();
  e.Reset();
  EXPECT_EQ(e.coinsState, 0);
  EXPECT_EQ(e.waveReached, 1);
  EXPECT_EQ(e.VidasCheck, 3) << "run-only values are not part of the reset";
  save::GameRecord expected;
  expected.languageDetected = 1;
  EXPECT_EQ(savedGame(), expected);
}

TEST_F(StoresTest, QuestResetDeletesTheFileAndWritesFirstRunValues) {
  startScene();
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  q.currentQuestPoint1 = 9;
  q.casaMuertos = 40;
  q.quest1Completed = true;
  q.Guardar();
  q.Reset();
  EXPECT_EQ(q.currentQuestPoint1, 1);
  EXPECT_EQ(q.casaMuertos, 0);
  EXPECT_FALSE(q.quest1Completed);
  ASSERT_TRUE(fs::exists(dir / "quest.dat"));
  // Comparing the whole record covers the members that this test did not set.
  EXPECT_EQ(savedQuest(), save::QuestRecord{});
}

TEST_F(StoresTest, AQuestLoadWithoutAFileWritesNothing) {
  startScene();
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  fs::remove(dir / "quest.dat");
  // The 8 is in memory alone. The load must not keep it, although the file that should replace it
  // is missing.
  q.obesosMuertos = 8;
  q.Cargar();
  EXPECT_EQ(q.obesosMuertos, 0) << "first-run values";
  EXPECT_FALSE(fs::exists(dir / "quest.dat"));
}

TEST_F(StoresTest, ADamagedQuestFileIsMovedAsideAndRewrittenWithFirstRunValues) {
  save::QuestRecord old;
  old.casaMuertos = 5;
  auto bytes = old.encode();
  // Half of a valid file begins correctly and then breaks off, which tests the reader further in
  // than plain garbage would.
  bytes.resize(bytes.size() / 2);  // a write cut short
  {
    // The block closes the stream, so all the bytes are on disk before the store starts.
    std::ofstream out(dir / "quest.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  startScene();
  EXPECT_EQ(EstadoQuest::estadoQuest->casaMuertos, 0);
  // The size matches what was written, so the cut file was moved whole.
  EXPECT_EQ(fs::file_size(dir / "quest.dat.bad"), bytes.size());
  EXPECT_EQ(savedQuest(), save::QuestRecord{});
}

TEST_F(StoresTest, TheOtherStoresFileIsNotTakenForItsOwn) {
  // A game record where the quest file should be, and the other way round.
  save::GameRecord game;
  game.coinsState = 77;
  // Both files are well formed and differ from what the store expects only in the kind of record.
  // Accepting them by form alone would fill a store with defaults or foreign values.
  ASSERT_TRUE(save::saveRecord(dir / "quest.dat", game));
  ASSERT_TRUE(save::saveRecord(dir / "datos.dat", save::QuestRecord{}));
  startScene();
  EXPECT_EQ(EstadoJuego::estadoJuego->coinsState, 0);
  EXPECT_TRUE(fs::exists(dir / "datos.dat.bad"));
  EXPECT_TRUE(fs::exists(dir / "quest.dat.bad"));
  EXPECT_EQ(savedQuest(), save::QuestRecord{});
}

// It sits outside the test so that the sink, a lambda without captures, can reach it. It holds
// copies, as a view of a line need not outlast the call.
std::vector<std::string> g_errors;

TEST_F(StoresTest, AFailedSaveKeepsTheValuesInMemoryAndSaysSo) {
  startScene();
  g_errors.clear();
  log::setSink([](log::Level level, std::string_view line) {
    if (level >= log::Level::warn) g_errors.emplace_back(line);
  });
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  EstadoQuest& q = *EstadoQuest::estadoQuest;
  // The folder "gone" does not exist, so opening the file fails. The last check makes sure that
  // saving does not create the folder by itself.
  e.rutaArchivo = (dir / "gone" / "datos.dat").string();
  q.rutaArchivo = (dir / "gone" / "quest.dat").string();
  e.coinsState = 321;
  q.casaMuertos = 6;
  e.Guardar();
  q.Guardar();
  // The sink is taken away before the checks, so that no line logged later by this or another test
  // lands in the list.
  log::setSink(nullptr);
  EXPECT_EQ(e.coinsState, 321);
  EXPECT_EQ(q.casaMuertos, 6);
  // One line of why for the run of failures (the quests' is a debug line), and the player is told.
  EXPECT_EQ(g_errors.size(), 1u);
  EXPECT_TRUE(save_status::current().failing);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(StoresTest, AutodetectLanguageFollowsTheDeviceAndSaves) {
  startScene();
  EstadoJuego& e = *EstadoJuego::estadoJuego;
  // The device changes while the store is running, so autodetectLanguage() has to ask again at
  // each call and cannot rely on what it found at the start.
  state::overrideDevice(state::DeviceOverride{dir, false});
  e.autodetectLanguage();
  EXPECT_EQ(e.languageDetected, 1);
  EXPECT_EQ(savedGame().languageDetected, 1);
  state::overrideDevice(state::DeviceOverride{dir, true});
  e.autodetectLanguage();
  EXPECT_EQ(savedGame().languageDetected, 0);
}

// Both scenes carry the stores, as the menu and the battle do.
class StoresSceneTest : public StoresTest {
 protected:
  void SetUp() override {
    StoresTest::SetUp();
    for (const char* scene : {"MainScene", "GameScene"}) {
      // Both scenes build the same objects, so each load after the first brings a second pair of
      // stores into a world that already has one.
      scenes.scenes[scene] = [](World& w) {
        GameObject& o = w.createObject("Estado");
        o.addComponent<EstadoJuego>();
        o.addComponent<EstadoQuest>();
      };
    }
    world = std::make_unique<World>();
    // No scene is loaded yet; each test loads its own first one.
    world->setSceneSource(&scenes);
  }
  int live(std::string_view className) {
    // Empty entries are skipped, and so are components whose object is already marked for
    // destruction, so a copy on its way out is not counted as a live store.
    int n = 0;
    for (Component* c : world->allComponents())
      if (c && c->classInfo().name == className && !c->gameObject().destroyPending()) ++n;
    return n;
  }
  test::LambdaScenes scenes;
};

TEST_F(StoresSceneTest, SceneLoadsKeepTheFirstStoresAndTheirUnsavedValues) {
  ASSERT_TRUE(world->loadSceneNow("MainScene"));
  world->step(1.f / 60);
  EstadoJuego* game = EstadoJuego::estadoJuego;
  EstadoQuest* quest = EstadoQuest::estadoQuest;
  ASSERT_NE(game, nullptr);
  ASSERT_NE(quest, nullptr);
  // Memory now differs from the file, which still holds 0. A copy that reloaded would bring back
  // the 0, and one that saved would change the file.
  game->coinsState = 500;  // not saved yet
  quest->casaMuertos = 3;
  for (const char* next : {"GameScene", "MainScene", "GameScene"}) {
    ASSERT_TRUE(world->loadSceneNow(next));
    // The copies get two frames to start, find the first store and remove themselves before the
    // count.
    world->step(1.f / 60);
    world->step(1.f / 60);
    EXPECT_EQ(EstadoJuego::estadoJuego, game) << next;
    EXPECT_EQ(EstadoQuest::estadoQuest, quest) << next;
    EXPECT_EQ(game->coinsState, 500) << "a second copy neither reloaded nor reset the values";
    EXPECT_EQ(quest->casaMuertos, 3);
    EXPECT_EQ(live("EstadoJuego"), 1) << next;
    EXPECT_EQ(live("EstadoQuest"), 1) << next;
  }
  // The 500 must not have reached the disk either, so the scene changes did not save the first
  // store on the side.
  EXPECT_EQ(savedGame().coinsState, 0) << "the copies wrote nothing";
  EXPECT_EQ(savedQuest().casaMuertos, 0);
}

TEST_F(StoresSceneTest, QuittingClearsTheStaticFields) {
  ASSERT_TRUE(world->loadSceneNow("MainScene"));
  world->step(1.f / 60);
  ASSERT_NE(EstadoJuego::estadoJuego, nullptr);
  // The world object still exists after this, so the fields are cleared by the shutdown itself and
  // not by destructors. TearDown calls it a second time, which has to be harmless.
  world->shutdown();
  EXPECT_EQ(EstadoJuego::estadoJuego, nullptr);
  EXPECT_EQ(EstadoQuest::estadoQuest, nullptr);
}

TEST_F(StoresTest, AWorldGoneWithoutItsQuitLeavesNoDanglingStore) {
  startScene();
  ASSERT_NE(EstadoJuego::estadoJuego, nullptr);
  // Destroying the stores must be enough to clear the static fields, or a store in the next world
  // would take the dangling pointer for a living first copy and remove itself.
  world.reset();  // no shutdown: no callbacks run
  EXPECT_EQ(EstadoJuego::estadoJuego, nullptr);
  EXPECT_EQ(EstadoQuest::estadoQuest, nullptr);
  startScene();  // a new run finds no stale instance and loads again
  ASSERT_NE(EstadoJuego::estadoJuego, nullptr);
  // The lives come from the file written by the first run, which shows that the new store really
  // loaded.
  EXPECT_EQ(EstadoJuego::estadoJuego->livesState, 2);
}

}  // namespace
}  // namespace wd
