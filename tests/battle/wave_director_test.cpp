/*
 * Checks how GameCtrl runs its waves: which slots open, when the quota ends a wave, and how a wave
 * completes or resumes. The table test sets the wave number, calls nextWave and compares flags,
 * objects, colours and the recorded posts with the row. The other tests drive the same controller
 * by direct calls or bus posts and read posts, the log of notifications, to see what came out.
 * Saved state in estado() is filled in before startBattle, because the controller takes its
 * starting wave from there. Clear posts before the step being measured, or counts include earlier
 * traffic.
 */
#include <map>
#include <set>
#include <sstream>

#include "battle_fixture.hpp"

namespace wd::test {
namespace {

// The wave table as the designers wrote it: active slots, then what else the wave does.
struct Expected {
  int wave;
  // Words from kSlotNames, split at spaces and compared as a set, so their order is free. A word
  // that matches no slot name leaves its slot expected shut.
  const char* active;
  // A boss name matters only beside "after", where that boss must be hidden; a "boss" row expects
  // all four objects to stay shown. "after" with no name, as in waves 16 and 32, checks only that
  // the score panel is back.
  const char* also;  // "", "girlActiva" ..., "boss bomberJoe", "boss bomberJoe checkpoint", "after", "after uglyJack"
};

// Waves 1 to 66 have a row each; 100 stands for play far past them and expects the same slots as
// 65 and 66.
const Expected kWaves[] = {
    {1, "V1 V2 V3 door random", ""},
    {2, "V1 V2 door bush random", "girlActiva"},
    {3, "V1 V2 V3 bush mohawk random", ""},
    {4, "V2 door bush cactus random", ""},
    {5, "V2 V3 bush cactus mohawk random", "zombieGirlActivo"},
    {6, "V3 bush cactus skull mohawk random", ""},
    {7, "V1 V2 door skull random", "zombieRifleActivo"},
    {8, "V1 V2 V3 door bush mohawk random", ""},
    {9, "V1 V2 door cactus skull random", ""},
    {10, "door mohawk", "boss bomberJoe"},
    {11, "V1 V2 door cactus fat random", "after bomberJoe"},
    {12, "V2 bush cactus skull mohawk random", ""},
    {13, "V2 door bush skull fat random", ""},
    {14, "V1 V2 V3 door bush cactus fat random", ""},
    {15, "door mohawk", "boss bomberJoe checkpoint"},
    {16, "V1 V2 V3 door bush cactus fat random", "after"},
    {17, "V2 door bush skull mohawk random", ""},
    {18, "V2 door bush skull fat random", ""},
    {19, "V2 V3 door bush skull mohawk random", ""},
    {20, "V2 door bush skull fat random", ""},
    {21, "V2 door bush cactus skull mohawk random", ""},
    {22, "V2 door bush skull fat random", ""},
    {23, "V1 V2 door bush skull mohawk random", ""},
    {24, "V2 door bush skull fat random", ""},
    {25, "V2 door bush skull mohawk random", ""},
    {26, "door mohawk", "boss uglyJack"},
    {27, "V2 door bush skull fat random", "after uglyJack"},
    {28, "V2 door bush skull mohawk random", ""},
    {29, "V2 door bush skull fat random", ""},
    {30, "V2 door bush skull mohawk random", ""},
    {31, "door skull", "boss uglyJack checkpoint"},
    {32, "V2 door bush skull space", "after"},
    {33, "V2 door bush skull space", ""},
    {34, "V2 door bush skull fat space", ""},
    {35, "V2 door bush skull mohawk space", ""},
    {36, "V2 door bush skull space", ""},
    {37, "V2 door bush skull fat space", ""},
    {38, "V2 door bush skull space", ""},
    {39, "V2 door bush cactus skull space", ""},
    {40, "V1 V2 V3 door bush space", ""},
    {41, "V2 door bush skull space", ""},
    {42, "V2", "boss billBrain"},
    {43, "V2 door bush skull space", "after billBrain"},
    {44, "V2 door bush skull space", ""},
    {45, "V2 door bush skull space", ""},
    {46, "V2 door bush skull space", ""},
    {47, "V2", "boss billBrain checkpoint"},
    {48, "V2 door bush skull mohawk random", "after billBrain"},
    {49, "V1 V2 door bush skull fat space random", ""},
    {50, "V2 door bush skull mohawk fat random", ""},
    {51, "V2 V3 door bush skull mohawk space random", ""},
    {52, "V2 door bush cactus skull mohawk random", ""},
    {53, "V2 V3 door skull fat space random", ""},
    {54, "V1 V2 V3 door bush skull random", ""},
    {55, "V3 door bush cactus skull mohawk random", ""},
    {56, "V1 V2 V3 door bush cactus space random", ""},
    {57, "V1 V2", "boss badBony sky"},
    {58, "V1 V2 door bush cactus skull random", "after badBony sky"},
    {59, "V1 V2 door bush skull fat space random", ""},
    {60, "V2 V3 door bush skull mohawk space random", ""},
    {61, "V2 door bush skull mohawk space random", ""},
    {62, "V2 door bush skull mohawk space random", ""},
    {63, "V1 door", "boss badBony checkpoint sky"},
    {64, "V1 V2 V3 door bush cactus skull mohawk fat space random", "after badBony sky"},
    {65, "V1 V2 V3 door bush cactus skull mohawk fat space random", ""},
    {66, "V1 V2 V3 door bush cactus skull mohawk fat space random", ""},
    {100, "V1 V2 V3 door bush cactus skull mohawk fat space random", ""},
};

// The position is the key: entry s is matched with slotStops()[s], slots[s] and, in stopAll,
// kStops[s]. "door" is 3, so its stop is p4Parada. Reorder one list and the others must follow.
const char* const kSlotNames[] = {"V1",    "V2",     "V3",  "door",  "bush",  "cactus",
                                  "skull", "mohawk", "fat", "space", "random"};

// Empty text gives an empty set, so a row with "" expects no extras.
std::set<std::string> words(const char* text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

class WaveDirector : public BattleFixture {};

TEST_F(WaveDirector, EveryWaveOpensItsSlotsAndDoesItsExtras) {
  // One battle serves all the rows, so whatever a row changes has to be put back at the top of the
  // loop.
  GameCtrl& gc = startBattle();
  const std::map<std::string, Ref<GameObject>*> bosses = {
      {"bomberJoe", &gc.bomberJoe}, {"uglyJack", &gc.uglyJack}, {"billBrain", &gc.billBrain}, {"badBony", &gc.badBony}};
  auto* skyImage = gc.cieloA->child(0)->getComponent<SpriteRenderer>();
  for (const Expected& row : kWaves) {
    SCOPED_TRACE("wave " + std::to_string(row.wave));
    std::set<std::string> active = words(row.active), also = words(row.also);
    // Every boss object starts shown, so that an "after" row visibly hides its own.
    for (auto& [name, ref] : bosses) (*ref)->setActive(true);
    // A boss row ends with this false, and the row after it must not inherit that.
    gc.bossFightended = true;
    gc.vidasActuales = 3;
    // No wave is numbered -1, so the value survives only if the row writes no checkpoint.
    estado().SpecialCheckWave = -1;
    // Mid grey is neither colour that a "sky" row sets, which lets the check below tell an
    // untouched sky from a repainted one.
    skyImage->color = gfx::Color{0.5f, 0.5f, 0.5f, 1};
    posts.clear();

    // nextWave opens the wave already held in waveActual and does not advance it: with 10 set
    // here, the title must read "Ronda 10".
    gc.waveActual = row.wave;
    gc.nextWave();

    auto stops = gc.slotStops();
    for (int s = 0; s < 11; ++s) {
      bool on = active.count(kSlotNames[s]) > 0;
      // The flag is the inverse of the table: false while the slot runs, true when it is shut.
      EXPECT_EQ(*stops[static_cast<size_t>(s)], !on) << kSlotNames[s];
      EXPECT_EQ(slots[static_cast<size_t>(s)]->activeSelf(), on) << kSlotNames[s];
    }
    // Not the stop flag of the mohawk slot: in wave 3 stops[7] must be false while this one stays
    // true.
    EXPECT_TRUE(gc.mohawkstop);

    bool boss = also.count("boss") > 0, after = also.count("after") > 0;
    for (auto& [name, ref] : bosses) {
      bool named = also.count(name) > 0;
      bool expectShown = after && named ? false : true;
      EXPECT_EQ((*ref)->activeSelf(), expectShown) << name;
    }
    EXPECT_EQ(gc.bossFightended, !boss);
    EXPECT_EQ(count("bossBattle"), boss ? 1 : 0);
    if (boss) {
      EXPECT_TRUE(shown(gc.healthBar));
    }
    // Hidden by hand so that the next boss row has to show it again itself.
    gc.healthBar->setActive(false);
    EXPECT_EQ(estado().SpecialCheckWave, also.count("checkpoint") ? row.wave : -1);
    if (also.count("checkpoint")) {
      EXPECT_EQ(estado().VidasCheck, 3);
    }

    for (const char* unlock : {"girlActiva", "zombieGirlActivo", "zombieRifleActivo"})
      EXPECT_EQ(count(unlock), also.count(unlock) ? 1 : 0) << unlock;

    // Wave 57 darkens the sky to 0.23, 58 turns it white, and 59 must leave the 0.5 grey set
    // above.
    gfx::Color sky = skyImage->color;
    gfx::Color expectedSky{0.5f, 0.5f, 0.5f, 1};
    if (also.count("sky")) expectedSky = boss ? gfx::Color{0.23f, 0.23f, 0.23f, 1} : gfx::Color{1, 1, 1, 1};
    EXPECT_EQ(sky, expectedSky);

    // Checked only for "boss" and "after" rows; in the others the panel keeps what an earlier row
    // left.
    float panelAlpha = gc.panelPuntos->getComponent<UiImage>()->color.a;
    if (boss) {
      EXPECT_EQ(panelAlpha, 0.f);
      EXPECT_EQ(gc.textoPuntuacion->color.a, 0.f);
    }
    if (after) {
      EXPECT_NEAR(panelAlpha, 168.f / 255.f, 1e-6);
      EXPECT_EQ(gc.textoPuntuacion->color.a, 1.f);
    }

    // Stops the test here if nothing was posted, since back() on an empty list is undefined.
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back(), "startWave") << "the wave starts after its slots are set";
    EXPECT_EQ(gc.textRonda->text, "Ronda " + std::to_string(row.wave));
    EXPECT_EQ(estado().waveActual, row.wave);
  }
}

TEST_F(WaveDirector, TheQuotaEndsTheWaveOneEnemyAfterTheCount) {
  struct Case {
    int startWave;
    int enemiesBeforeEnd;  // enemies that come out without ending the wave
  };
  // From wave 1, ten enemies post nothing and the eleventh posts endingWave.
  for (Case c : {Case{1, 10}, Case{2, 10}, Case{3, 3}, Case{11, 11}}) {
    SCOPED_TRACE("start at wave " + std::to_string(c.startWave));
    // The first case builds the battle from this checkpoint; later ones reuse the controller and
    // move waveActual directly.
    estado().waveCheckPoint = c.startWave;
    if (!ctrl) startBattle();
    else {
      g().waveActual = c.startWave;
    }
    g().comienzaJuego();
    posts.clear();
    for (int i = 0; i < c.enemiesBeforeEnd; ++i) g().zombieGenerado();
    EXPECT_EQ(count("endingWave"), 0);
    g().zombieGenerado();
    EXPECT_EQ(count("endingWave"), 1);
    g().zombieGenerado();
    EXPECT_EQ(count("endingWave"), 2) << "every later enemy repeats it";
  }
}

TEST_F(WaveDirector, TheFirstTwoBossesEndTheirWavesThemselves) {
  startBattle();
  for (int wave : {10, 15, 26, 31}) {
    g().waveActual = wave;
    // Thirty enemies go far past a quota of 5, so silence shows that these waves ignore the count.
    g().waveZombies = 5;
    g().nextWave();
    posts.clear();
    for (int i = 0; i < 30; ++i) g().zombieGenerado();
    EXPECT_EQ(count("endingWave"), 0) << wave;
  }
  for (int wave : {42, 47, 57, 63}) {
    g().waveActual = wave;
    // With a quota of 0 the very first enemy is already one past the count, so these boss waves do
    // follow the quota.
    g().waveZombies = 0;
    g().nextWave();
    posts.clear();
    g().zombieGenerado();
    EXPECT_EQ(count("endingWave"), 1) << wave;
  }
}

TEST_F(WaveDirector, WaveSixtyFiveNeedsSeventySixEnemies) {
  startBattle();
  g().waveActual = 64;
  // Moves 64 on to 65 and sets the quota; nextWave then only opens the wave, so the 75 counts down
  // from here and the 76th enemy ends it.
  g().actualizaOleada();
  EXPECT_EQ(g().waveActual, 65);
  EXPECT_EQ(g().waveZombies, 75);
  g().nextWave();
  posts.clear();
  for (int i = 0; i < 75; ++i) g().zombieGenerado();
  EXPECT_EQ(count("endingWave"), 0);
  g().zombieGenerado();
  EXPECT_EQ(count("endingWave"), 1);
}

// Posts the stop of every slot the wave runs, in table order, through the bus.
void stopAll(WaveDirector& t, GameCtrl& gc) {
  static const char* const kStops[] = {"p1Parada", "p2Parada", "p3Parada",  "p4Parada",    "p5Parada",    "p6Parada",
                                       "p7Parada", "p8Parada", "fatParada", "spaceParada", "randomParada"};
  // These are pointers to the live flags. Shut slots are skipped: in wave 1 the loop posts
  // p1Parada to p4Parada and randomParada.
  auto stops = gc.slotStops();
  for (int s = 0; s < 11; ++s)
    if (!*stops[static_cast<size_t>(s)])
      NotificationCenter::DefaultCenter(gc.world())->PostNotification(nullptr, kStops[s]);
  (void)t;
}

TEST_F(WaveDirector, AWaveCompletesOnceWhenEverySlotHasStopped) {
  // One record above this game and one below it: wave 4 must survive reaching wave 2, while 2
  // kills must give way to 7.
  estado().waveReached = 4;
  estado().puntuacionMaxima = 2;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  for (int i = 0; i < 7; ++i) postAs("zombieMuerto");
  posts.clear();
  // V1, V2, V3 and the door stop; the random slot is still out.
  for (const char* s : {"p1Parada", "p2Parada", "p3Parada", "p4Parada"}) postAs(s);
  EXPECT_EQ(count("celebraCompletada"), 0);
  postAs("randomParada");
  EXPECT_EQ(count("celebraCompletada"), 1);
  postAs("p2Parada");
  postAs("randomParada");
  EXPECT_EQ(count("celebraCompletada"), 1) << "repeated stops change nothing";

  // The panel opens about three seconds after the celebration: still hidden at 2.9, shown by 3.1.
  run(2.9);
  EXPECT_FALSE(shown(gc.panelWaveCompleted));
  run(0.2);
  EXPECT_TRUE(shown(gc.panelWaveCompleted));
  EXPECT_TRUE(shown(gc.grupoSp));
  EXPECT_FALSE(shown(gc.grupoEn));
  EXPECT_EQ(gc.waveActual, 2);
  EXPECT_EQ(gc.waveZombies, 12);
  EXPECT_EQ(gc.textoEnemEliminados->text, "7");
  EXPECT_EQ(gc.textoTotalEliminadosEn->text, "7");
  EXPECT_EQ(gc.rondaAlcanzada->text, "4") << "the best wave stays when this one is lower";
  EXPECT_EQ(gc.puntuacionAlcanzadaEn->text, "7");
  EXPECT_EQ(gc.textoRondasRestantes->text, "4 rondas \n para activar");
  EXPECT_EQ(gc.textoRondasRestantesEn->text, "4 waves to \n  activate");
  EstadoJuego& e = estado();
  // Reloads from the store, so the two checks below read what was saved and not what was left in
  // memory.
  e.Cargar();
  EXPECT_EQ(e.puntuacionMaxima, 7) << "saved";
  EXPECT_EQ(e.waveReached, 4);
  EXPECT_TRUE(shown(gc.panelMejorPartida));

  // The next wave clears the kill count and hides the panel.
  gc.nextWave();
  EXPECT_FALSE(shown(gc.panelWaveCompleted));
  EXPECT_EQ(gc.zombiesEliminados, 0);
  // Wave 2 is finished without a kill, so the total stays at 7, the record is not beaten and the
  // best-game panel stays hidden.
  stopAll(*this, gc);
  run(3.1);
  EXPECT_EQ(gc.totalZombiesEliminados, 7);
  EXPECT_EQ(gc.waveActual, 3);
  EXPECT_TRUE(shown(gc.panelNuevoEnemigo)) << "wave 3 brings a new enemy";
  EXPECT_FALSE(shown(gc.panelMejorPartida));
  GameObject* pictures = gc.panelNuevoEnemigo->child(0);
  EXPECT_TRUE(pictures->child(0)->activeSelf());
  EXPECT_FALSE(pictures->child(1)->activeSelf());
}

TEST_F(WaveDirector, ABossWaveCompletesOnlyAfterTheFight) {
  estado().waveCheckPoint = 42;
  estado().bossActual = 3;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  posts.clear();
  // Wave 42 runs V2 alone, so this is its last stop, and in an ordinary wave it would bring the
  // celebration at once.
  postAs("p2Parada");
  run(3.5);
  EXPECT_EQ(count("celebraCompletada"), 0);
  postAs("bossEnd");
  // The celebration follows bossEnd by about two seconds: none at 1.9, one by 2.1.
  run(1.9);
  EXPECT_EQ(count("celebraCompletada"), 0);
  run(0.2);
  EXPECT_EQ(count("celebraCompletada"), 1);
  EXPECT_TRUE(gc.bossFightended);
}

TEST_F(WaveDirector, ALossDuringTheCelebrationStillShowsTheWavePanel) {
  // Two lives, so the two shots below kill the player, after the celebration has begun but before
  // its panel is due.
  estado().livesState = 2;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  stopAll(*this, gc);
  ASSERT_EQ(count("celebraCompletada"), 1);
  postAs("DisparoZombie");
  postAs("DisparoZombie");
  ASSERT_TRUE(gc.playerDead);
  run(3.1);
  EXPECT_TRUE(shown(gc.panelWaveCompleted));
  EXPECT_EQ(gc.waveActual, 2);
}

TEST_F(WaveDirector, AResumedGameUnlocksEveryEnemyKindWhoseWaveHasPassed) {
  // The starting wave's own row posts its unlock when the first wave begins, not at start.
  struct Case {
    int wave;
    std::vector<std::string> unlocks;
  };
  // An unlock counts only if its wave lies before the starting one. The table has them at waves 2,
  // 5 and 7, so starting at 2 posts none, 3 posts the first and 7 still lacks the rifle.
  const std::vector<Case> cases = {
      {1, {}},
      {2, {}},
      {3, {"girlActiva"}},
      {7, {"girlActiva", "zombieGirlActivo"}},
      {11, {"girlActiva", "zombieGirlActivo", "zombieRifleActivo"}},
      {15, {"girlActiva", "zombieGirlActivo", "zombieRifleActivo"}},
      {40, {"girlActiva", "zombieGirlActivo", "zombieRifleActivo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    estado().waveCheckPoint = c.wave;
    // Cleared before startBattle because the unlocks are posted while the battle starts up.
    posts.clear();
    startBattle();
    // Keeps order and repeats, so an unlock posted twice or out of turn fails the comparison.
    std::vector<std::string> unlocks;
    for (const std::string& p : posts)
      if (p == "zombieRifleActivo" || p == "girlActiva" || p == "zombieGirlActivo") unlocks.push_back(p);
    EXPECT_EQ(unlocks, c.unlocks);
    EXPECT_EQ(g().waveActual, c.wave);
  }
}

}  // namespace
}  // namespace wd::test
