// The battle scene as shipped: it builds, GameCtrl's references all point somewhere, and a
// wave plays through the real slots to its completion.
#include <functional>

#include "battle/rewarded_video.hpp"
#include "core/state/sound_manager.hpp"
#include "battle_fixture.hpp"
#include "game/game_classes.hpp"
#include "platform/ads/advert_screen.hpp"
#include "platform/ads/test_advert_service.hpp"
#include "platform/anim/animator.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/render/input.hpp"
#include "platform/render/screen_feedback.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/sound/audio_source.hpp"

namespace wd::test {
namespace {

class ShippedGameScene : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    registerEngineClasses();
    registerGameClasses();
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    GameObject* o = world->find("GameCtrl");
    ASSERT_NE(o, nullptr);
    ctrl = Ref<GameCtrl>(o->getComponent<GameCtrl>());
  }
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
};

TEST_F(ShippedGameScene, EveryReferenceOfTheBattleControllerIsSet) {
  ASSERT_TRUE(ctrl);
  const ClassInfo& info = ctrl->classInfo();
  for (const FieldEntry& f : info.fields) {
    if (f.type.rfind("Ref<", 0) != 0 && f.type != "Prefab" && f.type != "Sound") continue;
    if (f.name == "herido") continue;  // chosen with the character
    EXPECT_FALSE(f.get(*ctrl).is_null()) << f.name;
  }
  EXPECT_EQ(ctrl->characters.size(), 4u);
  // The wave-completed panel's new-enemy part holds its three pictures under its first child.
  for (auto* n : {&ctrl->panelNuevoEnemigo, &ctrl->panelNuevoEnemigoEn}) {
    ASSERT_GT((*n)->childCount(), 0);
    EXPECT_EQ((*n)->child(0)->childCount(), 3);
  }
  // The character's image is its second child.
  EXPECT_NE(ctrl->personaje->child(1)->getComponent<SpriteRenderer>(), nullptr);
  EXPECT_NE(ctrl->healthBar->getComponentInChildren<UiText>(true), nullptr);
}

TEST_F(ShippedGameScene, AWaveOfTheRealSlotsCompletes) {
  g().comienzaJuego();
  // Play the wave's quota out by posting the kills the zones would: every enemy that comes
  // out leaves its slot free again when killed.
  for (int i = 0; i < 20 * 60 * 4 && !shown(g().panelWaveCompleted); ++i) {
    world->step(kFrame);
    if (i % 30 == 0)
      for (const char* k : {"muerteV1", "muerteV2", "muerteV3", "muertePuerta"}) postAs(k);
    if (g().vidasActuales < 2) g().vidasActuales = 2;  // keep the game alive; this test is about the wave
  }
  EXPECT_TRUE(shown(g().panelWaveCompleted));
  EXPECT_EQ(count("celebraCompletada"), 1);
  EXPECT_EQ(g().waveActual, 2);
}

// A first game opens on how to play: its card lies over the character choice and keeps taps
// off it until the practice zombie is hit, so nobody starts a battle with the card still up.
TEST_F(ShippedGameScene, HowToPlayKeepsTheCharacterChoiceUntilThePracticeZombieIsHit) {
  ASSERT_TRUE(shown(g().panelPrimeraSp));
  auto centreOf = [&](const char* path) {
    GameObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    const auto r = o ? screenRectOf(*o) : std::nullopt;
    EXPECT_TRUE(r) << path;
    return r ? r->centre() : Vec2{};
  };
  const char* choice[] = {"Canvas/PanelInicio/Marco/Char0", "Canvas/PanelInicio/Marco/Char1",
                          "Canvas/PanelInicio/Marco/Char2", "Canvas/PanelInicio/Marco/Char3",
                          "Canvas/PanelInicio/Marco/Jugar", "Canvas/PanelInicio/Marco/Volver"};
  auto rectOf = [&](const char* path) {
    GameObject* o = world->find(path);
    const auto r = o ? screenRectOf(*o) : std::nullopt;
    EXPECT_TRUE(r) << path;
    return r.value_or(Rect{});
  };
  auto inside = [](const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
  };
  // One card, not two panels half over each other: it hides the whole choice, and the
  // practice zombie and its finger stand on it.
  const Rect cardRect = rectOf("Canvas/ComoJugar/panelPrimeraSp/Marco");
  EXPECT_TRUE(inside(rectOf("Canvas/PanelInicio/Marco"), cardRect));
  EXPECT_TRUE(inside(rectOf("Canvas/ComoJugar/Practica/zombieHowTo"), cardRect));
  EXPECT_TRUE(inside(rectOf("Canvas/ComoJugar/Practica/manoHowTo"), cardRect));

  GameObject* card = world->find("Canvas/ComoJugar");
  ASSERT_NE(card, nullptr);
  for (const char* path : choice) {
    GameObject* top = topTargetAt(*world, centreOf(path));
    ASSERT_NE(top, nullptr) << path;
    EXPECT_TRUE(top->isDescendantOf(*card)) << path << " is reachable under the card: " << top->name();
  }
  EXPECT_FALSE(tapAt(*world, centreOf("Canvas/PanelInicio/Marco/Jugar")));
  EXPECT_FALSE(tapAt(*world, centreOf("Canvas/PanelInicio/Marco/Volver")));
  EXPECT_EQ(count("nuevaPartida"), 0);
  EXPECT_EQ(world->sceneName(), "GameScene") << "the choice's menu button was not reached";

  const Vec2 zombie = centreOf("Canvas/ComoJugar/Practica/zombieHowTo");
  ASSERT_EQ(topTargetAt(*world, zombie), g().zombieHowTo.get());
  EXPECT_TRUE(tapAt(*world, zombie));
  run(1.1);
  EXPECT_FALSE(shown(g().panelPrimeraSp));
  EXPECT_TRUE(tapAt(*world, centreOf("Canvas/PanelInicio/Marco/Char2")));
  EXPECT_TRUE(tapAt(*world, centreOf("Canvas/PanelInicio/Marco/Jugar")));
  EXPECT_EQ(count("nuevaPartida"), 1);
}

// The reward TV is the TV picture, dark until five waves are done, then lit; the continue
// offer's TV is the lit one.
TEST_F(ShippedGameScene, TheRewardTvShowsItsPictureDarkThenLit) {
  auto* tv = g().TVads->getComponent<UiImage>();
  ASSERT_NE(tv, nullptr);
  EXPECT_EQ(tv->sprite.name, "ui/tv:off");
  g().wavesLeftToAd = 1;
  g().actualizaOleada();
  run(0.2);
  EXPECT_EQ(tv->sprite.name, "ui/tv:on");
  EXPECT_EQ(g().textoRondasRestantes->text, "");
  postAs("anuncioVisto");
  run(0.1);
  EXPECT_EQ(tv->sprite.name, "ui/tv:off") << "the video was watched: the TV goes dark again";

  auto* offer = g().tvSpecialCheck->getComponent<UiImage>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->sprite.name, "ui/tv:on");
}

TEST_F(ShippedGameScene, TheWaveBannerShowsOnceTheFirstWaveHasItsTitle) {
  auto* banner = world->find("Canvas/Hud/Ronda")->getComponent<UiImage>();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->enabled()) << "no empty banner over the character choice";
  g().comienzaJuego();
  world->step(kFrame);
  EXPECT_FALSE(g().textRonda->text.empty());
  EXPECT_TRUE(banner->enabled());
}

TEST_F(ShippedGameScene, TheScoreFrameAndTheTvPlateGoWithTheirText) {
  auto* frame = world->find("Canvas/Hud/panelPuntos/Marco")->getComponent<UiImage>();
  auto* plate = world->find("Canvas/Hud/Restantes")->getComponent<UiImage>();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(plate, nullptr);
  g().comienzaJuego();
  world->step(kFrame);
  EXPECT_TRUE(frame->enabled());
  EXPECT_TRUE(plate->enabled());
  g().apagaPanelPuntos();  // a boss fight hides the score
  world->step(kFrame);
  EXPECT_FALSE(frame->enabled());
  g().activaPanelPuntos();
  world->step(kFrame);
  EXPECT_TRUE(frame->enabled());
  g().wavesLeftToAd = 1;
  g().actualizaOleada();  // the TV lights up: no count left to show
  world->step(kFrame);
  EXPECT_FALSE(plate->enabled());
}

// A video over the battle holds it still: while it plays no enemy comes out or fires, no life
// is lost, the wave's count and its enemies' clips stand where they were, the music waits;
// once it has ended the battle carries on from there.
TEST_F(ShippedGameScene, AnAdvertOverTheBattleHoldsItStillUntilItEnds) {
  ads::TestAdvertService service;
  ads::AdvertService::install(&service);
  auto* screen = world->find("AdvertCanvas/Advert")->getComponent<ads::AdvertScreen>();
  ASSERT_NE(screen, nullptr);
  service.attachScreen(*screen);
  service.initialize("test-game", true);
  g().comienzaJuego();
  Animator* enemy = nullptr;
  for (int i = 0; i < 60 * 20 && !enemy; ++i) {
    world->step(kFrame);
    for (Ref<GameObject>* slot : g().slotObjects())
      for (int c = 0; c < (*slot)->childCount() && !enemy; ++c)
        if (Animator* a = (*slot)->child(c)->getComponent<Animator>(); a && a->currentStateName() == "Exposed")
          enemy = a;
  }
  ASSERT_NE(enemy, nullptr) << "an enemy stands out, about to fire";
  const int lives = g().vidasActuales;
  const int quota = g().waveZombies;
  const double clock = world->time();
  const std::string state = enemy->currentStateName();
  const float stateTime = enemy->stateTime();
  AudioSource* music = world->find("Sound/Music")->getComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  const double musicTime = music->time();
  posts.clear();

  service.show(ads::kRewardedPlacement);  // as the TV's button does
  ASSERT_TRUE(service.isShowing());
  run(screen->rewardedSeconds - 0.2);
  EXPECT_TRUE(service.isShowing());
  EXPECT_EQ(g().vidasActuales, lives);
  EXPECT_EQ(g().waveZombies, quota);
  EXPECT_DOUBLE_EQ(world->time(), clock);
  EXPECT_EQ(enemy->currentStateName(), state);
  EXPECT_FLOAT_EQ(enemy->stateTime(), stateTime);
  EXPECT_NEAR(music->time(), musicTime, 1e-6);
  EXPECT_EQ(count("DisparoZombie"), 0);
  EXPECT_EQ(count("zombieGenerado"), 0);

  run(0.4);
  EXPECT_FALSE(service.isShowing());
  EXPECT_FALSE(world->paused());
  run(8);
  EXPECT_GT(world->time(), clock + 7.9);
  EXPECT_GT(count("zombieGenerado") + count("DisparoZombie"), 0) << "the battle carries on after the video";
  ads::AdvertService::install(nullptr);
}

// The game-over panel offers a video without a reward beside its frame; it plays like the others.
TEST_F(ShippedGameScene, TheGameOverPanelOffersASupportVideo) {
  GameObject* button = world->find("Canvas/panelGameOver/Apoyo/verVideo");
  ASSERT_NE(button, nullptr);
  auto* video = button->getComponent<NonRewardedVideo>();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->myButton.get(), button->getComponent<Button>());
  EXPECT_EQ(video->myPlacementId, "rewardedVideo");
}

// The test advert is the game's own screen: it speaks the game's language.
TEST_F(ShippedGameScene, TheTestAdvertSpeaksTheGamesLanguage) {
  ads::TestAdvertService service;
  ads::AdvertService::install(&service);
  auto* screen = world->find("AdvertCanvas/Advert")->getComponent<ads::AdvertScreen>();
  ASSERT_NE(screen, nullptr);
  service.attachScreen(*screen);
  service.initialize("test-game", true);
  auto shownTitle = [&]() -> std::string {
    std::string out;
    for (const char* p : {"AdvertCanvas/Advert/Panel/TituloVideo", "AdvertCanvas/Advert/Panel/TituloAnuncio"})
      if (GameObject* o = world->find(p); o && o->activeInHierarchy()) out += o->getComponent<UiText>()->text;
    return out;
  };
  auto label = [&](const char* p) { return world->find(p)->getComponent<UiText>()->text; };
  struct Case {
    int language;
    std::string_view placement;
    const char* title;
    const char* skip;
  };
  for (const Case& c :
       {Case{0, ads::kRewardedPlacement, "VÍDEO DE PRUEBA - PREMIO", "SALTAR →"},
        Case{0, "video", "ANUNCIO DE PRUEBA", "SALTAR →"},
        Case{1, ads::kRewardedPlacement, "TEST VIDEO - REWARD", "SKIP →"}, Case{1, "video", "TEST ADVERT", "SKIP →"}}) {
    SCOPED_TRACE(std::string(c.placement) + " " + std::to_string(c.language));
    estado().languageDetected = c.language;
    service.show(c.placement);
    ASSERT_TRUE(service.isShowing());
    EXPECT_EQ(shownTitle(), c.title);
    EXPECT_EQ(label("AdvertCanvas/Advert/Panel/Saltar/L"), c.skip);
    screen->skip();
    world->step(kFrame);
  }
  ads::AdvertService::install(nullptr);
}

// A support video watched to the end is thanked, in the game's language, for a few seconds;
// one skipped, or a video another button started, is not.
TEST_F(ShippedGameScene, ASupportVideoWatchedToTheEndIsThanked) {
  ads::TestAdvertService service;
  ads::AdvertService::install(&service);
  auto* screen = world->find("AdvertCanvas/Advert")->getComponent<ads::AdvertScreen>();
  service.attachScreen(*screen);
  service.initialize("test-game", true);
  world->find("Canvas/panelGameOver")->setActive(true);
  world->step(kFrame);
  auto* video = world->find("Canvas/panelGameOver/Apoyo/verVideo")->getComponent<NonRewardedVideo>();
  GameObject* thanks = world->find("Canvas/panelGameOver/Apoyo/Gracias");
  ASSERT_TRUE(video && thanks);
  ASSERT_EQ(video->gracias.get(), thanks);
  struct Case {
    int language;
    const char* outcome;
    bool fromThisButton;
    bool thanked;
  };
  for (const Case& c : {Case{0, "finished", true, true}, Case{1, "finished", true, true},
                        Case{0, "skipped", true, false}, Case{0, "finished", false, false}}) {
    SCOPED_TRACE(std::string(c.outcome) + (c.fromThisButton ? " support video " : " another video ") +
                 std::to_string(c.language));
    estado().languageDetected = c.language;
    screen->outcome = c.outcome;
    if (c.fromThisButton) video->ShowRewardedVideo();
    else service.show(ads::kRewardedPlacement);
    run(screen->rewardedSeconds + 0.2);
    ASSERT_FALSE(service.isShowing());
    EXPECT_EQ(thanks->activeInHierarchy(), c.thanked);
    if (c.thanked) {
      EXPECT_EQ(world->find("Canvas/panelGameOver/Apoyo/Gracias/Texto")->getComponent<UiText>()->text,
                c.language == 0 ? "¡Gracias por tu apoyo!" : "Thanks for your support!");
      run(video->graciasSegundos + 0.1);
      EXPECT_FALSE(thanks->activeInHierarchy()) << "the box comes back";
    }
  }
  ads::AdvertService::install(nullptr);
}

// Being hurt is felt: the view shakes for a moment and a red glow flashes at the screen's
// edges, then both are gone and the camera is back exactly where it was. A hit the shield
// takes does neither; with the reduce-motion setting a hurt costs the life without them.
TEST_F(ShippedGameScene, AHurtShakesTheViewAndFlashesTheEdgesUnlessShieldedOrMotionIsOff) {
  GameObject* camera = world->find("Main Camera");
  ASSERT_NE(camera, nullptr);
  auto* feedback = camera->getComponent<ScreenFeedback>();
  GameObject* glow = world->find("Canvas/BordeHerida");
  ASSERT_TRUE(feedback && glow);
  ASSERT_EQ(feedback->flash.get(), glow);
  EXPECT_FALSE(glow->activeSelf()) << "hidden until a hurt";
  const Vec2 home = camera->localPosition();
  g().comienzaJuego();
  struct Case {
    bool shield;
    bool motion;
    bool felt;
  };
  for (Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(std::string(c.shield ? "shielded" : "unshielded") + (c.motion ? "" : ", reduced motion"));
    ScreenFeedback::motionAllowed = c.motion;
    g().usandoShield = c.shield;
    g().vidasActuales = 3;
    g().DisparoZombie();
    world->step(kFrame);
    world->step(kFrame);
    EXPECT_EQ(g().vidasActuales, c.shield ? 3 : 2);
    EXPECT_EQ(feedback->shaking(), c.felt);
    EXPECT_EQ(camera->localPosition() != home, c.felt);
    EXPECT_EQ(glow->activeInHierarchy(), c.felt);
    if (c.felt) {
      float alpha = 0;
      for (int i = 0; i < glow->childCount(); ++i)
        alpha = std::max(alpha, glow->child(i)->getComponent<UiImage>()->color.a);
      EXPECT_GT(alpha, 0.02f) << "the glow shows";
    }
    run(1.0);
    EXPECT_FALSE(feedback->shaking());
    EXPECT_EQ(camera->localPosition(), home) << "the view comes back exactly";
    EXPECT_FALSE(glow->activeInHierarchy());
  }
  ScreenFeedback::motionAllowed = true;
}

// Explosions shake the view without the red glow: a bomb blowing up, a boss going down.
TEST_F(ShippedGameScene, ExplosionsShakeTheViewWithoutTheGlow) {
  GameObject* camera = world->find("Main Camera");
  auto* feedback = camera->getComponent<ScreenFeedback>();
  ASSERT_NE(feedback, nullptr);
  g().comienzaJuego();
  world->step(kFrame);
  Ref<GameObject> bomb(world->instantiate(std::string_view("enemies/bomb"), Vec2{2, 0.5f}));
  ASSERT_TRUE(bomb);
  world->step(kFrame);
  Component* ctrlBomb = nullptr;
  for (Component* c : world->allComponents())
    if (c && c->classInfo().name == "CtrlBombaRandom" && &c->gameObject() == bomb.get()) ctrlBomb = c;
  ASSERT_NE(ctrlBomb, nullptr);
  struct Case {
    const char* what;
    std::function<void()> blow;
  };
  const Case cases[] = {{"a bomb tapped", [&] { ctrlBomb->call(Name("explotaBomba")); }},
                        {"a boss killed", [&] { g().bossKilled(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(feedback->shaking());
    c.blow();
    world->step(kFrame);
    EXPECT_TRUE(feedback->shaking());
    EXPECT_FALSE(world->find("Canvas/BordeHerida")->activeInHierarchy());
    run(1.0);
  }
}

// A tap on a zone where nothing stands: no shot, no sound, no shake (the zone still tells the
// points it covers, and nobody there takes it).
TEST_F(ShippedGameScene, ATapWhereNothingStandsProducesNothing) {
  for (const char* p : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(p)->setActive(false);
  world->step(kFrame);
  GameObject* camera = world->find("Main Camera");
  const Vec2 home = camera->localPosition();
  // The player character, read as the console reads it: a shot flips the hand it fires with.
  Component* shooter = nullptr;
  for (Component* c : world->allComponents())
    if (c && c->classInfo().name == "CtrlPersonaje") shooter = c;
  ASSERT_NE(shooter, nullptr);
  const FieldEntry* handField = shooter->classInfo().findField("manoDerUsada");
  ASSERT_NE(handField, nullptr);
  const bool hand = handField->get(*shooter).get<bool>();
  SoundManager* sound = SoundManager::soundManager;
  ASSERT_NE(sound, nullptr);
  const audio::SourceId sfx = sound->sourceSfx->mixerSource();
  audio::Mixer& mixer = AudioService::current().mixer();
  const int before = mixer.oneShotCount(sfx);
  posts.clear();
  int tapped = 0;
  for (const char* z :
       {"ZonaV1", "ZonaV2", "ZonaV3", "ZonaPuerta", "ZonaCactus", "ZonaBush", "ZonaSkull", "ZonaCielo"}) {
    GameObject* zone = world->find(std::string("Zonas/") + z);
    ASSERT_NE(zone, nullptr) << z;
    const auto r = screenRectOf(*zone);
    ASSERT_TRUE(r) << z;
    if (tapAt(*world, r->centre())) ++tapped;
    world->step(kFrame);
  }
  EXPECT_EQ(tapped, 8);
  EXPECT_GT(count("muerteV1") + count("muertePuerta"), 0) << "the zones did take the taps";
  EXPECT_EQ(count("zombieMuerto") + count("enemigoMuerto") + count("girlMuerta"), 0);
  EXPECT_EQ(handField->get(*shooter).get<bool>(), hand) << "no shot was shown";
  EXPECT_EQ(mixer.oneShotCount(sfx), before) << "no sound";
  EXPECT_EQ(camera->localPosition(), home) << "no shake";
  EXPECT_FALSE(world->find("Canvas/BordeHerida")->activeInHierarchy());
}

}  // namespace
}  // namespace wd::test
