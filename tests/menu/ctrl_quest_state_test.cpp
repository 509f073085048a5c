/*
 * Exercises the quest panel controller: two slots hold quest numbers, notifications raise
 * counters, and a confirmed quest pays coins and brings the next number. The controller works on
 * its own copies of the counters, which it takes from the quest store at start-up and writes back
 * when a wave is completed or the player dies. Tests therefore fill the store first and then build
 * or rebuild the panel. After each event they compare the controller's copy, the store in memory
 * and the saved file, since the three change at different moments.
 */
#include "menu/ctrl_quest_state.hpp"

#include "core/bus/notification_center.hpp"
#include "menu_fixture.hpp"
#include "tests/support/engine_test_support.hpp"

namespace wd {
namespace {

class QuestPanelTest : public test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Registers a plain object for each completion effect. `fx + 3` skips the "fx/" prefix, so the
    // created objects are named "done" and "coins". Keeping the bare pointer in the lambda works
    // because string literals live as long as the program.
    for (const char* fx : {"fx/done", "fx/coins"})
      scenes.templates[fx] = [fx](World& w, GameObject* parent) { return &w.createObject(fx + 3, parent); };
    world->setSceneSource(&scenes);
  }

  // The quest panel as the menu lays it out; `start` runs its start-up at the next frame.
  void buildPanel() {
    panel = &object("Quests", canvas);
    quests = &panel->addComponent<CtrlQuestState>();
    for (const char* l : {"Coins", "Title", "Target", "Mission1", "Mission2", "Objective"}) label(l, panel);
    // Buttons and portraits start inactive, so any of them found active was switched on by the
    // controller.
    for (const char* o : {"Confirm1", "Confirm2", "Joe", "Jack", "Bill", "Bony"}) object(o, panel, false);
    const std::pair<const char*, const char*> wiring[] = {
        {"coinsTextValue", "Canvas/Quests/Coins"},
        {"sherrifTask", "Canvas/Quests/Title"},
        {"target", "Canvas/Quests/Target"},
        {"textoMision1", "Canvas/Quests/Mission1"},
        {"textoMision2", "Canvas/Quests/Mission2"},
        {"textoObjetivo", "Canvas/Quests/Objective"},
        {"butonCompletada1", "Canvas/Quests/Confirm1"},
        {"butonCompletada2", "Canvas/Quests/Confirm2"},
        {"imagenJoe", "Canvas/Quests/Joe"},
        {"imagenJack", "Canvas/Quests/Jack"},
        {"imagenBill", "Canvas/Quests/Bill"},
        {"imagenBony", "Canvas/Quests/Bony"},
        {"efectoCompletada", "fx/done"},
        {"efectoMonedas", "fx/coins"},
    };
    // All references are set before the step below, because the controller's start-up runs in that
    // frame and uses them.
    for (auto [field, value] : wiring) setField(*quests, field, value);
    world->step(kFrame);
  }
  // Gives a new controller that reads the store afresh, much as a scene load would. The flush
  // removes the old panel first, so that paths find the new one and the old controller no longer
  // hears notifications.
  void rebuild() {
    world->destroy(*panel);
    world->flush();
    buildPanel();
  }
  std::string text(const char* name) {
    return world->find(std::string("Canvas/Quests/") + name)->getComponent<UiText>()->text;
  }
  bool active(const char* name) { return world->find(std::string("Canvas/Quests/") + name)->activeSelf(); }
  // Delivery is immediate: the tests look at the counters right after posting, with no frame in
  // between.
  void post(const char* name, int times = 1) {
    for (int i = 0; i < times; ++i) NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, name);
  }
  // Changes memory only and clears both completion flags. The file keeps its old content until
  // something saves.
  void slots(int one, int two) {
    quest().currentQuestPoint1 = one;
    quest().currentQuestPoint2 = two;
    quest().quest1Completed = quest().quest2Completed = false;
  }

  test::LambdaScenes scenes;
  GameObject* panel = nullptr;
  CtrlQuestState* quests = nullptr;
};

TEST_F(QuestPanelTest, AFreshStoreShowsTheFirstTwoQuestsInTheDeviceLanguage) {
  struct Case {
    int language;
    const char *title, *target, *one, *two, *objective;
  };
  const Case cases[] = {
      {0, "Tareas de Sheriff", "Objetivo", "Desbloquea a Devudi en la tienda",
       "Desbloquea un potenciador para Devudi en la tienda", "Acaba con \n 'Vavada Vad'"},
      {1, "Sheriff tasks", "Target", "Unlock Devudi in the shop", "Get a power-up for Devudi in the shop",
       "Kill \n 'Vavada Vad'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    juego().languageDetected = c.language;
    juego().coinsState = 75;
    if (panel) rebuild();
    else buildPanel();
    EXPECT_EQ(text("Title"), c.title);
    EXPECT_EQ(text("Target"), c.target);
    EXPECT_EQ(text("Mission1"), c.one);
    EXPECT_EQ(text("Mission2"), c.two);
    EXPECT_EQ(text("Objective"), c.objective);
    EXPECT_EQ(text("Coins"), "75");
    EXPECT_TRUE(active("Joe"));
    EXPECT_FALSE(active("Jack"));
    EXPECT_FALSE(active("Confirm1"));
    EXPECT_FALSE(active("Confirm2"));
    // Quests 1 to 41 have an entry. A slot that holds 42 or more is past the end, which later
    // tests use on purpose.
    EXPECT_EQ(quests->bankQuests.size(), 41u);
  }
}

TEST_F(QuestPanelTest, TheBossObjectiveFollowsTheCurrentBoss) {
  struct Case {
    int boss;
    const char* objective;
    const char* portrait;
  };
  const Case cases[] = {{2, "Acaba con \n 'Div Eded Evoz'", "Jack"},
                        {3, "Acaba con \n 'Rodiv-Ired'", "Bill"},
                        {4, "Acaba con \n 'Rov-Ezer'", "Bony"},
                        {7, "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boss);
    // Bosses 2 to 4 each have a name and a portrait. The 7 stands for a number without either: the
    // text must be empty and no portrait may show.
    juego().bossActual = c.boss;
    if (panel) rebuild();
    else buildPanel();
    EXPECT_EQ(text("Objective"), c.objective);
    for (const char* p : {"Joe", "Jack", "Bill", "Bony"})
      EXPECT_EQ(active(p), c.portrait && std::string(p) == c.portrait) << p;
  }
}

TEST_F(QuestPanelTest, ReopeningAfterABossChoiceShowsOnlyTheNewBossPortrait) {
  juego().bossActual = 1;
  buildPanel();
  ASSERT_TRUE(active("Joe"));
  // The menu's boss choice, then the quest panel opened again without a scene load.
  juego().bossActual = 3;
  // Runs the set-up again on the same controller, without a rebuild, so the portrait from the
  // first run is still on and has to be switched off.
  quests->iniciar();
  for (const char* p : {"Joe", "Jack", "Bill", "Bony"}) EXPECT_EQ(active(p), std::string(p) == "Bill") << p;
}

TEST_F(QuestPanelTest, ConfirmingPaysAndPutsTheNextNumberAfterTheHigherSlot) {
  struct Case {
    // The confirmed slot gets the higher of the two numbers plus one and the other slot keeps its
    // own: 5/8 with slot 1 confirmed becomes 9/8, and 12/7 with slot 2 confirmed becomes 12/13.
    // This way a number already given out is not handed out again.
    int one, two, confirm;
    int oneAfter, twoAfter;
  };
  const Case cases[] = {
      {1, 2, 2, 1, 3}, {1, 2, 1, 3, 2}, {5, 8, 1, 9, 8}, {5, 8, 2, 5, 9}, {12, 7, 2, 12, 13}, {41, 40, 1, 42, 40},
  };
  // Carried across the cases: each confirmation adds 200, so the six cases take the balance from
  // 100 to 1300.
  int coins = 100;
  juego().coinsState = coins;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.one) + "/" + std::to_string(c.two) + " confirm " + std::to_string(c.confirm));
    // Clears both flags, so exactly one is set on the next line. The panel is built only after
    // that, because it decides at start-up which confirm button to show.
    slots(c.one, c.two);
    (c.confirm == 1 ? quest().quest1Completed : quest().quest2Completed) = true;
    if (panel) rebuild();
    else buildPanel();
    EXPECT_TRUE(active(c.confirm == 1 ? "Confirm1" : "Confirm2"));
    ASSERT_TRUE(quests->call(Name(c.confirm == 1 ? "confirmaCompletada1" : "confirmaCompletada2")));
    coins += 200;
    EXPECT_EQ(juego().coinsState, coins);
    EXPECT_EQ(savedGame().coinsState, coins);
    EXPECT_EQ(text("Coins"), std::to_string(coins));
    EXPECT_EQ(quest().currentQuestPoint1, c.oneAfter);
    EXPECT_EQ(quest().currentQuestPoint2, c.twoAfter);
    const save::QuestRecord saved = savedQuest();
    EXPECT_EQ(saved.currentQuestPoint1, c.oneAfter);
    EXPECT_EQ(saved.currentQuestPoint2, c.twoAfter);
    EXPECT_FALSE(saved.quest1Completed || saved.quest2Completed);
    EXPECT_FALSE(active(c.confirm == 1 ? "Confirm1" : "Confirm2"));
    // Both effects are looked up directly under the canvas and not inside the quest panel, so
    // hiding or rebuilding the panel does not take them along.
    EXPECT_NE(world->find("Canvas/done"), nullptr);
    EXPECT_NE(world->find("Canvas/coins"), nullptr);
  }
}

TEST_F(QuestPanelTest, SlotsPastTheLastQuestSayThereAreNoMoreTasks) {
  juego().languageDetected = 1;
  slots(41, 40);
  // Quest 41 is completed by a condition and not by a counter, so the refresh at start-up marks it
  // and shows the button.
  juego().birdState = 5;  // the last quest: the bird at its top level
  buildPanel();
  EXPECT_TRUE(active("Confirm1"));
  quests->confirmaCompletada1();
  // The next number is 41 + 1 = 42, past the last quest, so the slot shows the closing text. Slot
  // 2 keeps quest 40 and its progress.
  EXPECT_EQ(text("Mission1"), "No more tasks for now");
  EXPECT_EQ(text("Mission2"), "Kill 5000 zombies \n0/5000");
  juego().languageDetected = 0;
  rebuild();
  EXPECT_EQ(text("Mission1"), "No hay mas tareas por ahora");
}

TEST_F(QuestPanelTest, ACounterCountsOnlyWhileItsQuestIsActiveAndStopsAtTheTarget) {
  slots(7, 8);
  // One short of quest 5's target of 250, so a single count too many would show at once.
  quest().pistolerosEliminados = 249;
  buildPanel();
  post("PistoleroMuerto", 3);
  EXPECT_EQ(quests->pistolerosMuertos, 249) << "neither 5 nor 26 is active";

  // Quest 5 is active now, so one notification takes 249 to 250 and completes it.
  slots(5, 8);
  rebuild();
  post("PistoleroMuerto");
  EXPECT_EQ(quests->pistolerosMuertos, 250);
  EXPECT_TRUE(quest().quest1Completed);
  // The flag is cleared by hand while the counter stays at its target. Another notification must
  // set it again without raising the number past 250.
  quest().quest1Completed = false;
  post("PistoleroMuerto");
  EXPECT_EQ(quests->pistolerosMuertos, 250) << "never past the target";
  EXPECT_TRUE(quest().quest1Completed) << "marked again at the target";
  EXPECT_FALSE(savedQuest().quest1Completed) << "flags wait in memory until the next save";

  slots(5, 26);
  quest().pistolerosEliminados = 10;
  rebuild();
  // Quests 5 and 26 both count this notification into the same number, so one post adds 2 and
  // takes 10 to 12.
  post("PistoleroMuerto");
  EXPECT_EQ(quests->pistolerosMuertos, 12) << "two active quests share the counter";
}

TEST_F(QuestPanelTest, EveryCountedQuestIsCompletedByItsOwnNotification) {
  // One row per counted quest: its number, the notification that feeds it, the target, and the
  // field of the store where the progress ends up. Quests such as 5 and 26 share notification and
  // field and differ only in the target.
  struct Case {
    int questNumber;
    const char* notification;
    int target;
    int EstadoQuest::*counter;
  };
  const Case cases[] = {
      {3, "bombaDestruida", 30, &EstadoQuest::bombasDestruidas},
      {5, "PistoleroMuerto", 250, &EstadoQuest::pistolerosEliminados},
      {26, "PistoleroMuerto", 500, &EstadoQuest::pistolerosEliminados},
      {6, "corredorMuerto", 25, &EstadoQuest::corredoresMuertos},
      {27, "corredorMuerto", 50, &EstadoQuest::corredoresMuertos},
      {7, "escopeteroMuerto", 10, &EstadoQuest::escopeterosMuertos},
      {28, "escopeteroMuerto", 20, &EstadoQuest::escopeterosMuertos},
      {8, "calaveraMuerta", 30, &EstadoQuest::calaverasEliminadas},
      {9, "potenciadorUsado", 20, &EstadoQuest::potenciadoresUsados},
      {37, "potenciadorUsado", 50, &EstadoQuest::potenciadoresUsados},
      {11, "obesoMuerto", 50, &EstadoQuest::obesosMuertos},
      {31, "obesoMuerto", 75, &EstadoQuest::obesosMuertos},
      {13, "anuncioVisto2", 5, &EstadoQuest::anunciosVistos},
      {14, "casaMuerto", 250, &EstadoQuest::casaMuertos},
      {32, "casaMuerto", 500, &EstadoQuest::casaMuertos},
      {15, "fueraCasaMuerto", 250, &EstadoQuest::fueraCasaMuertos},
      {36, "fueraCasaMuerto", 500, &EstadoQuest::fueraCasaMuertos},
      {18, "enemigoMuerto", 1000, &EstadoQuest::enemigosEliminados},
      {40, "enemigoMuerto", 5000, &EstadoQuest::enemigosEliminados},
      {19, "disfrazadoMuerto", 50, &EstadoQuest::zombiesDisfrazados},
      {20, "ataqueEvitado", 20, &EstadoQuest::ataquesEvitados},
      {21, "ametralladoraUsada", 20, &EstadoQuest::ametralladorasUsadas},
      {22, "astronautaEliminado", 30, &EstadoQuest::astronautasEliminados},
      {23, "girlMuerta", 5, &EstadoQuest::rehenesEliminados},
      {24, "nuevaPartida", 20, &EstadoQuest::partidasJugadas},
      {38, "nuevaPartida", 30, &EstadoQuest::partidasJugadas},
      {25, "tntExplotada", 20, &EstadoQuest::dinamitasExplotadas},
      {30, "tormentaUsada", 20, &EstadoQuest::tormentasUsadas},
      {33, "esqueletoEliminado", 30, &EstadoQuest::esqueletosEliminados},
      {34, "dozorAyuda", 20, &EstadoQuest::dozorAyudas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.questNumber);
    quest().Reset();
    // Quest 1 in slot 1 is not fed by any of these notifications, so its flag must stay false
    // throughout.
    slots(1, c.questNumber);
    // Starting two short of the target tests both sides of the limit: the first post must not
    // complete the quest and the second must. For quest 3 the text reads "28/30" before either.
    quest().*c.counter = c.target - 2;
    if (panel) rebuild();
    else buildPanel();
    EXPECT_NE(text("Mission2").find(std::to_string(c.target - 2) + "/" + std::to_string(c.target)), std::string::npos)
        << text("Mission2");
    post(c.notification);
    EXPECT_FALSE(quest().quest2Completed);
    post(c.notification);
    EXPECT_TRUE(quest().quest2Completed);
    EXPECT_FALSE(quest().quest1Completed);
    // Until now only the controller's copy has moved on. The death writes it into the store and
    // saves the flag as well.
    post("personajeMuerto");
    EXPECT_EQ(quest().*c.counter, c.target) << "stored at the player's death";
    EXPECT_TRUE(savedQuest().quest2Completed);
  }
}

TEST_F(QuestPanelTest, WaveStreaksCountCompletedWavesAndBreakOnTheirEvent) {
  // Quest 12 wants five completed waves without losing a life, quest 10 ten waves without shooting
  // a hostage. Each completed wave raises both streaks.
  slots(12, 10);
  buildPanel();
  post("celebraCompletada", 4);
  EXPECT_EQ(quests->rondasSinGolpe, 4);
  post("vidaPerdida");
  EXPECT_EQ(quests->rondasSinGolpe, 0) << "a life lost breaks the streak";
  post("celebraCompletada", 4);
  EXPECT_FALSE(quest().quest1Completed);
  post("celebraCompletada");
  EXPECT_TRUE(quest().quest1Completed);
  // The lost life cleared only the other streak, so this one has gone on: 4 + 4 + 1 = 9, one short
  // of its ten.
  EXPECT_EQ(quests->rondasSinRehen, 9);
  post("girlMuerta");
  EXPECT_EQ(quests->rondasSinRehen, 0) << "a hostage shot breaks the other streak";
  post("celebraCompletada", 10);
  EXPECT_TRUE(quest().quest2Completed);

  rebuild();
  EXPECT_EQ(quests->rondasSinGolpe, 0) << "a streak lives only within one scene";

  // Quest 35 is the longer form of the life streak, with ten waves. Nine waves, a lost life and
  // nine more are 18 in total but do not complete it; the tenth after the break does.
  slots(35, 36);
  rebuild();
  post("celebraCompletada", 9);
  post("vidaPerdida");
  post("celebraCompletada", 9);
  EXPECT_FALSE(quest().quest1Completed);
  post("celebraCompletada");
  EXPECT_TRUE(quest().quest1Completed);
}

TEST_F(QuestPanelTest, CompletedWavesAndTheDeathCopyEveryCounterBackAndSave) {
  slots(50, 51);  // no counting: the copy alone moves the numbers
  buildPanel();
  // Ties each counter of the controller to its field in the store. Several pairs have different
  // names on the two sides, so a new counter needs its own row here.
  struct Pair {
    int CtrlQuestState::*mine;
    int EstadoQuest::*store;
  };
  const Pair pairs[] = {
      {&CtrlQuestState::pistolerosMuertos, &EstadoQuest::pistolerosEliminados},
      {&CtrlQuestState::disfrazadosMuertos, &EstadoQuest::zombiesDisfrazados},
      {&CtrlQuestState::corredoresMuertos, &EstadoQuest::corredoresMuertos},
      {&CtrlQuestState::bombasDestruidas, &EstadoQuest::bombasDestruidas},
      {&CtrlQuestState::escopeterosMuertos, &EstadoQuest::escopeterosMuertos},
      {&CtrlQuestState::obesosMuertos, &EstadoQuest::obesosMuertos},
      {&CtrlQuestState::casaMuertos, &EstadoQuest::casaMuertos},
      {&CtrlQuestState::fueraCasaMuertos, &EstadoQuest::fueraCasaMuertos},
      {&CtrlQuestState::anunciosVistos, &EstadoQuest::anunciosVistos},
      {&CtrlQuestState::potenciadoresUsados, &EstadoQuest::potenciadoresUsados},
      {&CtrlQuestState::enemigosEliminados, &EstadoQuest::enemigosEliminados},
      {&CtrlQuestState::calaverasEliminadas, &EstadoQuest::calaverasEliminadas},
      {&CtrlQuestState::ataquesEvitados, &EstadoQuest::ataquesEvitados},
      {&CtrlQuestState::ametralladorasUsadas, &EstadoQuest::ametralladorasUsadas},
      {&CtrlQuestState::astronautasEliminados, &EstadoQuest::astronautasEliminados},
      {&CtrlQuestState::rehenesEliminados, &EstadoQuest::rehenesEliminados},
      {&CtrlQuestState::partidasJugadas, &EstadoQuest::partidasJugadas},
      {&CtrlQuestState::dinamitaExplotada, &EstadoQuest::dinamitasExplotadas},
      {&CtrlQuestState::tormentasUsadas, &EstadoQuest::tormentasUsadas},
      {&CtrlQuestState::esqueletosEliminados, &EstadoQuest::esqueletosEliminados},
      {&CtrlQuestState::dozorAyudas, &EstadoQuest::dozorAyudas},
  };
  for (const char* event : {"celebraCompletada", "personajeMuerto"}) {
    SCOPED_TRACE(event);
    // Each counter gets its own value, 100, 101 and so on, so two swapped fields cannot go
    // unnoticed. The second event starts at 300, so values left over from the first cannot pass
    // for a new save.
    int value = event[0] == 'c' ? 100 : 300;
    for (const Pair& p : pairs) quests->*p.mine = value++;
    post(event);
    value = event[0] == 'c' ? 100 : 300;
    quest().Cargar();  // what the file holds
    for (const Pair& p : pairs) EXPECT_EQ(quest().*p.store, value++);
  }
  EXPECT_FALSE(quest().terceraVidaUnlock);
}

TEST_F(QuestPanelTest, ConfirmingAQuestThatSharesItsCounterStartsTheCounterAgain) {
  // Paired quests use one counter with two targets. If it were not cleared at confirmation, the
  // later quest would begin with the progress of the earlier one.
  struct Case {
    int questNumber;
    int EstadoQuest::*counter;  // null: no partner, nothing reset
  };
  const Case cases[] = {
      {5, &EstadoQuest::pistolerosEliminados},
      {26, &EstadoQuest::pistolerosEliminados},
      {6, &EstadoQuest::corredoresMuertos},
      {27, &EstadoQuest::corredoresMuertos},
      {7, &EstadoQuest::escopeterosMuertos},
      {28, &EstadoQuest::escopeterosMuertos},
      {11, &EstadoQuest::obesosMuertos},
      {31, &EstadoQuest::obesosMuertos},
      {14, &EstadoQuest::casaMuertos},
      {32, &EstadoQuest::casaMuertos},
      {15, &EstadoQuest::fueraCasaMuertos},
      {36, &EstadoQuest::fueraCasaMuertos},
      {9, &EstadoQuest::potenciadoresUsados},
      {37, &EstadoQuest::potenciadoresUsados},
      {24, &EstadoQuest::partidasJugadas},
      {38, &EstadoQuest::partidasJugadas},
      {18, &EstadoQuest::enemigosEliminados},
      {40, &EstadoQuest::enemigosEliminados},
      {3, nullptr},
      {33, nullptr},
  };
  int EstadoQuest::*const all[] = {
      &EstadoQuest::pistolerosEliminados, &EstadoQuest::corredoresMuertos,   &EstadoQuest::escopeterosMuertos,
      &EstadoQuest::obesosMuertos,        &EstadoQuest::casaMuertos,         &EstadoQuest::fueraCasaMuertos,
      &EstadoQuest::potenciadoresUsados,  &EstadoQuest::partidasJugadas,     &EstadoQuest::enemigosEliminados,
      &EstadoQuest::bombasDestruidas,     &EstadoQuest::esqueletosEliminados};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.questNumber);
    quest().Reset();
    // The same non-zero value everywhere shows both faults: a counter that should have been
    // cleared stays at 7, and one that should have been left alone reads 0.
    for (auto counter : all) quest().*counter = 7;
    // 42 is the higher slot, so the confirmed one receives 43.
    slots(42, c.questNumber);  // slot 1 past the last quest
    quest().quest2Completed = true;
    if (panel) rebuild();
    else buildPanel();
    quests->confirmaCompletada2();
    for (auto counter : all) EXPECT_EQ(quest().*counter, counter == c.counter ? 0 : 7);
    EXPECT_EQ(savedQuest().currentQuestPoint2, 43);
    if (c.counter) {
      // Loads the file over the memory, so the zero checked next is the stored one.
      quest().Cargar();
      EXPECT_EQ(quest().*c.counter, 0) << "the reset is saved";
    }
  }
}

TEST_F(QuestPanelTest, ConditionQuestsAreMarkedAtThePanelRefreshWithoutASave) {
  // Each condition is tested at its limit and one below: waves 10, 26, 42 and 57 for quests 4, 17,
  // 29 and 39, bird level 5 for quest 41, and the third-life flag on and off for quest 16.
  struct Case {
    int questNumber;
    int waveReached, birdState;
    bool terceraVida;
    bool completed;
  };
  const Case cases[] = {
      {4, 10, 0, false, true},  {4, 9, 0, false, false},   {17, 26, 0, false, true}, {17, 25, 0, false, false},
      {29, 42, 0, false, true}, {29, 41, 0, false, false}, {39, 57, 0, false, true}, {39, 56, 0, false, false},
      {16, 1, 0, true, true},   {16, 1, 0, false, false},  {41, 1, 5, false, true},  {41, 1, 4, false, false},
  };
  for (const Case& c : cases) {
    // Each condition runs in both slots, since each slot has its own flag and button. The other
    // slot holds 70, past the last quest, so that nothing can complete there.
    for (int slot : {1, 2}) {
      SCOPED_TRACE(std::to_string(c.questNumber) + " slot " + std::to_string(slot) + " wave " +
                   std::to_string(c.waveReached));
      quest().Reset();
      if (slot == 1) slots(c.questNumber, 70);
      else slots(70, c.questNumber);
      quest().terceraVidaUnlock = c.terceraVida;
      // Puts the cleared flags in the file before the panel starts, so a true found there at the
      // end would mean that the refresh had saved.
      quest().Guardar();
      juego().waveReached = c.waveReached;
      juego().birdState = c.birdState;
      if (panel) rebuild();
      else buildPanel();
      EXPECT_EQ(slot == 1 ? quest().quest1Completed : quest().quest2Completed, c.completed);
      EXPECT_FALSE(slot == 1 ? quest().quest2Completed : quest().quest1Completed);
      EXPECT_EQ(active(slot == 1 ? "Confirm1" : "Confirm2"), c.completed);
      // The mark exists in memory only. Nothing is lost by that, because the condition still holds
      // and the next refresh marks the quest again.
      EXPECT_FALSE(savedQuest().quest1Completed || savedQuest().quest2Completed);
    }
  }
}

}  // namespace
}  // namespace wd
