#pragma once
// Sample buffers and the finishing touches every clip gets.
#include <cstddef>
#include <vector>

#include "platform/audio/clip.hpp"
#include "platform/audio/synth/filter.hpp"

namespace wd::audio::synth {

using Samples = std::vector<float>;

[[nodiscard]] int toFrames(double seconds) noexcept;
[[nodiscard]] double toSeconds(std::size_t frames) noexcept;
[[nodiscard]] Samples silence(double seconds);

// Adds src * gain into dst starting at `offset`. With `wrap`, whatever runs past the end
// comes back in at the start, which is how a loop's last notes ring into its first beat.
void mixInto(Samples& dst, const Samples& src, long offset, float gain = 1.f, bool wrap = false);

[[nodiscard]] float peakOf(const Samples& s) noexcept;
[[nodiscard]] float rmsOf(const Samples& s) noexcept;

// Scales so the loudest sample is `peak` (a silent buffer stays silent).
void normalise(Samples& s, float peak = 0.89f) noexcept;
// Short linear fades so an effect starts and stops without a click.
void fadeEdges(Samples& s, double fadeInSeconds, double fadeOutSeconds) noexcept;
// Removes the offset that asymmetric shapes leave; a loop keeps its seam because
// a constant shift is the same at both ends.
void removeDc(Samples& s) noexcept;
// Runs a DC-blocking high-pass around a loop twice, so its state at the seam is settled.
void removeDcLooped(Samples& s, double cutoffHz = 25) noexcept;

// Finishes a one-shot effect: DC out, edges faded, normalised.
void finishEffect(Samples& s, float peak = 0.89f);
// Finishes a loop: no fades (the seam must stay continuous), DC out, normalised.
void finishLoop(Samples& s, float peak = 0.85f);

// finishLoop a span of samples at a time (a long loop finished between frames): the same passes
// over the samples in the same order, so the same result however it is cut.
class LoopFinisher {
 public:
  explicit LoopFinisher(float peak = 0.85f) noexcept;
  // Goes on through at most `frames` samples of the passes left; true once the loop is finished.
  bool run(Samples& s, std::size_t frames) noexcept;

 private:
  // The DC blocker's warm-up lap and its pass, the mean's sum and its removal, the peak and the scaling.
  enum class Pass { warmUp, highpass, sum, subtract, peak, scale, done };
  Pass pass_ = Pass::warmUp;
  std::size_t at_ = 0;  // within the pass
  float peak_;
  OnePoleHighpass dcBlock_;
  double sum_ = 0;
  float mean_ = 0;
  float loudest_ = 0;
  float gain_ = 1;
};

}  // namespace wd::audio::synth
