// The clip bank knows exactly the sounds of the catalogue it is handed, and nothing before.
#include <gtest/gtest.h>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/recipe.hpp"
#include "platform/audio/synth/buffer.hpp"

namespace wd::audio {
namespace {

// A quarter of a second, the same 0.25 that its recipe declares; the test below compares the two
// lengths.
synth::Samples beep() { return synth::Samples(static_cast<std::size_t>(synth::toFrames(0.25)), 0.5f); }
recipes::Song loop() { return recipes::Song(120, 1); }

// An effect supplies a function that returns samples, while music leaves that null and supplies a
// song. The song's length is worked out from the same 120 and 1 that build it, which comes to 2
// seconds.
constexpr recipes::Recipe kOwn[] = {
    {"beep", ClipKind::effect, beep, 0.25},
    {"loop", ClipKind::music, nullptr, recipes::songSeconds(120, 1), loop},
};

// The catalogue is shared by the whole process, so it is emptied after each test to keep these
// sounds from reaching the next.
struct CatalogueTest : ::testing::Test {
  void TearDown() override { recipes::useCatalogue({}); }
};

TEST_F(CatalogueTest, BeforeACatalogueIsHandedOverNoSoundIsKnown) {
  recipes::useCatalogue({});
  EXPECT_FALSE(ClipBank::known("beep"));
  EXPECT_TRUE(ClipBank::names(ClipKind::effect).empty());
  EXPECT_EQ(lengthOf("beep"), 0u);
  EXPECT_EQ(synthesize("beep"), nullptr);
  ClipBank bank;
  EXPECT_NEAR(bank.get("beep")->duration(), ClipBank::kMissingSeconds, 1e-9);
}

TEST_F(CatalogueTest, TheBankMakesTheSoundsOfTheCatalogueItIsHanded) {
  recipes::useCatalogue(kOwn);
  EXPECT_TRUE(ClipBank::known("beep"));
  EXPECT_FALSE(ClipBank::known("shot"));
  EXPECT_EQ(ClipBank::names(ClipKind::effect), (std::vector<std::string_view>{"beep"}));
  EXPECT_EQ(ClipBank::names(ClipKind::music), (std::vector<std::string_view>{"loop"}));
  EXPECT_EQ(lengthOf("loop"), static_cast<std::size_t>(synth::toFrames(2.0)));
  ClipBank bank;
  const ClipPtr made = bank.get("beep");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->frames(), lengthOf("beep"));
  EXPECT_EQ(made->samples.size(), lengthOf("beep"));
}

}  // namespace
}  // namespace wd::audio
