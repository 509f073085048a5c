/*
 * Drives the main menu through a small copy of its scene: buildMenu makes the buttons, marks and
 * boss panels and wires them into the menu's fields, and startMenu adds the one frame in which the
 * menu starts. Tests then call the menu's operations directly or by name and compare the active
 * flags, the two stores and the record saved on disk. What the start reads from the stores must be
 * set before startMenu. Tests that build the menu more than once destroy the menu and its canvas
 * in between, while the stores and the sound manager live on.
 */
#include "menu/temp_menu.hpp"

#include <array>

#include "core/bus/notification_center.hpp"
#include "core/state/sound_manager.hpp"
#include "menu/ctrl_quest_state.hpp"
#include "menu_fixture.hpp"
#include "platform/sound/audio_source.hpp"
#include "tests/support/engine_test_support.hpp"

namespace wd {
namespace {

class MainMenuTest : public test::MenuFixture {
 protected:
  void SetUp() override {
    // Runs first because it creates the world that everything below is added to.
    MenuFixture::SetUp();
    scenes.templates["fx/skull"] = [](World& w, GameObject* parent) { return &w.createObject("SkullBurst", parent); };
    scenes.scenes["GameScene"] = [](World& w) { w.createObject("Battle"); };
    // The world is handed the address of a member of this fixture; the base TearDown resets the
    // world before that member is destroyed.
    world->setSceneSource(&scenes);
    GameObject& sound = object("Sound", nullptr);
    auto& manager = sound.addComponent<SoundManager>();
    music = &object("Music", &sound).addComponent<AudioSource>();
    manager.sourceMusic = Ref<AudioSource>(music);
    manager.bgmMenu = SoundRef{"music_menu"};
  }

  // The menu as the scene lays it out; everything the reveal shows starts hidden.
  void buildMenu() {
    GameObject& m = object("Menu", nullptr);
    menu = &m.addComponent<TempMenu>();
    for (const char* b :
         {"Exit", "Shop", "Play", "Quests", "MusicButton", "SoundButton", "Coins", "BossButton", "RewardOff"})
      object(b, canvas, false);
    label("Value", world->find("Canvas/Coins"));
    // The music mark starts shown and the sound mark hidden, so a start with music on and sound
    // muted has to change both of them.
    object("MusicOff", canvas);
    object("SfxOff", canvas, false);
    object("QuestMark", canvas, false);
    GameObject& es = object("PanelBoss", canvas, false);
    GameObject& en = object("PanelBossEn", canvas, false);
    // The buttons stand at -600, -200, 200 and 600, at the same places in both panels, so a
    // position in one language's panel can be checked against the other's.
    float x = -600;
    for (const char* b : {"Joe", "Jack", "Bill", "Bony"}) {
      object(b, &es, false).setLocalPosition({x, 0});
      object(std::string(b) + "En", &en, false).setLocalPosition({x, 0});
      x += 400;
    }
    // Most rows give an object's path, while efectoSkull names a template and a null leaves the
    // reference empty. The size must equal the number of rows: a spare slot would pass a null
    // field name to setField.
    const std::array<std::pair<const char*, const char*>, 29> wiring = {{
        {"exit", "Canvas/Exit"},
        {"shop", "Canvas/Shop"},
        {"play", "Canvas/Play"},
        {"quests", "Canvas/Quests"},
        {"music", "Canvas/MusicButton"},
        {"sound", "Canvas/SoundButton"},
        {"coins", "Canvas/Coins"},
        {"coinsTextValue", "Canvas/Coins/Value"},
        {"buttonMusicOff", "Canvas/MusicOff"},
        {"buttonSfxOff", "Canvas/SfxOff"},
        {"questCompletada", "Canvas/QuestMark"},
        {"bossButton", "Canvas/BossButton"},
        {"rewardButtonOff", "Canvas/RewardOff"},
        {"panelBoss", "Canvas/PanelBoss"},
        {"panelBossEn", "Canvas/PanelBossEn"},
        {"buttonJoe", "Canvas/PanelBoss/Joe"},
        {"buttonJack", "Canvas/PanelBoss/Jack"},
        {"buttonBill", "Canvas/PanelBoss/Bill"},
        {"buttonBony", "Canvas/PanelBoss/Bony"},
        {"buttonJoeEn", "Canvas/PanelBossEn/JoeEn"},
        {"buttonJackEn", "Canvas/PanelBossEn/JackEn"},
        {"buttonBillEn", "Canvas/PanelBossEn/BillEn"},
        {"buttonBonyEn", "Canvas/PanelBossEn/BonyEn"},
        {"efectoSkull", "fx/skull"},
        {"rewardStage", nullptr},
        {"rewardButton", nullptr},
        {"panelAviso", nullptr},
        {"panelAvisoEn", nullptr},
        {"panelQuests", nullptr},
    }};
    for (auto [field, value] : wiring) setField(*menu, field, value ? Json(value) : Json());
  }
  void startMenu() {
    buildMenu();
    world->step(kFrame);
  }
  // Reads the object's own flag and not its parents', so a button inside a hidden panel can still
  // count as active. A path that finds nothing fails the test here, so an expected false cannot
  // pass because of a misspelt name.
  bool active(const std::string& path) {
    GameObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeSelf();
  }

  test::LambdaScenes scenes;
  TempMenu* menu = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(MainMenuTest, ButtonsAppearOneByOneAndTheMusicStartsLast) {
  for (bool bossMenu : {false, true}) {
    SCOPED_TRACE(bossMenu);
    juego().bossMenu = bossMenu;
    // The music source outlives both passes; without this the second pass would find the first
    // one's clip and record the music far too early.
    music->clip = {};
    // Taken before startMenu, so the frame in which the menu starts is part of the measured time.
    const double t0 = world->time();
    startMenu();
    struct Reveal {
      const char* path;
      double at;  // seconds after the scene start; < 0: never
    };
    // One button appears every 0.2 seconds from 1.2 on, and the boss button, when there is one,
    // shares the last moment, 2.6, with the reward button. The music follows 0.3 seconds later, at
    // 2.9.
    const Reveal reveals[] = {
        {"Canvas/Exit", 1.2},  {"Canvas/Shop", 1.4},        {"Canvas/Quests", 1.6},
        {"Canvas/Play", 1.8},  {"Canvas/SoundButton", 2.0}, {"Canvas/MusicButton", 2.2},
        {"Canvas/Coins", 2.4}, {"Canvas/RewardOff", 2.6},   {"Canvas/BossButton", bossMenu ? 2.6 : -1},
    };
    std::map<std::string, double> seen;
    double musicAt = -1;
    // Runs well past the last expected moment, so a boss button that should never show has time to
    // be caught.
    while (world->time() - t0 < 4.0) {
      world->step(kFrame);
      for (const Reveal& r : reveals)
        if (!seen.count(r.path) && active(r.path)) seen[r.path] = world->time() - t0;
      if (musicAt < 0 && music->clip.name == "music_menu") musicAt = world->time() - t0;
    }
    for (const Reveal& r : reveals) {
      SCOPED_TRACE(r.path);
      if (r.at < 0) {
        EXPECT_EQ(seen.count(r.path), 0u);
      } else {
        ASSERT_EQ(seen.count(r.path), 1u);
        // A frame and a half, 25 milliseconds, allows for times that fall between two frames.
        EXPECT_NEAR(seen[r.path], r.at, 1.5 * kFrame);
      }
    }
    EXPECT_NEAR(musicAt, 2.9, 1.5 * kFrame);
    for (const char* b : {"Menu", "Canvas"}) {
      // The second pass uses the same names, so the old menu and canvas must be gone before it
      // looks up paths. The fixture's canvas pointer is stale from here until it is set again
      // below, and buildMenu needs it as a parent.
      world->destroy(*world->find(b));
    }
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

TEST_F(MainMenuTest, SceneStartShowsTheStoredStateAndMovesTheNextBattleToTheCheckpoint) {
  juego().coinsState = 12345;
  juego().waveCheckPoint = 16;
  // Wave 21 lies past the checkpoint at 16, and the start must bring it back to 16.
  juego().waveActual = 21;
  juego().muteMusic = false;
  juego().muteSfx = true;
  quest().quest2Completed = true;
  startMenu();
  EXPECT_EQ(world->find("Canvas/Coins/Value")->getComponent<UiText>()->text, "12345");
  EXPECT_EQ(menu->coinsActual, 12345);
  EXPECT_EQ(juego().waveActual, 16);
  EXPECT_FALSE(menu->musicMuted);
  EXPECT_TRUE(menu->sfxMuted);
  EXPECT_FALSE(active("Canvas/MusicOff"));
  EXPECT_TRUE(active("Canvas/SfxOff"));
  EXPECT_TRUE(active("Canvas/QuestMark")) << "a quest waits before any button shows";
  EXPECT_FALSE(active("Canvas/Exit"));
}

TEST_F(MainMenuTest, EachMuteTapFlipsTheMarkAndTheSavedSetting) {
  juego().muteMusic = true;
  juego().muteSfx = false;
  startMenu();
  EXPECT_TRUE(active("Canvas/MusicOff"));
  menu->muteMusic();
  EXPECT_FALSE(active("Canvas/MusicOff"));
  EXPECT_FALSE(menu->musicMuted);
  // Reads the record from disk again with no frame in between, so the tap itself must have saved
  // it.
  EXPECT_FALSE(savedGame().muteMusic);
  menu->muteMusic();
  EXPECT_TRUE(active("Canvas/MusicOff"));
  EXPECT_TRUE(savedGame().muteMusic);

  menu->muteSfx();
  EXPECT_TRUE(active("Canvas/SfxOff"));
  EXPECT_TRUE(menu->sfxMuted);
  EXPECT_TRUE(savedGame().muteSfx);
  menu->muteSfx();
  EXPECT_FALSE(active("Canvas/SfxOff"));
  EXPECT_FALSE(savedGame().muteSfx);
}

TEST_F(MainMenuTest, TheBossMenuOffersTheBossesReachedInTheDeviceLanguage) {
  struct Case {
    int menuValue, bossActual, language;
    int offered;  // Joe, Jack, Bill, Bony: how many from the left
    int menuValueAfter;
  };
  // The menu value rises to the boss being played when that is higher and never drops: 1 with boss
  // 3 becomes 3, while 4 with boss 2 stays 4. That many buttons are offered, except that a value
  // of 1 offers none.
  const Case cases[] = {
      {1, 3, 0, 3, 3}, {1, 1, 1, 0, 1}, {4, 2, 0, 4, 4}, {2, 1, 1, 2, 2}, {1, 2, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.menuValue) + " " + std::to_string(c.bossActual) + " " + std::to_string(c.language));
    startMenu();
    // Set after the menu has started, so abreBosses has to read the stores when it opens the
    // panel.
    juego().bossMenuValue = c.menuValue;
    juego().bossActual = c.bossActual;
    juego().languageDetected = c.language;
    menu->abreBosses();
    EXPECT_EQ(juego().bossMenuValue, c.menuValueAfter);
    const char* names[] = {"Joe", "Jack", "Bill", "Bony"};
    for (int i = 0; i < 4; ++i) {
      // The buttons are set in both panels, whichever language is showing; only the panel itself
      // depends on the language.
      EXPECT_EQ(active(std::string("Canvas/PanelBoss/") + names[i]), i < c.offered) << names[i];
      EXPECT_EQ(active(std::string("Canvas/PanelBossEn/") + names[i] + "En"), i < c.offered) << names[i];
    }
    EXPECT_EQ(active("Canvas/PanelBoss"), c.language == 0);
    EXPECT_EQ(active("Canvas/PanelBossEn"), c.language != 0);
    world->destroy(*world->find("Menu"));
    world->destroy(*canvas);
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

TEST_F(MainMenuTest, ChoosingABossStoresItsStartWaveAtOnceAndMarksItsButton) {
  struct Case {
    const char* op;
    int waveCheckPoint, boss;
    const char* button;
  };
  const Case cases[] = {{"bomberJoe", 1, 1, "Canvas/PanelBoss/Joe"},
                        {"uglyJack", 16, 2, "Canvas/PanelBoss/Jack"},
                        {"billBrain", 32, 3, "Canvas/PanelBoss/Bill"},
                        {"badBony", 48, 4, "Canvas/PanelBoss/Bony"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    juego().languageDetected = 1;  // the English menu is showing
    // No boss starts at wave 10, so every case must change the checkpoint. Boss 1 is already the
    // stored one for Joe, whose case therefore shows its effect only in the waves.
    juego().waveCheckPoint = 10;
    juego().bossActual = 1;
    startMenu();
    menu->abreBosses();
    // Calls the operation by its registered name; a name the menu does not know fails here.
    ASSERT_TRUE(menu->call(Name(c.op)));
    EXPECT_EQ(juego().waveCheckPoint, c.waveCheckPoint);
    EXPECT_EQ(juego().bossActual, c.boss);
    EXPECT_EQ(juego().waveActual, c.waveCheckPoint);
    EXPECT_EQ(savedGame().waveCheckPoint, c.waveCheckPoint) << "saved before the battle starts";
    EXPECT_EQ(savedGame().bossActual, c.boss);
    GameObject* burst = world->find("Canvas/SkullBurst");
    ASSERT_NE(burst, nullptr) << "the effect shows on the menu's canvas";
    // The English panel is the one showing, but its buttons share their places with the Spanish
    // ones. For uglyJack both stand at x -200.
    EXPECT_EQ(burst->position(), world->find(c.button)->position());
    EXPECT_EQ(world->sceneName(), "") << "the choice does not start the battle";
    world->destroy(*world->find("Menu"));
    world->destroy(*canvas);
    world->flush();
    canvas = &object("Canvas", nullptr);
    canvas->addComponent<Canvas>();
  }
}

TEST_F(MainMenuTest, TheQuestMarkAndTheCoinCounterFollowTheStoresOnEveryRefresh) {
  startMenu();
  EXPECT_FALSE(active("Canvas/QuestMark"));
  UiText& coins = *world->find("Canvas/Coins/Value")->getComponent<UiText>();

  quest().quest1Completed = true;
  // No frame runs after the post, so the menu must refresh while the notification is being
  // delivered.
  NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, "compruebaQuests");
  EXPECT_TRUE(active("Canvas/QuestMark"));

  juego().coinsState = 640;
  NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, "finDeBonus");
  EXPECT_EQ(coins.text, "640");

  quest().quest1Completed = false;
  juego().coinsState = 840;
  // Closing the quests refreshes both the mark and the counter, with no notification posted by the
  // test.
  menu->cierraQuests();
  EXPECT_FALSE(active("Canvas/QuestMark"));
  EXPECT_EQ(coins.text, "840");
  EXPECT_EQ(menu->coinsActual, 840);
}

TEST_F(MainMenuTest, OpeningTheQuestsRebuildsThePanelFromTheStore) {
  // Made before buildMenu adds its own child called Quests to the same canvas; the path given to
  // panelQuests below must lead to this one.
  GameObject& panel = object("Quests", canvas);
  auto& q = panel.addComponent<CtrlQuestState>();
  q.textoMision1 = Ref<UiText>(&label("Mission1", &panel));
  startMenu();
  // buildMenu leaves this field empty, so the panel is wired in here.
  setField(*menu, "panelQuests", "Canvas/Quests");
  EXPECT_EQ(q.textoMision1.get()->text, "Desbloquea a Devudi en la tienda");

  // Changing the store does not by itself redraw the panel; the new mission is expected once
  // abreQuests has run.
  quest().currentQuestPoint1 = 4;
  quest().quest1Completed = true;
  menu->abreQuests();
  EXPECT_EQ(q.textoMision1.get()->text, "Alcanza la ronda 10");
  EXPECT_TRUE(active("Canvas/QuestMark"));
}

TEST_F(MainMenuTest, PlayLoadsTheBattleAndExitQuits) {
  startMenu();
  menu->cargaJuego();
  EXPECT_FALSE(world->quitRequested());
  // The load asked for by cargaJuego is carried out in this step, which also removes the old menu.
  world->step(kFrame);
  EXPECT_EQ(world->sceneName(), "GameScene");
  EXPECT_NE(world->find("Battle"), nullptr);
  EXPECT_EQ(world->find("Menu"), nullptr);

  // The old scene's objects went with the load, so the second menu needs a new canvas to hang
  // from.
  canvas = &object("Canvas", nullptr);
  canvas->addComponent<Canvas>();
  startMenu();
  menu->quitaJuego();
  EXPECT_TRUE(world->quitRequested());
}

}  // namespace
}  // namespace wd
