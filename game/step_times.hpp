#pragma once
// The step times of an autoplay run, kept in fixed memory however long the run: a soak of
// many hours plays tens of millions of frames, and a list of them all grew by megabytes a
// minute. Times fall into logarithmic bins 0.5 % wide, so the median and p99 read from them
// are within half a percent of the exact ones; the longest step is kept exactly.
#include <array>
#include <cstdint>

namespace wd::game {

class StepTimes {
 public:
  void add(double ms) noexcept;
  [[nodiscard]] long count() const noexcept { return count_; }
  [[nodiscard]] double longest() const noexcept { return longest_; }
  // The step time under which the fraction q (0..1) of the steps fall; 0 for an empty record.
  [[nodiscard]] double quantile(double q) const noexcept;

  // Bins from kLowestMs to kHighestMs; times outside fall into the first or the last.
  static constexpr double kLowestMs = 1e-4, kHighestMs = 1e6, kBinRatio = 1.005;

 private:
  static constexpr int kBins = 4620;  // log(kHighestMs / kLowestMs) / log(kBinRatio), rounded up
  std::array<std::uint64_t, kBins> bins_{};
  long count_ = 0;
  double shortest_ = 0, longest_ = 0;
};

}  // namespace wd::game
