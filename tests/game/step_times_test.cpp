// The bounded record of step times against the exact sorted list it replaced.
#include "game/step_times.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using wd::game::StepTimes;

double exactAt(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

struct Spread {
  const char* name;
  std::vector<double> (*make)();
};

std::vector<double> steady() {  // a battle: tens of microseconds, the odd long step
  std::mt19937 rng(7);
  std::lognormal_distribution<double> d(std::log(0.016), 0.4);
  std::vector<double> v;
  for (int i = 0; i < 200000; ++i) v.push_back(i % 5000 == 0 ? 150.0 + i / 5000 : d(rng));
  return v;
}
std::vector<double> twoKinds() {  // a run split between quick and slow frames
  std::vector<double> v(1000, 0.02);
  v.insert(v.end(), 1000, 17.0);
  return v;
}
std::vector<double> wide() {  // from a nanosecond to a minute
  std::vector<double> v;
  for (double t = 1e-6; t < 6e4; t *= 1.37) v.push_back(t);
  return v;
}

class StepTimesSpread : public ::testing::TestWithParam<Spread> {};

TEST_P(StepTimesSpread, QuantilesAreWithinHalfAPercentAndTheLongestIsExact) {
  const std::vector<double> times = GetParam().make();
  StepTimes record;
  for (double t : times) record.add(t);
  EXPECT_EQ(record.count(), static_cast<long>(times.size()));
  EXPECT_EQ(record.longest(), *std::max_element(times.begin(), times.end()));
  for (double q : {0.0, 0.25, 0.5, 0.9, 0.99, 1.0}) {
    const double exact = exactAt(times, q);
    // Below the lowest bin only the order of magnitude is kept.
    const double tolerance = exact < StepTimes::kLowestMs ? StepTimes::kLowestMs : exact * 0.005;
    EXPECT_NEAR(record.quantile(q), exact, tolerance) << "q=" << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, StepTimesSpread,
                         ::testing::Values(Spread{"steady", steady}, Spread{"twoKinds", twoKinds},
                                           Spread{"wide", wide}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StepTimes, AnEmptyRecordAndNonsenseTimesGiveZeroNotGarbage) {
  StepTimes record;
  EXPECT_EQ(record.quantile(0.5), 0);
  EXPECT_EQ(record.longest(), 0);
  record.add(std::nan(""));
  record.add(-3);
  EXPECT_EQ(record.count(), 2);
  EXPECT_EQ(record.quantile(0.99), 0);
  EXPECT_EQ(record.longest(), 0);
}

}  // namespace
