// Which of the enemies' operations make a sound through the sound manager's effects source.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/state/sound_manager.hpp"
#include "enemies/ctrl_bomba_random.hpp"
#include "enemies/ctrl_fat.hpp"
#include "enemies/ctrl_ghost_skull.hpp"
#include "enemies/ctrl_girl.hpp"
#include "enemies/ctrl_little_bony_random.hpp"
#include "enemies/ctrl_rifle.hpp"
#include "enemies/ctrl_space_zombie.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"
#include "tests/support/bus_recorder.hpp"
#include "sounds/sounds.hpp"

namespace wd {
namespace {

// The sounds the game plays are its own.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

// Counts the one-shots of a single effects source, using an audio service with silent output.
// Sound manager and service are reached through globals, so both are set before each test and
// cleared after it.
class EnemySounds : public ::testing::Test {
 protected:
  // Built on first use and kept for the whole run, so the installed pointer stays valid while a
  // fixture lives.
  static AudioService& service() {
    static AudioService s(AudioService::Output::silent);
    return s;
  }
  void SetUp() override {
    AudioService::install(&service());
    SoundManager::soundManager = nullptr;  // a world of an earlier test may have left it behind
    GameObject& root = world.createObject("SoundManager");
    sfx = &world.createObject("Sfx", &root).addComponent<AudioSource>();
    auto& m = root.addComponent<SoundManager>();
    // Set before the step, so the manager already has its source when the world first runs.
    m.sourceSfx = Ref<AudioSource>(*sfx);
    world.step(0.01f);
    // Without a registered manager nothing would be heard, and the rows that expect 0 would pass
    // for no reason.
    ASSERT_EQ(SoundManager::soundManager, &m);
  }
  // The world shuts down while the service is still installed. The manager pointer is cleared
  // afterwards because it points into a world that is destroyed with the fixture.
  void TearDown() override {
    world.shutdown();
    SoundManager::soundManager = nullptr;
    AudioService::install(nullptr);
  }
  // One-shots the effects source has started since the last call.
  int sounds() {
    // The mixer gives a running total, so the last value is subtracted: with 3 seen and 5 now the
    // result is 2, and a further call returns 0.
    const int now = service().mixer().oneShotCount(sfx->mixerSource());
    const int started = now - seen;
    seen = now;
    return started;
  }
  // Adds a component on its own object and steps once. The extra sounds() call discards whatever
  // was played up to then, so a row counts just what its operation plays afterwards.
  template <class T>
  T& make() {
    T& c = world.createObject(T::className()).template addComponent<T>();
    world.step(0.01f);
    sounds();
    return c;
  }

  World world;
  test::BusRecorder bus;
  AudioSource* sfx = nullptr;
  int seen = 0;
};

TEST_F(EnemySounds, EachOperationPlaysItsClipOrStaysSilent) {
  const SoundRef clip{"shot"};
  struct Case {
    std::string what;
    std::function<void()> run;
    int sounds;
  };
  // The lambdas run later, in the loop, so objects are made row by row. They share one world and
  // earlier ones stay in it.
  const Case cases[] = {
      {"rifle fires",
       [&] {
         auto& z = make<CtrlRifle>();
         z.disparoZ = clip;
         z.disparoZombie();
       },
       1},
      {"rifle reloads",
       [&] {
         auto& z = make<CtrlRifle>();
         z.recargaSfx = clip;
         z.recargaRifle();
       },
       1},
      {"dead rifle zombie fires",
       [&] {
         // The clip is set here too, so the silence comes from muerto and not from an empty
         // reference.
         auto& z = make<CtrlRifle>();
         z.disparoZ = clip;
         z.muerto = true;
         z.disparoZombie();
       },
       0},
      {"rifle zombie dies",
       [&] {
         auto& z = make<CtrlRifle>();
         z.zombieSfx = clip;
         z.zombieMuerto();
       },
       1},
      {"fat fires",
       [&] {
         auto& z = make<CtrlFat>();
         z.disparoZ = clip;
         z.disparoZombie();
       },
       1},
      {"fat dies",
       [&] {
         auto& z = make<CtrlFat>();
         z.zombieSfx = clip;
         z.dinamitaExplotada();
       },
       1},
      {"astronaut shot (the clip plays the sound)",
       [&] {
         // The shot itself plays nothing even with a clip set; the next row gets the sound from
         // suenaDisparo.
         auto& z = make<CtrlSpaceZombie>();
         z.disparoZ = clip;
         z.disparoZombie();
       },
       0},
      {"astronaut's gun sounds",
       [&] {
         auto& z = make<CtrlSpaceZombie>();
         z.disparoZ = clip;
         z.suenaDisparo();
       },
       1},
      {"hostage calls",
       [&] {
         auto& z = make<CtrlGirl>();
         z.girlSfx = clip;
         z.girlOut();
       },
       1},
      {"hostage shot",
       [&] {
         auto& z = make<CtrlGirl>();
         z.girlDeath = clip;
         z.girlMuerta();
       },
       1},
      {"bomb tapped",
       [&] {
         auto& z = make<CtrlBombaRandom>();
         z.bombSFX = clip;
         z.explotaBomba();
       },
       1},
      {"bomb shot twice in its last frame",
       [&] {
         // Two hits with no step between them give two sounds, so the first does not block the
         // second.
         auto& z = make<CtrlBombaRandom>();
         z.bombSFX = clip;
         z.muerteV3();
         z.muerteSkull();
       },
       2},
      {"skull tapped",
       [&] {
         auto& z = make<CtrlGhostSkull>();
         z.skullSFX = clip;
         z.explotaSkull();
       },
       1},
      {"skull passes the wave's end",
       [&] {
         // Ending the wave is silent, although the same clip sounds when the skull is tapped.
         auto& z = make<CtrlGhostSkull>();
         z.isRandom = true;
         z.skullSFX = clip;
         z.endingWave();
       },
       0},
      {"skeleton hit once",
       [&] {
         // One hit does not break it, so the clip that plays in the next row stays silent here.
         auto& z = make<CtrlLittleBonyRandom>();
         z.zombieSfx = clip;
         z.recibeDisparo();
       },
       0},
      {"skeleton broken",
       [&] {
         auto& z = make<CtrlLittleBonyRandom>();
         z.zombieSfx = clip;
         z.dinamitaExplotada();
       },
       1},
      {"skeleton attacks",
       [&] {
         auto& z = make<CtrlLittleBonyRandom>();
         z.disparoZ = clip;
         z.disparoZombie();
       },
       1},
      {"skeleton removed at the wave's end",
       [&] {
         auto& z = make<CtrlLittleBonyRandom>();
         z.zombieSfx = clip;
         z.endingWave();
       },
       0},
  };
  // The trace puts the row's text into a failure message, since all rows share the same check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    EXPECT_EQ(sounds(), c.sounds);
  }
}

}  // namespace
}  // namespace wd
