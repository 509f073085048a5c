/*
 * Provides one-pole low-pass and high-pass filters and a two-pole filter with low, band and high
 * outputs. Each object carries its state from one sample to the next, so it serves a single
 * stream, fed in order. Changing the cutoff leaves that state alone, which allows sweeps in
 * mid-sound.
 */
#pragma once
// Filters that shape noise and tone. All run sample by sample at kSampleRate.
#include <algorithm>
#include <cmath>

#include "platform/audio/clip.hpp"

namespace wd::audio::synth {

class OnePoleLowpass {
 public:
  explicit OnePoleLowpass(double cutoffHz = 1000) noexcept { setCutoff(cutoffHz); }
  void setCutoff(double hz) noexcept {
    hz = std::clamp(hz, 1.0, kSampleRate * 0.49);
    a_ = static_cast<float>(1.0 - std::exp(-6.283185307179586 * hz / kSampleRate));
  }
  // Moves the output a fraction a_ of the way towards the input.
  [[nodiscard]] float process(float x) noexcept { return y_ += a_ * (x - y_); }

 private:
  float a_ = 0, y_ = 0;
};

class OnePoleHighpass {
 public:
  explicit OnePoleHighpass(double cutoffHz = 20) noexcept : low_(cutoffHz) {}
  void setCutoff(double hz) noexcept { low_.setCutoff(hz); }
  // Subtracts the low-passed signal, so a constant input fades to zero.
  [[nodiscard]] float process(float x) noexcept { return x - low_.process(x); }

 private:
  OnePoleLowpass low_;
};

// State-variable filter (topology-preserving form): stays stable while the cutoff sweeps.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  explicit Svf(double cutoffHz = 1000, double q = 0.707) noexcept { set(cutoffHz, q); }
  void set(double cutoffHz, double q) noexcept {
    cutoffHz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    // The tangent grows without bound at half the sample rate, hence the clamp above.
    g_ = std::tan(3.141592653589793 * cutoffHz / kSampleRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  }
  // Advances the state, so call just one of process, low, band or high per input sample.
  [[nodiscard]] Out process(float x) noexcept {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + g_ * a1_ * v3;
    double v2 = ic2_ + g_ * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    double high = x - k_ * v1 - v2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
  }
  [[nodiscard]] float low(float x) noexcept { return process(x).low; }
  // Band output scaled so its peak gain is 1 whatever the Q.
  [[nodiscard]] float band(float x) noexcept { return static_cast<float>(process(x).band * k_); }
  [[nodiscard]] float high(float x) noexcept { return process(x).high; }

 private:
  double g_ = 0, k_ = 1, a1_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

}  // namespace wd::audio::synth
