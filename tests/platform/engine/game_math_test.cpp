// The game's own sine, cosine and arc tangent and its integer draws are what a recorded game
// replays with on every platform: they must be accurate (the correctly rounded float of the
// exact value) and the draws must be the ones the desktop has always made for a seed.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/base/math.hpp"
#include "platform/engine/random.hpp"

namespace {

TEST(GameMath, SineCosineAndArcTangentAreTheRoundedExactValues) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> wide(-2000.f, 2000.f), near(-4.f, 4.f);
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    const float x = i % 2 ? wide(g) : near(g);
    const float y = near(g);
    // glibc's double functions are correctly rounded to double; rounding them to float is the
    // reference (they are not the float functions, which differ in the last bit now and then).
    wrong += wd::gameSin(x) != static_cast<float>(std::sin(static_cast<double>(x)));
    wrong += wd::gameCos(x) != static_cast<float>(std::cos(static_cast<double>(x)));
    wrong += wd::gameAtan2(y, x) != static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  }
  EXPECT_EQ(wrong, 0);
}

TEST(GameMath, ArcTangentKeepsTheQuadrantsAndSignedZeros) {
  struct Case {
    float y, x;
  };
  for (const Case c :
       {Case{0.f, 1.f}, Case{0.f, -1.f}, Case{-0.f, -1.f}, Case{-0.f, 1.f}, Case{1.f, 0.f}, Case{-1.f, 0.f},
        Case{0.f, 0.f}, Case{-0.f, -0.f}, Case{0.f, -0.f}, Case{3.f, -3.f}, Case{-1e-30f, -1.f}, Case{1e30f, 1.f}})
    EXPECT_EQ(wd::gameAtan2(c.y, c.x), std::atan2(c.y, c.x)) << c.y << ", " << c.x;
  EXPECT_TRUE(std::isnan(wd::gameSin(NAN)));
}

TEST(GameMath, RotationUsesTheGameFunctions) {
  const wd::Vec2 r = wd::rotate({1, 0}, 90);
  EXPECT_EQ(r.x, wd::gameCos(90 * wd::kDegToRad));
  EXPECT_EQ(r.y, wd::gameSin(90 * wd::kDegToRad));
}

#if defined(__GLIBCXX__)
// The desktop's seeded games from before the draws were written out stay the same games.
TEST(GameMath, IntegerDrawsAreTheDesktopLibrarysDraws) {
  struct Range {
    int lo, hi;
  };
  const Range ranges[] = {{0, 2}, {0, 3}, {-5, 7}, {1, 101}, {0, 1 << 30}, {-2000000000, 2000000000}, {3, 4}, {0, 7}};
  std::mt19937_64 reference(42);
  wd::Random ours(42);
  for (int i = 0; i < 100000; ++i) {
    const Range& r = ranges[i % std::size(ranges)];
    ASSERT_EQ(ours.range(r.lo, r.hi), std::uniform_int_distribution<int>(r.lo, r.hi - 1)(reference))
        << "draw " << i << " in [" << r.lo << ", " << r.hi << ")";
  }
}
#endif

TEST(GameMath, IntegerDrawsStayInTheirRange) {
  wd::Random r(7);
  for (int i = 0; i < 10000; ++i) {
    const int v = r.range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
  }
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

}  // namespace
