/*
 * Checks colorFromHex against a table of strings, each paired with the colour it must give or with
 * nullopt where it must be refused. One parameterised test runs once per row and compares presence
 * first, then the four channels.
 */
#include "platform/base/color.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wd::gfx {
namespace {

struct HexCase {
  const char* text;
  std::optional<Color> expected;
};

class ColorFromHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHex, ReadsBothLengthsAndRefusesAnythingElse) {
  const HexCase& c = GetParam();
  const std::optional<Color> got = colorFromHex(c.text);
  // Has to be an ASSERT: past this point both optionals agree, so the dereferences below never
  // touch an empty one.
  ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
  if (!got) return;
  EXPECT_FLOAT_EQ(got->r, c.expected->r) << c.text;
  EXPECT_FLOAT_EQ(got->g, c.expected->g) << c.text;
  EXPECT_FLOAT_EQ(got->b, c.expected->b) << c.text;
  EXPECT_FLOAT_EQ(got->a, c.expected->a) << c.text;
}

// Each pair of digits is a byte over 255: 80 is 128, hence 128/255. Six digits leave alpha at 1;
// with eight the last pair sets it.
INSTANTIATE_TEST_SUITE_P(Table, ColorFromHex,
                         ::testing::Values(HexCase{"#ff8000", Color{1.f, 128.f / 255.f, 0.f, 1.f}},
                                           HexCase{"#FF8000", Color{1.f, 128.f / 255.f, 0.f, 1.f}},
                                           HexCase{"#00000080", Color{0.f, 0.f, 0.f, 128.f / 255.f}},
                                           HexCase{"#2b1b17ff", Color{43.f / 255.f, 27.f / 255.f, 23.f / 255.f, 1.f}},
                                           HexCase{"ff8000", std::nullopt},    // no '#'
                                           HexCase{"#ff80", std::nullopt},     // too short
                                           HexCase{"#ff80000", std::nullopt},  // between the two lengths
                                           HexCase{"#gg0000", std::nullopt},   // not hex
                                           HexCase{"#ff 000", std::nullopt},   // a space is no digit
                                           HexCase{"#-f0000", std::nullopt},   // nor a sign
                                           HexCase{"", std::nullopt}));

}  // namespace
}  // namespace wd::gfx
