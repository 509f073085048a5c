#include "game/frame_clock.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace wd::game {
namespace {

constexpr double kTick = 1.0 / 60;

TEST(FrameClock, WholeStepsWithTheRemainderCarried) {
  FrameClock c(kTick, 0.25);
  EXPECT_EQ(c.advance(kTick * 1.0001), 1);
  // Two half steps make one: nothing is lost between frames.
  EXPECT_EQ(c.advance(kTick * 0.5), 0);
  EXPECT_EQ(c.advance(kTick * 0.5), 1);
  // A 144 Hz display: about 60 steps a second all the same.
  int total = 0;
  for (int i = 0; i < 144; ++i) total += c.advance(1.0 / 144);
  EXPECT_GE(total, 59);
  EXPECT_LE(total, 61);
}

TEST(FrameClock, AStallCostsAtMostTheCatchUpLimit) {
  FrameClock c(kTick, 0.25);
  EXPECT_EQ(c.advance(10.0), 15);  // 0.25 s of steps, not 600
  EXPECT_LT(c.pending(), kTick);
}

TEST(FrameClock, ClocksThatGoBackwardsOrBreakAddNothing) {
  FrameClock c(kTick, 0.25);
  EXPECT_EQ(c.advance(-1.0), 0);
  EXPECT_EQ(c.advance(0.0), 0);
  EXPECT_EQ(c.advance(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(c.pending(), 0.0);
  EXPECT_EQ(c.advance(kTick * 2.5), 2);
}

}  // namespace
}  // namespace wd::game
