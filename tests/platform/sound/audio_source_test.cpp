/*
 * Steps a World that holds AudioSource components, with a silent AudioService, and checks playback
 * through the component and through the service's mixer. World time drives the sounds, so running
 * a number of fixed frames moves the play heads by a known amount. Settings are plain fields on
 * the source that reach the mixer on play(), on refresh() or in the source's frame. The service is
 * found through a global install, which each test must undo before its service is destroyed.
 */
#include "platform/sound/audio_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/sound/audio_service.hpp"
#include "sounds/sounds.hpp"

namespace wd {
namespace {

// The service plays the game's own sounds.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

class AudioSourceTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 60.f;
  World world{3};
  // Members are destroyed in reverse order, so the service goes before the world and its sources.
  // TearDown() has uninstalled it by then, so no installed pointer to a dead service remains.
  AudioService service{AudioService::Output::silent};
  void SetUp() override { AudioService::install(&service); }
  void TearDown() override { AudioService::install(nullptr); }

  // The World owns the object, so the reference is good only until that object is destroyed.
  AudioSource& makeSource(const char* clip, bool loop = false) {
    GameObject& o = world.createObject("Speaker");
    auto& s = o.addComponent<AudioSource>();
    s.clip = SoundRef{clip};
    s.loop = loop;
    return s;
  }
  // Rounds to the nearest whole frame. As a float, kStep is slightly more than 1/60, so 0.1 s
  // divides to just under 6, and a bare cast would run 5 frames.
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) world.step(kStep);
  }
  [[nodiscard]] double clipSeconds(const char* name) { return service.clip(name)->duration(); }
};

TEST_F(AudioSourceTest, PlaysItsClipToTheEndThenStops) {
  AudioSource& s = makeSource("coin");
  const double len = clipSeconds("coin");
  ASSERT_GT(len, 0.05);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  run(len / 2);
  EXPECT_TRUE(s.isPlaying());
  // Half a clip is rarely a whole number of frames, hence the tolerance of two.
  EXPECT_NEAR(s.time(), len / 2, 2 * kStep);
  run(len / 2 + 0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingUntilStopped) {
  AudioSource& s = makeSource("coin", true);
  s.play();
  run(clipSeconds("coin") * 3 + 0.1);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStoppingAndKeepsThePosition) {
  AudioSource& s = makeSource("coin", true);
  s.play();
  run(0.1);
  s.mute = true;  // a plain field write reaches the mixer
  run(0.1);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(service.mixer().muted(s.mixerSource()));
  const double before = s.time();
  // Two runs of 0.1 s put the head near 0.2, so passing 0.15 shows that it kept moving while
  // muted.
  EXPECT_GT(before, 0.15);
  s.mute = false;
  // Pushes the field without stepping a frame, so the position can be compared exactly.
  s.refresh();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), before, 1e-6);
}

TEST_F(AudioSourceTest, APausedWorldHoldsEverySoundWhereItWas) {
  AudioSource& s = makeSource("music_menu", true);
  s.play();
  s.playOneShot(SoundRef{"coin"}, 1.f);
  run(0.05);
  const double before = s.time();
  ASSERT_GT(before, 0.02);
  world.setPaused(true);
  run(1.0);
  audio::Mixer& m = service.mixer();
  EXPECT_TRUE(m.paused());
  EXPECT_NEAR(s.time(), before, 1e-6);
  EXPECT_EQ(m.oneShotCount(s.mixerSource()), 1) << "the coin is held, not dropped";
  // The sound card's pull while paused: silence, and the heads stay put.
  std::vector<float> block(2 * 512, 1.f);
  // The block starts full of ones, so the zeros counted next must have been written by render().
  // It holds two samples for each of the 512 frames.
  m.render(block.data(), 512);
  EXPECT_EQ(std::count(block.begin(), block.end(), 0.f), static_cast<long>(block.size()));
  EXPECT_NEAR(s.time(), before, 1e-6);

  world.setPaused(false);
  run(0.1);
  EXPECT_FALSE(m.paused());
  EXPECT_NEAR(s.time(), before + 0.1, 2 * kStep);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, FieldWritesReachTheMixer) {
  AudioSource& s = makeSource("coin", false);
  s.volume = 0.3f;
  s.loop = true;
  s.mute = true;
  s.play();
  const audio::SourceId id = s.mixerSource();
  EXPECT_FLOAT_EQ(service.mixer().volume(id), 0.3f);
  EXPECT_TRUE(service.mixer().loop(id));
  EXPECT_TRUE(service.mixer().muted(id));
  s.volume = 0.8f;
  s.mute = false;
  world.step(kStep);  // the source's frame pushes the change
  EXPECT_FLOAT_EQ(service.mixer().volume(id), 0.8f);
  EXPECT_FALSE(service.mixer().muted(id));
  run(clipSeconds("coin") + 0.2);
  EXPECT_TRUE(s.isPlaying());  // looping took effect
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLastTheirOwnLength) {
  AudioSource& s = makeSource("");
  s.playOneShot("coin", 0.5f);
  s.playOneShot(SoundRef{"coin"}, 1.0f);
  // play() was never called on this source; one-shots alone make it count as playing.
  EXPECT_TRUE(s.isPlaying());
  run(clipSeconds("coin") + 0.1);
  EXPECT_FALSE(s.isPlaying());
  s.playOneShot("", 1.f);  // no clip: nothing happens
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
  AudioSource& s = makeSource("coin", true);
  s.play();
  run(0.1);
  s.setClip("shot");
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_LT(s.time(), 1e-6);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  GameObject& o = world.createObject("Speaker");
  // The object is inactive while the component is added and filled in, so enabling happens only
  // after clip and playOnAwake are set.
  o.setActive(false);
  auto& s = o.addComponent<AudioSource>();
  s.clip = SoundRef{"coin"};
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  o.setActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, WorksWithoutAnInstalledService) {
  AudioService::install(nullptr);
  AudioSource& s = makeSource("coin");
  s.play();
  EXPECT_TRUE(s.isPlaying());
  // The length comes from the fixture's own service, which still exists though it is not
  // installed.
  run(clipSeconds("coin") + 0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SourceMovesToANewlyInstalledService) {
  AudioService::install(nullptr);
  AudioSource& s = makeSource("coin", true);
  s.volume = 0.25f;
  s.play();
  const std::size_t before = service.mixer().sourceCount();
  AudioService::install(&service);
  // No frame is stepped after the install, so the source has to show up on the new mixer without
  // one.
  EXPECT_FALSE(s.isPlaying());  // nothing was started on this service yet
  EXPECT_EQ(service.mixer().sourceCount(), before + 1);
  EXPECT_FLOAT_EQ(service.mixer().volume(s.mixerSource()), 0.25f);  // settings carried over
  s.play();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheSourceFreesItsMixerSource) {
  AudioSource& s = makeSource("coin");
  s.play();
  // Counted beforehand, because s must not be used once the step has carried out the destruction.
  const std::size_t before = service.mixer().sourceCount();
  world.destroy(s.gameObject());
  world.step(kStep);
  EXPECT_EQ(service.mixer().sourceCount(), before - 1);
}

TEST(AudioService, ServiceTicksOncePerWorldFrame) {
  AudioService service(AudioService::Output::silent);
  AudioService::install(&service);
  World world(1);
  GameObject& o = world.createObject("Two speakers");
  auto& a = o.addComponent<AudioSource>();
  auto& b = o.addComponent<AudioSource>();
  a.clip = b.clip = SoundRef{"coin"};
  a.play();
  b.play();
  for (int i = 0; i < 6; ++i) world.step(0.01f);
  // Two sources, six frames of 10 ms: the clip is 60 ms in, not 120.
  EXPECT_NEAR(a.time(), 0.06, 1e-3);
  EXPECT_NEAR(b.time(), 0.06, 1e-3);
  // The checks above are EXPECTs, which continue after a failure, so the service is always
  // uninstalled before it goes out of scope.
  AudioService::install(nullptr);
}

}  // namespace
}  // namespace wd
