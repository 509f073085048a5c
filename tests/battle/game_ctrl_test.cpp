/*
 * Checks the battle controller from the outside: tests prepare the stored state, start a battle,
 * post notifications or call button handlers, and compare fields, labels, panels and saved values.
 * Delayed effects are bracketed by two runs, one ending shortly before the expected moment and one
 * shortly after. Where persistence matters, Cargar() reloads the state so that the check sees what
 * was written and not what is in memory. Three suites share the fixture: general play, the game
 * over, and bosses with the TV. Several tests loop over cases on one controller and therefore
 * reset by hand what the previous case changed.
 */
#include "battle_fixture.hpp"
#include "core/settings/settings.hpp"
#include "platform/ads/advert_screen.hpp"
#include "platform/ads/test_advert_service.hpp"

namespace wd::test {
namespace {

class GameCtrlTest : public BattleFixture {};

// Stored lives fill both the current count and the maximum, and three lives light three of the
// four icons.
TEST_F(GameCtrlTest, ABattleStartsFromTheStoredState) {
  estado().livesState = 3;
  estado().waveCheckPoint = 27;
  estado().coinsState = 420;
  estado().bossActual = 2;
  GameCtrl& gc = startBattle();
  EXPECT_EQ(gc.vidasActuales, 3);
  EXPECT_EQ(gc.maxLife, 3);
  EXPECT_EQ(gc.waveActual, 27);
  EXPECT_EQ(estado().waveActual, 27);
  EXPECT_EQ(gc.coinsTextValue->text, "420");
  EXPECT_EQ(gc.coinsTextValueInicio->text, "420") << "the character choice shows the balance";
  EXPECT_EQ(gc.textoPuntuacion->text, "0");
  EXPECT_EQ(gc.healthBar->child(0)->getComponent<UiText>()->text, "Div Eded Evoz");
  EXPECT_TRUE(shown(gc.vida1) && shown(gc.vida2) && shown(gc.vida3));
  EXPECT_FALSE(shown(gc.vida4));
  EXPECT_TRUE(shown(gc.panelPrimeraSp)) << "first game: how to play";
  EXPECT_FALSE(shown(gc.panelPrimeraEn));
  // The character stands at (-6, -3) in the fixture, so the effects point lies one unit to its
  // right.
  EXPECT_EQ(gc.posicionEfectosPers, (Vec2{-5, -3}));
}

// The selected continue overrides two stored values: wave 15 replaces checkpoint 11, and one life
// replaces four. The maximum still comes from livesState, so lost lives can be regained up to
// four.
TEST_F(GameCtrlTest, AContinueStartsAtTheBossWaveWithTheLivesItHadThere) {
  estado().livesState = 4;
  estado().waveCheckPoint = 11;
  estado().SpecialCheckSelected = true;
  estado().SpecialCheckWave = 15;
  estado().VidasCheck = 1;
  GameCtrl& gc = startBattle();
  EXPECT_EQ(gc.waveActual, 15);
  EXPECT_EQ(gc.vidasActuales, 1);
  EXPECT_EQ(gc.maxLife, 4);
  // Consumed by the start, so that the following battle begins at the ordinary checkpoint again.
  EXPECT_FALSE(estado().SpecialCheckSelected);
  EXPECT_TRUE(shown(gc.vida1));
  EXPECT_FALSE(shown(gc.vida2));
}

// Two lives take two hits; the second also posts personajeMuerto and turns off the character and
// the slots. The third hit checks that neither counter moves once the player is dead.
TEST_F(GameCtrlTest, HitsCostLivesUntilTheGameIsLost) {
  estado().livesState = 2;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  postAs("DisparoZombie");
  EXPECT_EQ(gc.vidasActuales, 1);
  EXPECT_FALSE(shown(gc.vida2));
  EXPECT_TRUE(shown(gc.vida1));
  EXPECT_EQ(count("vidaPerdida"), 1);
  EXPECT_EQ(count("personajeMuerto"), 0);
  postAs("DisparoZombie");
  EXPECT_EQ(gc.vidasActuales, 0);
  EXPECT_FALSE(shown(gc.vida1));
  EXPECT_EQ(count("personajeMuerto"), 1);
  EXPECT_TRUE(gc.playerDead);
  EXPECT_FALSE(shown(gc.personaje));
  for (auto& s : slots) EXPECT_FALSE(s->activeSelf());
  postAs("DisparoZombie");
  EXPECT_EQ(count("vidaPerdida"), 2) << "a hit during the game over changes nothing";
  EXPECT_EQ(count("personajeMuerto"), 1);
}

TEST_F(GameCtrlTest, TheShieldAbsorbsHitsWithoutABlink) {
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  postAs("activaShield");
  postAs("DisparoZombie");
  EXPECT_EQ(gc.vidasActuales, 2);
  EXPECT_EQ(count("ataqueEvitado"), 1);
  EXPECT_EQ(count("vidaPerdida"), 0);
  // A hit that counts makes the body transparent at once, so an alpha of 1 right after the post
  // proves that no blink began.
  EXPECT_EQ(gc.personaje->child(1)->getComponent<SpriteRenderer>()->color.a, 1.f);
  postAs("desactivaShield");
  postAs("DisparoZombie");
  EXPECT_EQ(gc.vidasActuales, 1);
}

TEST_F(GameCtrlTest, AHitMakesTheCharacterBlinkFiveTimesAndEndWhite) {
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  auto* body = gc.personaje->child(1)->getComponent<SpriteRenderer>();
  auto* hiddenHand = gc.personaje->child(2)->getComponent<SpriteRenderer>();
  // Red makes the final reset visible: an inactive hand that was already white could not show that
  // white reached it.
  hiddenHand->color = gfx::Color{1, 0, 0, 1};
  postAs("DisparoZombie");
  EXPECT_EQ(body->color.a, 0.f);
  EXPECT_EQ(hiddenHand->color.a, 1.f) << "inactive images are not made transparent";
  // The post has already made the body transparent, so the first phase is counted before the loop,
  // and the loop adds one for each later change from visible to transparent.
  int transparentPhases = 1;
  bool wasTransparent = true;
  double whiteAt = -1;
  for (double t = 0; t < 1.5; t += kFrame) {
    world->step(kFrame);
    bool now = body->color.a == 0.f;
    if (now && !wasTransparent) ++transparentPhases;
    // Overwritten whenever visibility returns after a transparent frame, so it ends up holding the
    // start of the last white phase.
    if (!now) whiteAt = whiteAt < 0 || wasTransparent ? t : whiteAt;
    wasTransparent = now;
  }
  EXPECT_EQ(transparentPhases, 5);
  EXPECT_FALSE(wasTransparent);
  // Five transparent phases with four white ones between them make nine, about 0.1 seconds each,
  // so the final white begins near 0.9. The tolerance equals three frames.
  EXPECT_NEAR(whiteAt, 0.9, 0.05);
  EXPECT_EQ(hiddenHand->color, (gfx::Color{1, 1, 1, 1})) << "white reaches inactive images too";
}

// Four points minus ten would be -6 and is held at 0; fifteen more kills and another hostage give
// 15 - 10 = 5. The kill counter ignores hostages and keeps the sum, 4 + 15 = 19.
TEST_F(GameCtrlTest, KillsScoreAndAShotHostageCostsTenNotBelowZero) {
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  for (int i = 0; i < 4; ++i) postAs("zombieMuerto");
  EXPECT_EQ(gc.textoPuntuacion->text, "4");
  EXPECT_EQ(count("enemigoMuerto"), 4);
  postAs("girlMuerta");
  EXPECT_EQ(gc.puntuacionActual, 0);
  EXPECT_EQ(gc.textoPuntuacion->text, "0");
  for (int i = 0; i < 15; ++i) postAs("zombieMuerto");
  postAs("girlMuerta");
  EXPECT_EQ(gc.puntuacionActual, 5);
  EXPECT_EQ(gc.zombiesEliminados, 19);
}

// The first choice takes the countdown from 1 to 0, which activates the prompt. Setting it to 3
// before the second choice shows whether that choice counts down again.
TEST_F(GameCtrlTest, TheRatingCountdownRunsOncePerRunAndThePromptShowsWhileActive) {
  estado().countDownRate = 1;
  GameCtrl& gc = startBattle();
  gc.selectChar(2);
  EXPECT_EQ(estado().countDownRate, 0);
  EXPECT_TRUE(estado().rateActive);
  EXPECT_TRUE(shown(gc.panelRate));
  gc.panelRate->setActive(false);
  estado().countDownRate = 3;
  gc.selectChar(1);
  EXPECT_EQ(estado().countDownRate, 3) << "counted once per run";
  EXPECT_TRUE(shown(gc.panelRate)) << "shown at every choice while active";
}

TEST_F(GameCtrlTest, TheCharacterChoicePicksImageAndHurtSound) {
  struct Case {
    int n;
    const char* image;
    const char* grunt;
  };
  GameCtrl& gc = startBattle();
  // Odd entries 1 and 3 use the other hurt sound. The 7 lies outside the four images and falls
  // back to the first one with its sound.
  for (Case c : {Case{0, "c0", "gruntM"}, Case{1, "c1", "gruntF"}, Case{2, "c2", "gruntM"}, Case{3, "c3", "gruntF"},
                 Case{7, "c0", "gruntM"}}) {
    gc.selectChar(c.n);
    EXPECT_EQ(gc.personaje->child(1)->getComponent<SpriteRenderer>()->sprite.name, c.image) << c.n;
    EXPECT_EQ(gc.herido.name, c.grunt) << c.n;
  }
}

TEST_F(GameCtrlTest, RatingButtons) {
  GameCtrl& gc = startBattle();
  std::vector<std::string> opened;
  // A static hook that captures the local list by reference, so it has to be cleared before the
  // test returns.
  GameCtrl::openWebAddress = [&](const std::string& url) { opened.push_back(url); };
  Settings s;
  s.packageId = "com.example.game";
  setCurrentSettings(s);
  struct Case {
    int n;
    int countDown, coins;
    bool opensStore;
  };
  // Starting from a countdown of 5 and 100 coins, button 1 adds 500 coins and opens the store, and
  // 1 and 3 drop the countdown by 1000 while 2 raises it by 2. The 9 is no known button: it closes
  // the panels but changes no state, so rateActive stays true.
  for (Case c : {Case{1, -995, 600, true}, Case{2, 7, 100, false}, Case{3, -995, 100, false}, Case{9, 5, 100, false}}) {
    SCOPED_TRACE(c.n);
    estado().countDownRate = 5;
    estado().coinsState = 100;
    estado().rateActive = true;
    gc.panelRate->setActive(true);
    gc.panelRateEn->setActive(true);
    opened.clear();
    gc.rateButton(c.n);
    EXPECT_EQ(estado().countDownRate, c.countDown);
    EXPECT_EQ(estado().coinsState, c.coins);
    EXPECT_EQ(estado().rateActive, c.n > 3);
    EXPECT_FALSE(shown(gc.panelRate));
    EXPECT_FALSE(shown(gc.panelRateEn));
    if (c.opensStore) {
      EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.game"});
      EXPECT_EQ(gc.coinsTextValueInicio->text, "600");
    } else {
      EXPECT_TRUE(opened.empty());
    }
    if (c.n <= 3) {
      EstadoJuego& e = estado();
      // Kept before Cargar() overwrites the object, so that the comparison is between memory and
      // the saved value.
      int inMemory = e.countDownRate;
      e.Cargar();
      EXPECT_EQ(e.countDownRate, inMemory) << "saved";
    }
  }
  GameCtrl::openWebAddress = nullptr;
  setCurrentSettings(Settings{});
}

// The zombie and the hand are gone after one frame, while the panel stays for about a second more.
// The reload confirms that the first-game flag was saved as false.
TEST_F(GameCtrlTest, TheHowToPlayZombieClosesThePanelsASecondLater) {
  GameCtrl& gc = startBattle();
  gc.zombieHowTo = Ref<GameObject>(obj("zombieHowTo", canvas));
  gc.manoHowTo = Ref<GameObject>(obj("mano", canvas));
  ASSERT_TRUE(shown(gc.panelPrimeraSp));
  gc.zombieHowToPlay();
  world->step(kFrame);
  EXPECT_FALSE(gc.zombieHowTo.alive());
  EXPECT_FALSE(gc.manoHowTo.alive());
  EXPECT_TRUE(shown(gc.panelPrimeraSp));
  run(1.0);
  EXPECT_FALSE(shown(gc.panelPrimeraSp));
  estado().Cargar();
  EXPECT_FALSE(estado().primeraPartida);
}

// ---- game over ----

class GameOver : public BattleFixture {
 protected:
  // Ends when hits have used up the lives, so the battle must be running and no shield may be
  // active; with a shield the count would not fall and the loop would not stop.
  void lose(GameCtrl& gc) {
    while (gc.vidasActuales > 0) postAs("DisparoZombie");
  }
};

TEST_F(GameOver, TheScoreBecomesCoinsAndCountsUpOnThePanel) {
  estado().coinsState = 50;
  estado().waveReached = 3;
  estado().puntuacionMaxima = 100;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  for (int i = 0; i < 12; ++i) postAs("zombieMuerto");
  // Added to the 12 kills of the current wave, this gives the 42 expected on the panel.
  gc.totalZombiesEliminados = 30;
  // Above the stored best of 3, so the top wave becomes 5, whereas a score of 12 leaves the best
  // score at 100.
  gc.waveActual = 5;
  lose(gc);
  EXPECT_EQ(gc.rondaNow->text, "5");
  EXPECT_EQ(gc.eliminadosNowEn->text, "42");
  EXPECT_EQ(gc.rondaTop->text, "5");
  EXPECT_EQ(gc.puntuacionTopEn->text, "100");
  EXPECT_EQ(gc.puntuacionFinal->text, "0");
  run(1.3);
  EXPECT_FALSE(shown(gc.panelGameOver));
  run(0.2);
  EXPECT_TRUE(shown(gc.panelGameOver));
  EXPECT_TRUE(shown(gc.grupoSpGo));
  // The balance is credited in one go, 50 + 12 = 62, by the time the panel is up; the labels take
  // up to two more seconds to count there.
  EXPECT_EQ(estado().coinsState, 62);
  run(2.0);
  EXPECT_EQ(gc.puntuacionFinal->text, "12");
  EXPECT_EQ(gc.puntuacionFinalEn->text, "12");
  EXPECT_EQ(gc.coinsTextValue->text, "62");
  EstadoJuego& e = estado();
  e.Cargar();
  EXPECT_EQ(e.coinsState, 62);
  EXPECT_EQ(e.waveReached, 5);

  // Leaving with aPrincipal adds the score once more.
  gc.aPrincipal();
  EXPECT_EQ(estado().coinsState, 74);
}

TEST_F(GameOver, TheContinueIsOfferedOnTheSecondBossWaveOnce) {
  estado().waveCheckPoint = 15;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  lose(gc);
  run(1.5);
  EXPECT_TRUE(shown(gc.panelSpecialCheck));
  EXPECT_TRUE(shown(gc.fightAgain));
  EXPECT_TRUE(shown(gc.luchaDeNuevo));
  // Offering the continue leaves the advert countdown at its starting value of 3.
  EXPECT_EQ(estado().adInterCountDown, 3);

  // The continue was used: the next loss there counts the advert down instead.
  estado().specialCheckOn = false;
  estado().SpecialCheckSelected = true;
  estado().VidasCheck = 1;
  estado().SpecialCheckWave = 15;
  // Starts a second controller in the same world. Nothing here removes the first, but its player
  // is dead, so the hits posted by lose() no longer cost it lives.
  GameCtrl& again = startBattle();
  again.comienzaJuego();
  EXPECT_EQ(again.vidasActuales, 1);
  lose(again);
  run(1.5);
  EXPECT_FALSE(shown(again.panelSpecialCheck));
  EXPECT_EQ(estado().adInterCountDown, 2);
}

TEST_F(GameOver, TheThirdOrdinaryLossShowsTheFullScreenAdvert) {
  ads::TestAdvertService service;
  // The service lives on the stack, so it is uninstalled at the end of the test.
  ads::AdvertService::install(&service);
  GameObject& layer = obj("AdvertLayer");
  auto& screen = layer.addComponent<ads::AdvertScreen>();
  screen.panel = Ref<GameObject>(obj("panel", &layer));
  // startBattle() saves the state each time, so the countdown carries over: 2 after the first
  // loss, 1 after the second, and on the third the advert shows and the countdown returns to 3.
  for (int game = 1; game <= 3; ++game) {
    SCOPED_TRACE(game);
    GameCtrl& gc = startBattle();
    gc.comienzaJuego();
    lose(gc);
    run(1.5);
    EXPECT_EQ(service.isShowing(), game == 3);
    EXPECT_EQ(estado().adInterCountDown, game == 3 ? 3 : 3 - game);
  }
  EXPECT_EQ(service.showingPlacement(), ads::kDefaultPlacement);
  ads::AdvertService::install(nullptr);
}

TEST_F(GameOver, AScoreOfZeroShowsZeroThenTheCoins) {
  estado().coinsState = 9;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  // A marker that the game would not write itself, so the test can tell when the label is first
  // updated.
  gc.coinsTextValue->text = "stale";
  lose(gc);
  run(1.85);  // the panel is up, the count has not begun
  EXPECT_EQ(gc.puntuacionFinal->text, "0");
  EXPECT_EQ(gc.coinsTextValue->text, "stale");
  run(0.2);
  EXPECT_EQ(gc.coinsTextValue->text, "9");
}

// ---- bosses and the TV ----

class BossFlow : public BattleFixture {};

// Bosses 1 to 3 are 16 waves apart in their checkpoints: 11, 27, 43. Number 7 is outside the range
// and ends on the same 58 as boss 4.
TEST_F(BossFlow, ARoundEndSetsTheChapterCheckpoint) {
  GameCtrl& gc = startBattle();
  for (auto [boss, checkpoint] :
       {std::pair{1, 11}, std::pair{2, 27}, std::pair{3, 43}, std::pair{4, 58}, std::pair{7, 58}}) {
    gc.bossActual = boss;
    gc.healthBar->setActive(true);
    postAs("bossEnd");
    EXPECT_EQ(estado().waveCheckPoint, checkpoint) << boss;
    EXPECT_FALSE(shown(gc.healthBar));
  }
  estado().Cargar();
  EXPECT_EQ(estado().waveCheckPoint, 58) << "saved";
}

// A kill puts the checkpoint five waves beyond the one a bossEnd gives: 16, 32 and 48 against 11,
// 27 and 43. Boss 4 has no successor, so it stays at 4, the bar keeps its text and the checkpoint
// is still the 48 of the case before; the order of the cases matters.
TEST_F(BossFlow, AKillMovesToTheNextChapter) {
  struct Case {
    int before, after, checkpoint;
    const char* barText;
  };
  GameCtrl& gc = startBattle();
  auto* bar = gc.healthBar->child(0)->getComponent<UiText>();
  for (Case c : {Case{1, 2, 16, "Div Eded Evoz"}, Case{2, 3, 32, "Rodiv-Ired"}, Case{3, 4, 48, "Rov-Ezer"},
                 Case{4, 4, 48, "unchanged"}}) {
    SCOPED_TRACE(c.before);
    gc.bossActual = c.before;
    // A marker, since the last case must show that the label was not written at all.
    bar->text = "unchanged";
    estado().bonusDisponible = false;
    estado().specialCheckOn = false;
    estado().bossMenu = false;
    estado().bossMenuValue = 1;
    postAs("bossKilled");
    EXPECT_EQ(gc.bossActual, c.after);
    EXPECT_EQ(estado().bossActual, c.after);
    EXPECT_EQ(estado().bossMenuValue, c.after);
    EXPECT_EQ(estado().waveCheckPoint, c.checkpoint);
    EXPECT_TRUE(estado().bonusDisponible);
    EXPECT_TRUE(estado().specialCheckOn);
    EXPECT_TRUE(estado().bossMenu);
    EXPECT_EQ(bar->text, c.barText);
  }
  EstadoJuego& e = estado();
  e.Cargar();
  EXPECT_EQ(e.bossActual, 4);
  EXPECT_EQ(e.waveCheckPoint, 48);
  EXPECT_TRUE(e.bossMenu);
}

TEST_F(BossFlow, TheFightEndsTwoSecondsAfterTheBossUnlessThePlayerIsDead) {
  estado().waveCheckPoint = 10;
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  ASSERT_FALSE(gc.bossFightended);
  postAs("bossKilled");
  run(1.9);
  EXPECT_FALSE(gc.bossFightended);
  run(0.2);
  EXPECT_TRUE(gc.bossFightended);

  // The first half left bossFightended true, so the closing check needs it to be cleared again
  // after this point and then not set by the delayed end, because the player is dead.
  gc.waveActual = 26;
  gc.nextWave();
  gc.playerDead = true;
  postAs("bossEnd");
  run(3);
  EXPECT_FALSE(gc.bossFightended);
}

// Lit means zero or fewer waves left, so -1 works like 0. A lit TV gives one life up to maxLife
// and goes back to 5 waves even when the lives are already full, as in 2 of 2; with 3 waves left
// nothing changes.
TEST_F(BossFlow, TheTvGivesALifeBackOnlyWhenLit) {
  struct Case {
    int wavesLeft, lives, maxLife;
    int livesAfter, wavesLeftAfter;
  };
  GameCtrl& gc = startBattle();
  for (Case c : {Case{3, 1, 4, 1, 3}, Case{0, 1, 2, 2, 5}, Case{0, 2, 2, 2, 5}, Case{0, 2, 3, 3, 5},
                 Case{-1, 3, 3, 3, 5}, Case{0, 3, 4, 4, 5}, Case{0, 4, 4, 4, 5}}) {
    SCOPED_TRACE(std::to_string(c.wavesLeft) + " " + std::to_string(c.lives) + " " + std::to_string(c.maxLife));
    gc.wavesLeftToAd = c.wavesLeft;
    gc.vidasActuales = c.lives;
    gc.maxLife = c.maxLife;
    const Ref<GameObject>* icons[] = {&gc.vida1, &gc.vida2, &gc.vida3, &gc.vida4};
    // The lives were assigned directly, so the icons are matched to them by hand; otherwise they
    // would still show the previous case.
    for (int i = 0; i < 4; ++i) (*icons[i])->setActive(i < c.lives);
    gc.textoRondasRestantes->text = "";
    postAs("anuncioVisto");
    // The reward arrives a second after the notification: 0.9 seconds is too early, and 1.1 is
    // enough.
    run(0.9);
    EXPECT_EQ(gc.vidasActuales, c.lives) << "nothing before the second";
    run(0.2);
    EXPECT_EQ(gc.vidasActuales, c.livesAfter);
    EXPECT_EQ(gc.wavesLeftToAd, c.wavesLeftAfter);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*icons[i])->activeSelf(), i < c.livesAfter) << "icon " << i + 1;
    if (c.wavesLeftAfter == 5) {
      EXPECT_EQ(gc.textoRondasRestantes->text, "5 rondas \n para activar");
      EXPECT_EQ(gc.textoRondasRestantesEn->text, "5 waves to \n  activate");
    } else {
      EXPECT_EQ(gc.textoRondasRestantes->text, "");
    }
  }
}

// The TV starts five waves away and each completed wave takes one off, so the labels read 4, 3, 2,
// 1. On the fifth the count is 0 and both labels are emptied instead of showing a zero.
TEST_F(BossFlow, TheTvLightsUpAfterFiveCompletedWaves) {
  GameCtrl& gc = startBattle();
  gc.comienzaJuego();
  for (int wave = 1; wave <= 5; ++wave) {
    gc.actualizaOleada();
    if (wave < 5) {
      EXPECT_EQ(gc.textoRondasRestantes->text, std::to_string(5 - wave) + " rondas \n para activar");
    }
  }
  EXPECT_EQ(gc.wavesLeftToAd, 0);
  EXPECT_EQ(gc.textoRondasRestantes->text, "");
  EXPECT_EQ(gc.textoRondasRestantesEn->text, "");
}

}  // namespace
}  // namespace wd::test
