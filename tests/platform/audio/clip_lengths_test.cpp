// A clip's length is known without making it: every recipe's declared length against the
// clip it makes, and the bank's three ways of making samples giving sources the same timing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recipes/recipes.hpp"

namespace {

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

}  // namespace
