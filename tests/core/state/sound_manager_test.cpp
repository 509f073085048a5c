/*
 * Runs the sound manager against a silent audio service and checks what reaches the mixer, not
 * just what the manager reports. The fixture loads a menu scene holding the store and the manager,
 * steps one frame, and takes the manager from its static field; the tests then call it directly
 * and step the world to let time pass. Mutes are followed through three places that must agree:
 * the store's field, the saved file and the mixer's source. The world and the save folder are new
 * for each test, while the audio service is shared by them all.
 */
#include "core/state/sound_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/save/game_record.hpp"
#include "core/save/record_store.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"
#include "sounds/sounds.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd {
namespace {

// The manager plays the game's own music and effects.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

namespace fs = std::filesystem;

class SoundManagerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60;
  // One service for the whole suite, so each music track is synthesised once.
  static AudioService& service() {
    // A local static is built at the first call and lasts until the process ends, so it outlives
    // every world whose sources play through its mixer.
    static AudioService s(AudioService::Output::silent);
    return s;
  }

  void SetUp() override {
    // The service is installed before any source is made and removed after the world is gone, so
    // sources have it for their whole life.
    AudioService::install(&service());
    dir = test::scratchFolder("wd-sound");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The folder has to be set before the scene is built, because the store in it reads and writes
    // datos.dat there.
    state::overrideDevice(state::DeviceOverride{dir, true});
    scenes.scenes["MainScene"] = [this](World& w) { buildManager(w); };
    scenes.scenes["GameScene"] = [this](World& w) {
      // This scene brings its own store and manager, as a real scene change would. The reference
      // lets a test see what became of the copy.
      secondCopy = Ref<SoundManager>(buildManager(w));
      w.createObject("Battle");
    };
    world = std::make_unique<World>();
    world->setSceneSource(&scenes);
    ASSERT_TRUE(world->loadSceneNow("MainScene"));
    world->step(kFrame);
    ASSERT_NE(SoundManager::soundManager, nullptr);
    sm = SoundManager::soundManager;
  }
  void TearDown() override {
    world->shutdown();
    world.reset();
    state::overrideDevice(std::nullopt);
    fs::remove_all(dir);
    AudioService::install(nullptr);
  }

  // The manager as the menu scene carries it: the store, and the manager with its two sources.
  SoundManager& buildManager(World& w) {
    GameObject& estado = w.createObject("Estado");
    estado.addComponent<EstadoJuego>();
    GameObject& root = w.createObject("SoundManager");
    auto& m = root.addComponent<SoundManager>();
    // Two separate sources let music and effects be muted and counted apart from each other.
    m.sourceSfx = Ref<AudioSource>(w.createObject("Sfx", &root).addComponent<AudioSource>());
    m.sourceMusic = Ref<AudioSource>(w.createObject("Music", &root).addComponent<AudioSource>());
    m.audioMenuButton = SoundRef{"click"};
    m.bgmInGame = SoundRef{"music_battle"};
    m.bgmInBoss = SoundRef{"music_boss"};
    m.bgmMenu = SoundRef{"music_menu"};
    m.bgmBonus = SoundRef{"music_bonus"};
    return m;
  }
  void run(double seconds) {
    // The small margin keeps rounding in the summed frame times from adding a frame.
    const double end = world->time() + seconds - 1e-9;
    while (world->time() < end) world->step(kFrame);
  }
  // These two follow the manager's own references, so a test that empties the references must not
  // call them afterwards.
  AudioSource& music() { return *sm->sourceMusic; }
  AudioSource& sfx() { return *sm->sourceSfx; }
  audio::Mixer& mixer() { return service().mixer(); }
  EstadoJuego& juego() { return *EstadoJuego::estadoJuego; }
  // Reads the file again at each call, so it shows what was stored and not what the store holds in
  // memory.
  save::GameRecord saved() { return save::loadRecord<save::GameRecord>(dir / "datos.dat").record; }

  fs::path dir;
  test::LambdaScenes scenes;
  std::unique_ptr<World> world;
  SoundManager* sm = nullptr;
  Ref<SoundManager> secondCopy;
};

TEST_F(SoundManagerTest, EachMusicOperationPlaysItsTrackLoopedAtTheGivenVolume) {
  struct Case {
    // Lambdas that capture nothing convert to plain function pointers, which lets the table hold
    // the call itself.
    void (*play)(SoundManager&, float);
    const char* track;
    float volume;
  };
  const Case cases[] = {
      {[](SoundManager& m, float v) { m.playMusicInGame(v); }, "music_battle", 0.3f},
      {[](SoundManager& m, float v) { m.playMusicInBoss(v); }, "music_boss", 0.4f},
      {[](SoundManager& m, float v) { m.playMusicMenu(v); }, "music_menu", 0.6f},
      {[](SoundManager& m, float v) { m.playMusicInBonus(v); }, "music_bonus", 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    // The rows share one music source, so from the second row on each call also replaces a track
    // that is still playing. If the position were carried over, the second row would end near 1.0
    // s instead of 0.5 s.
    c.play(*sm, c.volume);
    EXPECT_EQ(music().clip.name, c.track);
    const audio::SourceId id = music().mixerSource();
    // The mixer gives a null pointer for a source without a clip, so this has to hold before the
    // name is read.
    ASSERT_NE(mixer().clip(id), nullptr);
    EXPECT_EQ(mixer().clip(id)->name, c.track);
    EXPECT_TRUE(mixer().loop(id));
    EXPECT_FLOAT_EQ(mixer().volume(id), c.volume);
    EXPECT_TRUE(sm->musicPlaying());
    run(0.5);
    EXPECT_NEAR(music().time(), 0.5, 0.05);
  }
}

TEST_F(SoundManagerTest, SwitchingOrRepeatingATrackStartsItFromTheBeginning) {
  sm->playMusicInGame(0.3f);
  run(1.0);
  sm->playMusicInBoss(0.4f);
  // No frame has passed since the switch, so the position must still be at the start and not at
  // the 1.0 s reached by the battle track.
  EXPECT_LT(music().time(), 1e-6);
  run(1.0);
  EXPECT_NEAR(music().time(), 1.0, 0.05);
  // Asking for the track that is already playing is not ignored: it goes back from 1.0 s to 0.
  sm->playMusicInBoss(0.4f);
  EXPECT_LT(music().time(), 1e-6);
  EXPECT_TRUE(sm->musicPlaying());
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothSound) {
  sm->playSfx(SoundRef{"shot"}, 0.1f);
  sm->playSfx(SoundRef{"zombie_hit"}, 0.5f);
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 2);
  // The menu button's click shares the effects source, so it adds to the two effects still
  // sounding.
  sm->playMenuButton(0.05f);
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 3);
  EXPECT_FALSE(sm->musicPlaying());  // effects never touch the music source
}

// Shots and hits vary: each is played a little higher or lower (so shorter or longer) than the
// last, within 6 % of its own pitch, from a seeded sequence that the next run repeats.
TEST_F(SoundManagerTest, VariedEffectsChangePitchWithinSixPercentEachTime) {
  const audio::SourceId id = sfx().mixerSource();
  // The pitch is not read from the mixer but worked out from how long the effect lasts. At 48000
  // frames a second the clip has 24000 frames; if the effect ends after 25008, its pitch was 24000
  // / 25008, about 0.96.
  const double clipFrames = 0.5 * mixer().sampleRate();  // "shot" lasts 0.5 s
  std::vector<double> pitches;
  for (int k = 0; k < 12; ++k) {
    sm->playSfxVaried(SoundRef{"shot"}, 0.1f);
    ASSERT_EQ(mixer().oneShotCount(id), 1);
    int frames = 0;
    // The two second limit ends the loop if an effect does not finish. At the lowest pitch
    // allowed, a 0.5 s clip takes about 0.53 s, far below it.
    while (mixer().oneShotCount(id) > 0 && frames < 2 * mixer().sampleRate()) {
      mixer().render(nullptr, 16);
      frames += 16;
    }
    pitches.push_back(clipFrames / frames);
  }
  // The limits leave half a percent beyond the 6 % because the length is measured in blocks of 16
  // frames, which rounds it up and the pitch slightly down.
  for (double p : pitches) {
    EXPECT_GT(p, 0.935);
    EXPECT_LT(p, 1.065);
  }
  const auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end());
  // The full range is 0.12 wide, so twelve effects that differ by less than 0.03 would hardly
  // count as varied.
  EXPECT_GT(*hi - *lo, 0.03) << "not the same pitch every time";
  sm->playSfx(SoundRef{"shot"}, 0.1f);  // the plain effects keep their own pitch
  int frames = 0;
  while (mixer().oneShotCount(id) > 0) {
    mixer().render(nullptr, 16);
    frames += 16;
  }
  // The measured length can exceed the clip by up to one block, hence the tolerance of 16 frames.
  EXPECT_NEAR(frames, clipFrames, 16);
}

TEST_F(SoundManagerTest, MuteMusicSilencesWithoutStoppingAndStoresTheFlag) {
  sm->playMusicInGame(0.3f);
  run(0.5);
  sm->MuteMusic();
  EXPECT_TRUE(juego().muteMusic);
  EXPECT_TRUE(saved().muteMusic);
  EXPECT_TRUE(mixer().muted(music().mixerSource()));
  run(0.5);
  EXPECT_TRUE(sm->musicPlaying());
  EXPECT_EQ(music().clip.name, "music_battle");  // the track and its position are kept
  // Half a second before the mute and half a second after it: the position kept moving while
  // nothing was heard.
  EXPECT_NEAR(music().time(), 1.0, 0.05);
}

TEST_F(SoundManagerTest, UnmutingMusicAlwaysSwitchesToTheMenuTrack) {
  sm->playMusicInGame(0.3f);
  sm->MuteMusic();
  run(0.5);
  // The same call toggles both ways, but the way back also starts the menu track at volume 0.4,
  // whatever was playing before.
  sm->MuteMusic();  // during the battle
  EXPECT_FALSE(juego().muteMusic);
  EXPECT_FALSE(saved().muteMusic);
  EXPECT_FALSE(mixer().muted(music().mixerSource()));
  EXPECT_EQ(music().clip.name, "music_menu");
  EXPECT_FLOAT_EQ(mixer().volume(music().mixerSource()), 0.4f);
  EXPECT_LT(music().time(), 1e-6);
  EXPECT_TRUE(sm->musicPlaying());
}

TEST_F(SoundManagerTest, MuteSfxTogglesTheEffectsSourceAndTheStoredFlag) {
  sm->MuteSfx();
  EXPECT_TRUE(juego().muteSfx);
  EXPECT_TRUE(saved().muteSfx);
  EXPECT_TRUE(mixer().muted(sfx().mixerSource()));
  sm->playSfx(SoundRef{"shot"}, 1.f);
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 1);  // still plays, silently
  sm->MuteSfx();
  EXPECT_FALSE(juego().muteSfx);
  EXPECT_FALSE(saved().muteSfx);
  EXPECT_FALSE(mixer().muted(sfx().mixerSource()));
}

TEST_F(SoundManagerTest, StoredMutesAreAppliedAtTheNextStart) {
  // A player who muted music and effects must not hear them after a restart, while the
  // menu's off marks say they are off.
  juego().muteMusic = true;
  juego().muteSfx = true;
  juego().Guardar();
  // The folder is left in place, so the store in the second world reads the flags that Guardar()
  // just wrote.
  world->shutdown();
  world = std::make_unique<World>();
  world->setSceneSource(&scenes);
  ASSERT_TRUE(world->loadSceneNow("MainScene"));
  world->step(kFrame);
  world->step(kFrame);
  // The old pointer led into the world that is gone, so it has to be taken again before music() or
  // sfx() is used.
  sm = SoundManager::soundManager;
  ASSERT_NE(sm, nullptr);
  EXPECT_TRUE(music().mute);
  EXPECT_TRUE(sfx().mute);
  EXPECT_TRUE(mixer().muted(music().mixerSource()));
  // And one tap on the music button unmutes, as the menu expects.
  sm->MuteMusic();
  EXPECT_FALSE(music().mute);
  EXPECT_FALSE(juego().muteMusic);
}

TEST_F(SoundManagerTest, SecondCopyFromASceneLoadDestroysItselfAndTheFirstKeepsPlaying) {
  sm->playMusicMenu(0.4f);
  run(0.5);
  // Unlike the raw pointer, the reference can be asked whether its object is still there.
  Ref<SoundManager> first(sm);
  world->loadScene("GameScene");
  world->step(kFrame);
  world->step(kFrame);
  EXPECT_EQ(world->sceneName(), "GameScene");
  EXPECT_FALSE(secondCopy.alive());  // the copy and its object are gone
  EXPECT_NE(world->find("Battle"), nullptr);
  EXPECT_TRUE(first.alive());
  EXPECT_EQ(SoundManager::soundManager, first.get());
  EXPECT_TRUE(sm->musicPlaying());
  EXPECT_EQ(music().clip.name, "music_menu");
  // The position is the 0.5 s played before the load plus the two frames since, about 0.53 s, so
  // the load did not restart the track.
  EXPECT_NEAR(music().time(), 0.5 + 2 * kFrame, 0.05);
}

TEST_F(SoundManagerTest, CargaJuegoClicksAndLoadsTheBattle) {
  sm->cargaJuego();
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 1);
  // The scene change is checked after one frame, while the click is counted before it.
  world->step(kFrame);
  EXPECT_EQ(world->sceneName(), "GameScene");
}

TEST_F(SoundManagerTest, QuitaJuegoClicksAndQuits) {
  sm->quitaJuego();
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 1);
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(SoundManagerTest, QuittingClearsTheStaticField) {
  world->shutdown();
  EXPECT_EQ(SoundManager::soundManager, nullptr);
}

TEST_F(SoundManagerTest, ButtonsWithAClickSoundPlayItOnTheEffectsSource) {
  GameObject& o = world->createObject("Play");
  auto& b = o.addComponent<Button>();
  b.clickSound = SoundRef{"click"};
  b.clickVolume = 0.3f;
  // The button is given a sound and a volume but no manager, and its click still has to reach the
  // manager's effects source.
  b.click();
  EXPECT_EQ(mixer().oneShotCount(sfx().mixerSource()), 1);
}

TEST_F(SoundManagerTest, MissingSourcesDoNotCrash) {
  // Emptying the references gives the manager the same state as a scene in which the sources were
  // not wired up.
  sm->sourceSfx.reset();
  sm->sourceMusic.reset();
  sm->playSfx(SoundRef{"shot"}, 1.f);
  sm->playMusicMenu(0.4f);
  sm->MuteMusic();
  sm->MuteSfx();
  EXPECT_FALSE(sm->musicPlaying());
  EXPECT_TRUE(juego().muteMusic);  // the stored flags still toggle
  EXPECT_TRUE(juego().muteSfx);
}

}  // namespace
}  // namespace wd
