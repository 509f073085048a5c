// Variant clips: a file that extends another with a few changes (a sprite sheet, a delay, an
// event's argument, a state) parses to the base with exactly those changes, and a variant
// that cannot be made says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/anim/controller.hpp"

namespace wd::anim {
namespace {

// The tests reach into this text by position, so its order matters: in Exposed, tracks[0] holds
// the sprites and tracks[1] the flash, events[0] is onPosition and events[1] is disparoZombie. The
// third sprite key uses another sheet so that a swap has something to leave alone, and there are
// times both before and at 2.2 so that a delay has something to leave in place.
const char* kBase = R"({
  "parameters": {"aSalir": false},
  "states": {
    "Hidden": {"length": 0.1, "loop": true, "tracks": [{"path": "Body", "property": "active", "interp": "step", "keys": [[0, false]]}]},
    "Exposed": {
      "length": 2.9, "next": "Hidden",
      "tracks": [
        {"path": "Body", "property": "sprite", "interp": "step",
         "keys": [[0, "zombie/gunslinger:aim"], [2.2, "zombie/gunslinger:shoot"], [2.4, "other/sheet:x"]]},
        {"path": "Body/Flash", "property": "active", "interp": "step", "keys": [[0, false], [2.2, true], [2.32, false]]}
      ],
      "events": [{"time": 0, "op": "onPosition", "arg": 1}, {"time": 2.2, "op": "disparoZombie"}]
    }
  },
  "transitions": [{"from": "Hidden", "to": "Exposed", "when": {"aSalir": true}}]
})";

// Each test gets a fresh folder holding base.json, and parses variants given as text against it. A
// test that needs more files writes them into the same folder before it parses.
class Variants : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the name repeats, so leftovers are removed before the folder is made.
    dir = std::filesystem::temp_directory_path() / ("wd-anim-variants-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    write("base", kBase);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void write(const std::string& name, const std::string& text) const { std::ofstream(dir / (name + ".json")) << text; }
  // Clears the last message first, so a failed parse cannot pass on the text of an earlier one.
  // The folder is handed over because a name in "extends" is looked up there as a .json file.
  ControllerPtr parse(const std::string& text) {
    error.clear();
    return parseControllerText("variant", text, error, &dir);
  }
  // The index is used without a check, so the name must be a state of this controller.
  static const State& state(const Controller& c, const char* name) {
    return c.states[static_cast<size_t>(c.findState(Name(name)))];
  }
  // A sprite key stores no text: its first value is an index into the track's own list of sprite
  // names.
  static std::string spriteAt(const Track& t, size_t key) { return t.sprites[static_cast<size_t>(t.keys[key].v[0])]; }

  std::filesystem::path dir;
  std::string error;
};

// The swap matches the sheet before the colon and keeps the sprite after it, so
// zombie/gunslinger:aim becomes zombie/gunslinger_blue:aim.
TEST_F(Variants, ASpriteSheetIsSwappedOnlyWhereTheBaseUsesIt) {
  auto c = parse(R"({"extends": "base", "sprites": {"zombie/gunslinger": "zombie/gunslinger_blue"}})");
  ASSERT_TRUE(c) << error;
  const Track& sprites = state(*c, "Exposed").tracks[0];
  EXPECT_EQ(spriteAt(sprites, 0), "zombie/gunslinger_blue:aim");
  EXPECT_EQ(spriteAt(sprites, 1), "zombie/gunslinger_blue:shoot");
  EXPECT_EQ(spriteAt(sprites, 2), "other/sheet:x");
}

// The start time is inclusive: with from 2.2 and by 0.3, the key at exactly 2.2 moves to 2.5 and
// the one at 2.32 to 2.62, while those at 0 stay. The length grows by the same 0.3, from 2.9 to
// 3.2.
TEST_F(Variants, ADelayMovesWhatComesFromItsTimeOnAndLengthensTheState) {
  auto c = parse(R"({"extends": "base", "later": [{"state": "Exposed", "from": 2.2, "by": 0.3}]})");
  ASSERT_TRUE(c) << error;
  const State& s = state(*c, "Exposed");
  EXPECT_FLOAT_EQ(s.length, 3.2f);
  EXPECT_FLOAT_EQ(s.tracks[0].keys[0].time, 0.f);
  EXPECT_FLOAT_EQ(s.tracks[0].keys[1].time, 2.5f);
  EXPECT_FLOAT_EQ(s.tracks[1].keys[2].time, 2.62f);
  EXPECT_FLOAT_EQ(s.events[0].time, 0.f);
  EXPECT_FLOAT_EQ(s.events[1].time, 2.5f);
  EXPECT_FLOAT_EQ(state(*c, "Hidden").length, 0.1f) << "other states keep their timing";
}

// A state given by the variant replaces the base's state whole rather than merging with it: Hidden
// gives no tracks here, so it ends up with none. The transitions, which the variant leaves out,
// come through from the base.
TEST_F(Variants, AnEventArgumentAStateAndAParameterAreReplaced) {
  auto c = parse(R"({"extends": "base", "eventArgs": [{"op": "onPosition", "arg": 4}],
                     "parameters": {"aSalir": true},
                     "states": {"Hidden": {"length": 0.5, "loop": true}}})");
  ASSERT_TRUE(c) << error;
  const State& exposed = state(*c, "Exposed");
  EXPECT_TRUE(exposed.events[0].hasArg);
  EXPECT_EQ(exposed.events[0].arg, 4);
  // The other event, whose op was not named, gains no argument.
  EXPECT_FALSE(exposed.events[1].hasArg);
  EXPECT_FLOAT_EQ(state(*c, "Hidden").length, 0.5f);
  EXPECT_TRUE(state(*c, "Hidden").tracks.empty());
  EXPECT_TRUE(c->params[0].initial);
  EXPECT_EQ(c->transitions.size(), 1u);
}

// The middle variant has to be a file, since the last one finds it by name; the sheet swap comes
// from blue and the argument from the text.
TEST_F(Variants, AVariantOfAVariantTakesBothChanges) {
  write("blue", R"({"extends": "base", "sprites": {"zombie/gunslinger": "zombie/gunslinger_blue"}})");
  auto c = parse(R"({"extends": "blue", "eventArgs": [{"op": "onPosition", "arg": 2}]})");
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(spriteAt(state(*c, "Exposed").tracks[0], 1), "zombie/gunslinger_blue:shoot");
  EXPECT_EQ(state(*c, "Exposed").events[0].arg, 2);
}

TEST_F(Variants, AVariantThatCannotBeMadeSaysWhy) {
  // Two files that extend each other never reach a base, and the parser must end this with an
  // error instead of recursing on.
  write("loop_a", R"({"extends": "loop_b"})");
  write("loop_b", R"({"extends": "loop_a"})");
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"extends": "missing"})", "extends 'missing'"},
      {R"({"extends": 3})", "extends: expected"},
      {R"({"extends": "loop_a"})", "too deep"},
      {R"({"extends": "base", "later": [{"state": "Nowhere", "from": 1, "by": 1}]})", "no state 'Nowhere'"},
      {R"({"extends": "base", "later": [{"state": "Exposed", "from": "soon", "by": 1}]})", "must be numbers"},
      {R"({"extends": "base", "eventArgs": [{"op": "dejaLibre", "arg": 1}]})", "no 'dejaLibre' event"},
      {R"({"extends": "base", "eventArgs": [{"op": "onPosition", "arg": "two"}]})", "expected {\"op\""},
      {R"({"extends": "base", "sprites": ["zombie/gunslinger"]})", "sprites: expected"},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(parse(k.text)) << k.text;
    EXPECT_NE(error.find(k.says), std::string::npos) << k.text << " -> " << error;
  }
  // This call goes round the parse helper to leave the folder out, so the message has to be
  // cleared by hand.
  error.clear();
  EXPECT_FALSE(parseControllerText("variant", R"({"extends": "base"})", error)) << "a variant needs its folder";
  EXPECT_NE(error.find("no folder"), std::string::npos) << error;
}

// The folder also holds base.json from the set-up, so three files are checked and one problem is
// expected, which names the file at fault.
TEST_F(Variants, TheGameFolderChecksVariantsWithTheirBases) {
  write("good", R"({"extends": "base", "eventArgs": [{"op": "onPosition", "arg": 2}]})");
  write("bad", R"({"extends": "base", "later": [{"state": "Gone", "from": 0, "by": 1}]})");
  std::vector<std::string> problems;
  checkControllerFiles(dir, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("bad.json"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace wd::anim
