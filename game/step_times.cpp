#include "game/step_times.hpp"

#include <algorithm>
#include <cmath>

namespace wd::game {

namespace {
const double kLogRatio = std::log(StepTimes::kBinRatio);
}

void StepTimes::add(double ms) noexcept {
  if (!(ms >= 0)) ms = 0;  // NaN or negative: a clock that went wrong, counted as nothing
  const double position = ms > kLowestMs ? std::log(ms / kLowestMs) / kLogRatio : 0.0;
  const auto bin = static_cast<int>(std::min(position, static_cast<double>(kBins - 1)));
  ++bins_[static_cast<std::size_t>(bin)];
  shortest_ = count_ == 0 ? ms : std::min(shortest_, ms);
  longest_ = count_ == 0 ? ms : std::max(longest_, ms);
  ++count_;
}

double StepTimes::quantile(double q) const noexcept {
  if (count_ == 0) return 0;
  // The step a sorted list would hold at index q * count.
  const long rank = std::min(count_ - 1, static_cast<long>(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_)));
  long seen = 0;
  for (int bin = 0; bin < kBins; ++bin) {
    seen += static_cast<long>(bins_[static_cast<std::size_t>(bin)]);
    if (seen > rank) {
      // The middle of the bin (geometric), never outside the times really seen.
      const double middle = kLowestMs * std::pow(kBinRatio, bin + 0.5);
      return std::clamp(middle, shortest_, longest_);
    }
  }
  return longest_;
}

}  // namespace wd::game
