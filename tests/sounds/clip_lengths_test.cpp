// A clip's length is known without making it: every recipe's declared length against the
// clip it makes, and the bank's ways of making samples giving sources the same timing and, for
// those that make them, the same samples.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recipe.hpp"
#include "sounds/sounds.hpp"

namespace {

// The bank knows the game's own sounds.
[[maybe_unused]] const bool kSoundsInstalled = (wd::sounds::install(), true);

using namespace wd::audio;

TEST(ClipLengths, EveryRecipeMakesExactlyTheLengthItDeclares) {
  for (const recipes::Recipe& r : recipes::catalogue()) {
    const ClipPtr made = synthesize(r.name);
    ASSERT_TRUE(made) << r.name;
    EXPECT_EQ(made->frames(), lengthOf(r.name)) << r.name << " declares " << r.seconds << " s";
    EXPECT_EQ(made->samples.size(), made->frames()) << r.name;
    EXPECT_GT(made->frames(), 0u) << r.name;
  }
  EXPECT_EQ(lengthOf("no_such_sound"), 0u);
}

// Frames a source plays `clip` for, rendered in blocks as a device would, and whether any
// sample came out other than silence.
struct Played {
  long frames = 0;
  bool sounded = false;
};
Played playOnce(const ClipPtr& clip, bool toOutput) {
  Mixer mixer;
  const SourceId id = mixer.createSource();
  mixer.setClip(id, clip);
  mixer.play(id);
  Played p;
  std::vector<float> out(2 * 512);
  while (mixer.isPlaying(id) && p.frames < 10 * kSampleRate) {
    mixer.render(toOutput ? out.data() : nullptr, 512);
    p.frames += 512;
    if (toOutput) p.sounded |= std::any_of(out.begin(), out.end(), [](float x) { return x != 0.f; });
  }
  return p;
}

TEST(ClipLengths, ALengthOnlyClipPlaysAsLongAsTheMadeOneAndSilently) {
  ClipBank silent;
  silent.setMaking(ClipBank::Making::lengthsOnly);
  for (const char* name : {"click", "explosion", "girl_scream"}) {
    const ClipPtr timed = silent.get(name);
    ASSERT_TRUE(timed) << name;
    EXPECT_FALSE(timed->ready()) << name << ": nothing is made for a silent output";
    EXPECT_TRUE(timed->samples.empty()) << name;
    const ClipPtr made = synthesize(name);
    EXPECT_EQ(timed->frames(), made->frames()) << name;
    EXPECT_DOUBLE_EQ(timed->duration(), made->duration()) << name;
    const Played withoutOutput = playOnce(timed, false), heard = playOnce(made, true), mixed = playOnce(timed, true);
    EXPECT_EQ(withoutOutput.frames, heard.frames) << name;
    EXPECT_EQ(mixed.frames, heard.frames) << name << ": mixed into a real output it still keeps its length";
    EXPECT_TRUE(heard.sounded) << name;
    EXPECT_FALSE(mixed.sounded) << name << ": without samples it plays silence, never garbage";
  }
  EXPECT_EQ(silent.readyCount(), 0u);
}

TEST(ClipLengths, MadeAheadEveryClipArrivesWithTheSamplesMadeOnAsk) {
  ClipBank ahead;
  ahead.setMaking(ClipBank::Making::ahead);
  // Asked for while the worker runs: handed out at once, with its length, whether made yet or not.
  const ClipPtr music = ahead.get("music_bonus");
  const ClipPtr effect = ahead.get("zombie_hit");
  EXPECT_EQ(music->frames(), lengthOf("music_bonus"));
  EXPECT_EQ(effect->frames(), lengthOf("zombie_hit"));
  ahead.preloadAll();  // waits for the worker
  const std::size_t known = recipes::catalogue().size();
  EXPECT_EQ(ahead.readyCount(), known);
  EXPECT_EQ(ahead.cachedCount(), known);
  for (const ClipPtr& clip : {music, effect}) {
    ASSERT_TRUE(clip->ready()) << clip->name;
    EXPECT_EQ(clip->samples, synthesize(clip->name)->samples) << clip->name;
    EXPECT_EQ(ahead.get(clip->name), clip) << clip->name << ": the same clip, not a second copy";
  }
  // Once the worker is done, a clip is still one handle per name and unknown names still get
  // their stand-in.
  const ClipPtr missing = ahead.get("no_such_sound");
  EXPECT_TRUE(missing->ready());
  EXPECT_NEAR(missing->duration(), ClipBank::kMissingSeconds, 1e-9);
}

TEST(ClipLengths, TheDefaultBankMakesAClipBeforeHandingItOut) {
  ClipBank bank;
  EXPECT_EQ(bank.making(), ClipBank::Making::now);
  const ClipPtr clip = bank.get("coin");
  ASSERT_TRUE(clip->ready());
  EXPECT_EQ(clip->samples.size(), lengthOf("coin"));
  EXPECT_EQ(bank.get("coin"), clip);
}

// Made in slices (a zero budget: one piece per call), every clip of the catalogue comes out
// sample for sample as made at once; a plain effect is one piece, a composed one or a music
// track many (a note, a step or a span of its finishing each), so no piece is a whole track.
TEST(ClipLengths, MadeInSlicesEveryClipIsTheClipMadeAtOnce) {
  ClipBank sliced;
  sliced.setMaking(ClipBank::Making::sliced);
  const ClipPtr battle = sliced.get("music_battle");
  EXPECT_FALSE(battle->ready()) << "handed out at once, made later";
  EXPECT_EQ(battle->frames(), lengthOf("music_battle"));
  EXPECT_EQ(playOnce(battle, true).frames, playOnce(synthesize("music_battle"), true).frames);
  EXPECT_FALSE(playOnce(battle, true).sounded) << "silent until its samples arrive";

  std::unordered_map<std::string, long> pieces;  // each clip's pieces, counted up to the one that finishes it
  long calls = 0, since = 0;
  std::size_t ready = 0;
  for (bool done = false; !done && calls < 1'000'000; ++calls) {
    done = sliced.makeSome(0);
    ++since;
    if (sliced.readyCount() == ready) continue;
    ASSERT_EQ(sliced.readyCount(), ready + 1) << "one clip at most finished by one piece";
    ++ready;
    for (const recipes::Recipe& r : recipes::catalogue())
      if (sliced.get(r.name)->ready() && !pieces.count(std::string(r.name))) pieces[std::string(r.name)] = since;
    since = 0;
  }
  ASSERT_EQ(sliced.readyCount(), recipes::catalogue().size());
  EXPECT_TRUE(sliced.makeSome(0)) << "nothing left to make";
  for (const recipes::Recipe& r : recipes::catalogue()) {
    const ClipPtr clip = sliced.get(r.name);
    ASSERT_TRUE(clip->ready()) << r.name;
    EXPECT_EQ(clip->samples, synthesize(r.name)->samples) << r.name;
    const long made = pieces[std::string(r.name)];
    if (r.kind == ClipKind::music) EXPECT_GT(made, 200) << r.name << ": a track in pieces, not one call";
    else if (r.compose) EXPECT_GT(made, 3) << r.name << ": a composed effect, a note or a step a piece";
    else EXPECT_EQ(made, 1) << r.name;
  }
  EXPECT_EQ(sliced.get("music_battle"), battle) << "the clip handed out early is the one that got the samples";
}

// Asked-for clips go first, an effect before a music track, then the rest in turn; a track
// begun in turn waits for an asked-for one and goes on where it stopped.
TEST(ClipLengths, MadeInSlicesAskedForClipsComeFirst) {
  const std::size_t effects = ClipBank::names(ClipKind::effect).size();
  ClipBank bank;
  bank.setMaking(ClipBank::Making::sliced);
  const ClipPtr boss = bank.get("music_boss");
  const ClipPtr coin = bank.get("coin");
  bank.makeSome(0);
  EXPECT_TRUE(coin->ready()) << "the asked-for effect first";
  while (!boss->ready()) bank.makeSome(0);
  EXPECT_EQ(bank.readyCount(), 2u) << "the asked-for music next, before any clip nobody asked for";

  // In turn: the effects, then the battle's music, which is begun when the menu's is asked for
  // (watched by the count alone: asking for the battle's would move it up).
  while (bank.readyCount() < effects + 1) bank.makeSome(0);
  for (int i = 0; i < 50; ++i) bank.makeSome(0);
  ASSERT_EQ(bank.readyCount(), effects + 1) << "the battle's music is more than 50 pieces";
  const ClipPtr menu = bank.get("music_menu");
  while (!menu->ready()) bank.makeSome(0);
  EXPECT_EQ(bank.readyCount(), effects + 2) << "the asked-for track went first";
  const ClipPtr battle = bank.get("music_battle");
  EXPECT_FALSE(battle->ready());
  while (!bank.makeSome(0)) {
  }
  EXPECT_EQ(battle->samples, synthesize("music_battle")->samples) << "resumed where it stopped";
  EXPECT_EQ(menu->samples, synthesize("music_menu")->samples);
}

TEST(ClipLengths, OnlyTheSlicedModeMakesClipsBetweenFrames) {
  for (const ClipBank::Making making : {ClipBank::Making::now, ClipBank::Making::lengthsOnly}) {
    ClipBank bank;
    bank.setMaking(making);
    EXPECT_TRUE(bank.makeSome(1.0)) << "nothing for it to make";
    EXPECT_EQ(bank.cachedCount(), 0u);
  }
}

}  // namespace
