#pragma once
// Band-limited oscillators (polyBLEP), cheap enough for every note of every loop.
#include <cmath>

#include "platform/audio/clip.hpp"

namespace wd::audio::synth {

inline constexpr double kTwoPi = 6.283185307179586;

[[nodiscard]] inline double midiToHz(double midi) noexcept { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

enum class Wave { sine, triangle, saw, square, pulse };

class Osc {
 public:
  explicit Osc(Wave wave = Wave::sine, double pulseWidth = 0.5, double startPhase = 0) noexcept
      : wave_(wave), width_(pulseWidth), phase_(startPhase) {}

  // Advances by one sample at `hz` and returns the value in [-1, 1].
  [[nodiscard]] float next(double hz) noexcept {
    double dt = hz / kSampleRate;
    if (dt < 0) dt = -dt;
    if (dt > 0.45) dt = 0.45;
    double p = phase_;
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    switch (wave_) {
      case Wave::sine: return static_cast<float>(std::sin(kTwoPi * p));
      case Wave::saw: return static_cast<float>(2.0 * p - 1.0 - blep(p, dt));
      case Wave::square:
      case Wave::pulse: {
        double w = wave_ == Wave::square ? 0.5 : width_;
        double v = p < w ? 1.0 : -1.0;
        v += blep(p, dt);
        double q = p - w;
        if (q < 0) q += 1.0;
        v -= blep(q, dt);
        return static_cast<float>(v);
      }
      case Wave::triangle: {
        double v = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        return static_cast<float>(v);
      }
    }
    return 0.f;
  }

 private:
  // Softens each jump over one sample on both sides, which removes most aliasing.
  [[nodiscard]] static double blep(double t, double dt) noexcept {
    if (dt <= 0) return 0;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0;
  }

  Wave wave_;
  double width_;
  double phase_;
};

}  // namespace wd::audio::synth
