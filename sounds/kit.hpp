#pragma once
// Small helpers shared by the effect recipes.
#include <cmath>
#include <cstdint>

#include "platform/audio/song.hpp"
#include "platform/audio/synth/buffer.hpp"
#include "platform/audio/synth/envelope.hpp"
#include "platform/audio/synth/filter.hpp"
#include "platform/audio/synth/noise.hpp"
#include "platform/audio/synth/osc.hpp"

namespace wd::sounds {

using namespace audio;         // recipes are written in the engine's audio vocabulary,
using namespace audio::synth;  // the synthesiser's above all
using audio::recipes::repeat;
using audio::recipes::Song;

// Fills `seconds` of sound from f(t).
template <class F>
[[nodiscard]] Samples render(double seconds, F f) {
  Samples s(static_cast<std::size_t>(toFrames(seconds)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(f(toSeconds(i)));
  return s;
}

// A phase accumulator for sweeps: the frequency may change every sample without clicks.
struct Sweep {
  double phase = 0;
  [[nodiscard]] double sine(double hz) noexcept {
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
    return std::sin(kTwoPi * phase);
  }
};

// Exponential glide from a to b over `seconds`, then stays at b.
[[nodiscard]] inline double glide(double t, double a, double b, double seconds) noexcept {
  double x = ramp(t, 0, seconds);
  return a * std::pow(b / a, x);
}

// Repeats of the sound, each `delay` later and `feedback` quieter, darker each time:
// the street of a western town bouncing a gunshot back.
void addEcho(Samples& s, double delaySeconds, float feedback, int repeats, double darkenHz);

// Adds a note of `make`'s sound at `atSeconds`.
void place(Samples& out, const Samples& sound, double atSeconds, float gain = 1.f);

}  // namespace wd::sounds
