#pragma once
// Amplitude shapes over time, in seconds.
#include <algorithm>
#include <cmath>

namespace wd::audio::synth {

struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;

  // Level at time t of a note held for `gate` seconds; the release follows the gate.
  [[nodiscard]] float at(double t, double gate) const noexcept {
    if (t < 0) return 0.f;
    auto held = [&](double u) {
      if (u < attack) return attack > 0 ? u / attack : 1.0;
      u -= attack;
      if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
      return sustain;
    };
    if (t < gate) return static_cast<float>(held(t));
    double level = held(gate);
    double r = t - gate;
    if (release <= 0 || r >= release) return 0.f;
    return static_cast<float>(level * (1.0 - r / release));
  }
  [[nodiscard]] double length(double gate) const noexcept { return gate + release; }
};

// e^(-t/tau): the natural fade of struck and plucked things.
[[nodiscard]] inline float expDecay(double t, double tau) noexcept {
  return t < 0 ? 0.f : static_cast<float>(std::exp(-t / tau));
}

// Linear ramp 0..1 over [start, end], clamped.
[[nodiscard]] inline double ramp(double t, double start, double end) noexcept {
  if (end <= start) return t >= end ? 1.0 : 0.0;
  return std::clamp((t - start) / (end - start), 0.0, 1.0);
}

// Smooth bump: 0 at the edges, 1 in the middle of [start, end].
[[nodiscard]] inline double hump(double t, double start, double end) noexcept {
  double x = ramp(t, start, end);
  return std::sin(3.141592653589793 * x);
}

}  // namespace wd::audio::synth
