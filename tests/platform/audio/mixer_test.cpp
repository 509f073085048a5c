/*
 * Checks the mixer by its output: clips of known content are played through it, a number of frames
 * is rendered, and samples at chosen frames are compared with values worked out by hand. Constant
 * clips show gain and length, while ramps show where a play head stands, since each sample tells
 * its own position. The buffer interleaves two channels, so frame n starts at index 2n. Time moves
 * on by rendering, which means the order of render calls and state changes is part of what each
 * test says.
 */
#include "platform/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wd::audio {
namespace {

// A lower rate stretches the clip: the frame count is in the clip's own rate, not the output's.
ClipPtr constant(float value, int frames, int rate = kSampleRate) {
  return makeClip("constant", std::vector<float>(static_cast<std::size_t>(frames), value), rate);
}

// Sample i is i / (2 frames), below the limiter's threshold: a clip whose output tells where
// its play head was.
float rampAt(int i, int frames) { return static_cast<float>(i) / static_cast<float>(2 * frames); }
ClipPtr ramp(int frames) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = rampAt(i, frames);
  return makeClip("ramp", std::move(s));
}

// The buffer starts at -7, a value no test expects, so a sample the mixer failed to write shows up
// as wrong instead of passing for silence.
std::vector<float> render(Mixer& m, int frames) {
  std::vector<float> out(2 * static_cast<std::size_t>(frames), -7.f);
  m.render(out.data(), frames);
  return out;
}

// The source is set up fully before it starts, so its first rendered frame already has the right
// volume and loop setting.
SourceId playing(Mixer& m, ClipPtr clip, float volume = 1.f, bool loop = false) {
  const SourceId id = m.createSource();
  m.setClip(id, std::move(clip));
  m.setVolume(id, volume);
  m.setLoop(id, loop);
  m.play(id);
  return id;
}

// The expected level is (a * volumeA + b * volumeB * oneShotScale) * master, with volumes capped
// at 1. For the one-shot scale row that is 0.1 + 0.1 * 3 = 0.4, so the scale, unlike a volume, may
// exceed 1.
struct GainCase {
  const char* what;
  float a, volumeA, b, volumeB, master, oneShotScale;
  float expected;
};

class MixerGain : public ::testing::TestWithParam<GainCase> {};

// Quiet enough that the limiter never acts: the output is the plain weighted sum.
TEST_P(MixerGain, SourcesAddUpWeightedByVolumeMasterAndOneShotScale) {
  const GainCase& c = GetParam();
  Mixer m;
  m.setMasterVolume(c.master);
  // The clips are longer than the 512 frames rendered, so neither ends within the checked range.
  playing(m, constant(c.a, 2048), c.volumeA);
  const SourceId second = m.createSource();
  m.setVolume(second, c.volumeB);
  m.playOneShot(second, constant(c.b, 2048), c.oneShotScale);
  const std::vector<float> out = render(m, 512);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], c.expected, 1e-5f) << c.what << " at " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, MixerGain,
                         ::testing::Values(GainCase{"plain sum", 0.2f, 1.f, 0.3f, 1.f, 1.f, 1.f, 0.5f},
                                           GainCase{"source volumes", 0.4f, 0.5f, 0.4f, 0.25f, 1.f, 1.f, 0.3f},
                                           GainCase{"master on both", 0.4f, 1.f, 0.4f, 1.f, 0.5f, 1.f, 0.4f},
                                           GainCase{"one-shot scale", 0.1f, 1.f, 0.1f, 1.f, 1.f, 3.f, 0.4f},
                                           GainCase{"opposite signs cancel", 0.3f, 1.f, -0.3f, 1.f, 1.f, 1.f, 0.f},
                                           GainCase{"volume above 1 is 1", 0.2f, 5.f, 0.f, 1.f, 1.f, 1.f, 0.2f}),
                         [](const auto& test) {
                           // Test names may hold just letters, digits and underscores, so
                           // "one-shot scale" becomes one_shot_scale.
                           std::string n = test.param.what;
                           std::replace_if(
                               n.begin(), n.end(),
                               [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return n;
                         });

TEST(Mixer, LoudSumsAreLimitedInsideTheRangeAndTheGainRecovers) {
  Mixer m;
  // Three full-scale sources: 2.7 unlimited.
  for (int i = 0; i < 3; ++i) playing(m, constant(0.9f, kSampleRate / 10));
  // Renders exactly as many frames as the clips last, so the next render starts after the peak
  // with the limiter's gain still reduced.
  const std::vector<float> loud = render(m, kSampleRate / 10);
  for (float v : loud) {
    ASSERT_LE(std::fabs(v), 0.9f);  // held at about -1 dB, never clipped hard
    ASSERT_GT(v, 0.8f);             // and not pumped down to nothing
  }
  // The loud clips have ended; a quiet one is back at its own level once the release is over.
  playing(m, constant(0.1f, kSampleRate));
  const std::vector<float> after = render(m, kSampleRate);
  // Bringing 2.7 down to 0.9 or less takes a gain of at most a third, so the quiet 0.1 comes out
  // near 0.033 at first.
  EXPECT_LT(after[0], 0.05f);  // right after the peak the gain is still down
  // The second to last value is the first channel of the final frame.
  EXPECT_NEAR(after[after.size() - 2], 0.1f, 1e-3f);
}

TEST(Mixer, ABrokenSampleIsSilenceNotNoise) {
  Mixer m;
  std::vector<float> s(256, 0.25f);
  s[10] = std::numeric_limits<float>::quiet_NaN();
  s[20] = std::numeric_limits<float>::infinity();
  playing(m, makeClip("broken", std::move(s)));
  const std::vector<float> out = render(m, 256);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << i;
  EXPECT_FLOAT_EQ(out[2 * 10], 0.f);
  EXPECT_NEAR(out[2 * 100], 0.25f, 1e-6f);  // the limiter was not thrown off by the bad sample
}

// Rendering 1500 frames of a 1000-frame clip crosses the end once: the plain source stops, while
// the looping one is left at frame 500.
TEST(Mixer, AClipEndsOnItsLastSampleAndALoopWrapsToItsFirst) {
  Mixer m;
  const SourceId once = playing(m, ramp(1000));
  std::vector<float> out = render(m, 1500);
  EXPECT_NEAR(out[2 * 999], rampAt(999, 1000), 1e-6f);
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.f);
  EXPECT_FALSE(m.isPlaying(once));

  Mixer looping;
  const SourceId loop = playing(looping, ramp(1000), 1.f, true);
  out = render(looping, 1500);
  EXPECT_NEAR(out[2 * 999], rampAt(999, 1000), 1e-6f);
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.f);                   // sample 0 again
  EXPECT_NEAR(out[2 * 1250], rampAt(250, 1000), 1e-6f);  // and on from there
  EXPECT_TRUE(looping.isPlaying(loop));
  EXPECT_NEAR(looping.position(loop), 500.0 / kSampleRate, 1e-9);
}

TEST(Mixer, AClipAtHalfTheRateLastsTwiceAsLong) {
  Mixer m;
  // At half the rate 1000 frames fill 2000 output frames, so frame 1990 still sounds and frame
  // 2050 is silent.
  const SourceId id = playing(m, constant(0.5f, 1000, kSampleRate / 2));
  const std::vector<float> out = render(m, 2100);
  EXPECT_NEAR(out[2 * 1990], 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(out[2 * 2050], 0.f);
  EXPECT_FALSE(m.isPlaying(id));
}

// A one-shot's pitch plays it faster (higher, shorter) or slower; nonsense is clamped or ignored.
TEST(Mixer, AOneShotsPitchChangesHowLongItLasts) {
  struct Case {
    float pitch;
    int lastsFrames;
  };
  // A one-shot lasts 1000 / pitch frames, so 1.25 gives 800. The pitch is held between 0.5 and 2,
  // which is why 4 gives 500 and 0.1 gives 2000; a NaN plays as 1.
  for (Case c : {Case{1.f, 1000}, Case{1.25f, 800}, Case{0.8f, 1250}, Case{4.f, 500}, Case{0.1f, 2000},
                 Case{std::numeric_limits<float>::quiet_NaN(), 1000}}) {
    SCOPED_TRACE(c.pitch);
    Mixer m;
    const SourceId id = m.createSource();
    m.playOneShot(id, constant(0.5f, 1000), 1.f, c.pitch);
    // Longer than the slowest case, 2000 frames, so the one-shot has ended and left the count in
    // each case.
    const std::vector<float> out = render(m, 2200);
    // Looking two frames before the end and one after it leaves room for rounding of the play
    // head.
    EXPECT_NEAR(out[2 * static_cast<std::size_t>(c.lastsFrames - 2)], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out[2 * static_cast<std::size_t>(c.lastsFrames + 1)], 0.f);
    EXPECT_EQ(m.oneShotCount(id), 0);
  }
}

TEST(Mixer, PausedItRendersSilenceAndResumesOnTheSameSample) {
  Mixer m;
  const SourceId music = playing(m, ramp(4000), 1.f, true);
  const SourceId shots = m.createSource();
  // Of these 600 frames, 100 are played before the pause, so the shot is still alive when playback
  // resumes.
  m.playOneShot(shots, constant(0.2f, 600));
  (void)render(m, 100);
  m.setPaused(true);
  const std::vector<float> held = render(m, 1000);
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float v) { return v == 0.f; }));
  EXPECT_NEAR(m.position(music), 100.0 / kSampleRate, 1e-9);
  EXPECT_EQ(m.oneShotCount(shots), 1);  // 1000 frames of pause would have ended it
  m.setPaused(false);
  const std::vector<float> resumed = render(m, 1);
  // The ramp goes on from frame 100, 100 / 8000 = 0.0125, with the 0.2 of the one-shot on top.
  EXPECT_NEAR(resumed[0], rampAt(100, 4000) + 0.2f, 1e-6f);
}

TEST(Mixer, MutedSourcesAreSilentButTheirPlayHeadsMove) {
  Mixer m;
  const SourceId id = playing(m, ramp(4000), 1.f, true);
  m.setMute(id, true);
  const std::vector<float> silent = render(m, 300);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.f; }));
  m.setMute(id, false);
  // Muting silences the output without holding the clip, so after 300 silent frames the next
  // sample is number 300, not 0.
  EXPECT_NEAR(render(m, 1)[0], rampAt(300, 4000), 1e-6f);
}

TEST(Mixer, ASourceKeepsAtMostFortyEightOneShotsDroppingTheOldest) {
  Mixer m;
  const SourceId id = m.createSource();
  m.playOneShot(id, constant(0.001f, 100));  // ends long before the others
  // With the short one this makes 49, one over the limit, so the first to be added gives way.
  for (int i = 0; i < 48; ++i) m.playOneShot(id, constant(0.001f, 5000));
  EXPECT_EQ(m.oneShotCount(id), 48);
  (void)render(m, 200);
  // Had the short shot been kept in place of a long one, it would have ended by now and left 47.
  EXPECT_EQ(m.oneShotCount(id), 48);  // the short one was the one dropped, not a long one
}

TEST(Mixer, UnknownSourcesAndBadValuesChangeNothing) {
  Mixer m;
  const SourceId id = playing(m, constant(0.5f, 100), 0.5f);
  // Values that are not finite are ignored, so the earlier volume of 0.5 and the default master of
  // 1 remain.
  m.setVolume(id, std::numeric_limits<float>::quiet_NaN());
  m.setMasterVolume(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(m.volume(id), 0.5f);
  EXPECT_FLOAT_EQ(m.masterVolume(), 1.f);
  // A handle this mixer never gave out: calls on it do nothing and create no source.
  const auto stale = static_cast<SourceId>(999);
  m.play(stale);
  m.setClip(stale, constant(1.f, 10));
  EXPECT_FALSE(m.isPlaying(stale));
  EXPECT_EQ(m.sourceCount(), 1u);
  // The valid source still plays as before: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(render(m, 1)[0], 0.25f, 1e-6f);
}

}  // namespace
}  // namespace wd::audio
