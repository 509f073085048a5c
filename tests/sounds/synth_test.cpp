#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/recipe.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/buffer.hpp"

namespace wd::audio {
namespace {

// The bank knows the game's own sounds.
[[maybe_unused]] const bool kSoundsInstalled = (wd::sounds::install(), true);

std::vector<std::string> allNames() {
  std::vector<std::string> out;
  for (const recipes::Recipe& r : recipes::catalogue()) out.emplace_back(r.name);
  return out;
}

bool isMusic(const std::string& name) {
  const auto music = ClipBank::names(ClipKind::music);
  return std::find(music.begin(), music.end(), name) != music.end();
}

class EverySound : public ::testing::TestWithParam<std::string> {};

// Every sound the game names: made the same way twice, finite, at its level, a sensible length.
TEST_P(EverySound, IsRepeatableFiniteLevelledAndOfASensibleLength) {
  const std::string& name = GetParam();
  const ClipPtr a = synthesize(name);
  const ClipPtr b = synthesize(name);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->samples, b->samples) << name << " differs between two makes";
  ASSERT_EQ(a->sampleRate, kSampleRate);
  for (std::size_t i = 0; i < a->samples.size(); ++i) ASSERT_TRUE(std::isfinite(a->samples[i])) << name << " at " << i;
  const float peak = synth::peakOf(a->samples);
  const bool music = isMusic(name);
  float level = 0.85f;
  for (const recipes::Recipe& r : recipes::catalogue())
    if (r.name == name && r.kind == ClipKind::effect) level = r.peak;
  EXPECT_NEAR(peak, level, 1e-3f) << name << " is not normalised";
  if (!music && name != "click") {
    EXPECT_FLOAT_EQ(level, recipes::kEffectPeak) << name << " sits apart from the others";
  }
  if (music) {
    EXPECT_GE(a->duration(), 8.0) << name;
    EXPECT_LE(a->duration(), 120.0) << name;
  } else {
    EXPECT_GE(a->duration(), 0.03) << name;
    EXPECT_LE(a->duration(), 6.0) << name;
    // Faded in and out: no click where it starts or stops.
    EXPECT_LT(std::fabs(a->samples.front()), 0.01f) << name;
    EXPECT_LT(std::fabs(a->samples.back()), 0.01f) << name;
  }
}

double rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The menu plays its click at 0.05 over its music at 0.6: the click's loudest 20 ms must come
// within 6 dB of the music's RMS (the thin click it replaced was 17 dB under it).
TEST(MenuClick, IsHeardAtTheMenusVolumeOverItsMusic) {
  const ClipPtr click = synthesize("click");
  const ClipPtr music = synthesize("music_menu");
  ASSERT_TRUE(click && music);
  const double musicRms = 0.6 * rmsOf(music->samples, 0, music->samples.size());
  const std::size_t window = kSampleRate / 50;
  double loudest = 0;
  for (std::size_t i = 0; i + window <= click->samples.size(); i += window / 8)
    loudest = std::max(loudest, 0.05 * rmsOf(click->samples, i, i + window));
  const double gap = 20 * std::log10(loudest / musicRms);
  EXPECT_GT(gap, -6.0) << "the click at 0.05 is " << gap << " dB from the menu music";
  EXPECT_LT(gap, 3.0) << "the click should not stand out over the music either";
  EXPECT_GE(click->duration(), 0.06) << "a full knock, not a thin tick";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySound, ::testing::ValuesIn(allNames()), [](const auto& test) {
  std::string n = test.param;
  std::replace_if(
      n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
});

// Over a loop's seam the wave moves no more than it does anywhere inside the loop: a cut there
// would click once a cycle.
TEST(MusicLoops, TheSeamIsNoJumpBiggerThanTheLoopMakesItself) {
  for (std::string_view name : ClipBank::names(ClipKind::music)) {
    const ClipPtr clip = synthesize(name);
    ASSERT_TRUE(clip);
    const std::vector<float>& s = clip->samples;
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest) << name;
  }
}

// A 1-second note of constant level, so where it lands in the loop can be read off the samples.
synth::Samples oneSecondNote(double, double, float) {
  return synth::Samples(static_cast<std::size_t>(kSampleRate), 0.5f);
}

TEST(Song, IsExactlyItsBarsLongAndTheLastNoteRingsIntoTheFirstBeat) {
  recipes::Song song(120, 2);  // 8 beats of 0.5 s
  song.add(". . . . . . . C4", 1.0, oneSecondNote, 1.f);
  const synth::Samples s = song.take();
  ASSERT_EQ(s.size(), static_cast<std::size_t>(4 * kSampleRate));
  const std::size_t half = kSampleRate / 2;
  EXPECT_FLOAT_EQ(s[3 * kSampleRate + half + 10], 0.5f);  // the note, on the last beat
  EXPECT_FLOAT_EQ(s[10], 0.5f);                           // its second half, wrapped round
  EXPECT_FLOAT_EQ(s[half - 10], 0.5f);
  EXPECT_FLOAT_EQ(s[half + 10], 0.f);  // and nothing after it ends
  EXPECT_FLOAT_EQ(s[2 * kSampleRate], 0.f);
}

TEST(Song, AShortPatternRepeatsToFillTheSong) {
  recipes::Song song(120, 1);  // 4 beats, 2 s
  song.add(
      "C4 . . .", 0.25, [](double, double, float) { return synth::Samples(100, 0.25f); }, 1.f);
  const synth::Samples s = song.take();
  // One note a beat (every 0.5 s), four in all.
  for (int beat = 0; beat < 4; ++beat)
    EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(beat * kSampleRate / 2 + 50)], 0.25f) << beat;
  EXPECT_FLOAT_EQ(s[kSampleRate / 4], 0.f);
}

// A loop finished a span at a time, as between frames, is the loop finished at once, however
// the spans fall (one sample, spans that end inside a pass or on its end, more than it needs).
TEST(LoopFinisher, FinishesInSpansExactlyAsAtOnce) {
  synth::Samples loop(10007);
  for (std::size_t i = 0; i < loop.size(); ++i)
    loop[i] = 0.3f + 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i))) * (i % 3 == 0 ? 1.f : -0.7f);
  synth::Samples atOnce = loop;
  synth::finishLoop(atOnce);
  EXPECT_NEAR(synth::peakOf(atOnce), 0.85f, 1e-6f);
  for (const std::size_t span : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, loop.size(), 3 * loop.size()}) {
    synth::Samples sliced = loop;
    synth::LoopFinisher finisher;
    int runs = 0;
    while (!finisher.run(sliced, span)) ++runs;
    EXPECT_EQ(sliced, atOnce) << "spans of " << span;
    EXPECT_GE(static_cast<std::size_t>(runs + 1) * span, 6 * loop.size()) << "six passes over the loop, no shortcut";
  }
  // An empty or silent loop stays as it is, and finishes.
  for (synth::Samples quiet : {synth::Samples{}, synth::Samples(300, 0.f)}) {
    synth::LoopFinisher finisher;
    int runs = 0;
    while (!finisher.run(quiet, 64) && runs < 100) ++runs;
    EXPECT_LT(runs, 100);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float x) { return x == 0.f; }));
  }
}

// A song rendered a note at a time is the song rendered at once; a track added once rendering
// has begun is left out rather than half heard.
TEST(Song, RendersANoteAtATimeAsAtOnce) {
  auto compose = [] {
    recipes::Song song(120, 2);
    song.add(
        "C4 E4 G4 . | C4+E4+G4 - . .", 0.5,
        [](double hz, double gate, float v) {
          return synth::Samples(static_cast<std::size_t>(gate * kSampleRate), static_cast<float>(hz) * 1e-4f * v);
        },
        0.7f, 0.01);
    song.add(
        "x . x x", 0.25,
        [n = 0](double, double, float v) mutable {
          return synth::Samples(500, v * static_cast<float>(++n));  // each hit louder: the instrument keeps its state
        },
        0.5f);
    return song;
  };
  recipes::Song whole = compose();
  const synth::Samples atOnce = whole.take();
  recipes::Song pieces = compose();
  int notes = 0;
  while (pieces.renderNext()) ++notes;
  pieces.add(
      "C5", 1.0, [](double, double, float) { return synth::Samples(100, 1.f); }, 1.f);
  EXPECT_EQ(pieces.take(), atOnce);
  EXPECT_EQ(notes, 2 * 6 + 8 * 3) << "two repeats of the tune's six notes, eight of the drum's three hits";
}

// A jingle plays each track once and cuts the tails at its end (nothing wraps into its start);
// its steps come after the tracks, in order.
TEST(Song, AJingleDoesNotLoopAndItsStepsFollowTheTracks) {
  recipes::Song jingle = recipes::Song::once(2.0, 120);  // 4 beats of 0.5 s
  jingle.add(". . . C4", 1.0, oneSecondNote, 1.f);       // from 1.5 s, a second long
  std::vector<float> seen;
  jingle.then([&seen](synth::Samples& out) { seen.push_back(out[kSampleRate + kSampleRate / 2 + 10]); });
  jingle.then([](synth::Samples& out) { out[0] += 0.25f; });
  const synth::Samples s = jingle.take();
  ASSERT_EQ(s.size(), static_cast<std::size_t>(2 * kSampleRate));
  EXPECT_FLOAT_EQ(s[kSampleRate + kSampleRate / 2 + 10], 0.5f);
  EXPECT_FLOAT_EQ(s[10], 0.f) << "the tail past the end is cut, not wrapped";
  EXPECT_FLOAT_EQ(s[0], 0.25f) << "the second step ran";
  EXPECT_EQ(seen, std::vector<float>{0.5f}) << "the first step ran once, after the track";
}

}  // namespace
}  // namespace wd::audio
