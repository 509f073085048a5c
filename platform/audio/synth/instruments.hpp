#pragma once
// The band: each function renders one note (gate in seconds, velocity 0..1) including its tail.
// Seeds keep the noisy ones repeatable; callers vary them per note.
#include <cstdint>

#include "platform/audio/synth/buffer.hpp"
#include "platform/audio/synth/sequencer.hpp"

namespace wd::audio::synth {

[[nodiscard]] Samples guitar(double hz, double gate, float velocity, uint32_t seed);
[[nodiscard]] Samples banjo(double hz, double gate, float velocity, uint32_t seed);
[[nodiscard]] Samples pluckedBass(double hz, double gate, float velocity, uint32_t seed);
[[nodiscard]] Samples sawBass(double hz, double gate, float velocity);
[[nodiscard]] Samples whistle(double hz, double gate, float velocity, uint32_t seed);
[[nodiscard]] Samples harmonica(double hz, double gate, float velocity, uint32_t seed);
[[nodiscard]] Samples stringPad(double hz, double gate, float velocity, double tremoloHz);
[[nodiscard]] Samples bell(double hz, double gate, float velocity);
[[nodiscard]] Samples squareLead(double hz, double gate, float velocity);
[[nodiscard]] Samples brass(double hz, double gate, float velocity);

[[nodiscard]] Samples kick(float velocity);
[[nodiscard]] Samples snare(float velocity, uint32_t seed);
[[nodiscard]] Samples shaker(float velocity, uint32_t seed);
[[nodiscard]] Samples hat(float velocity, uint32_t seed);
[[nodiscard]] Samples tom(double hz, float velocity, uint32_t seed);
[[nodiscard]] Samples woodBlock(double hz, float velocity);

// Adapts a seeded note function for renderTrack, giving every note its own seed.
template <class F>
[[nodiscard]] Instrument seeded(F make, uint32_t seed) {
  return [make, seed](double hz, double gate, float velocity) mutable {
    seed = seed * 1664525u + 1013904223u;
    return make(hz, gate, velocity, seed);
  };
}

}  // namespace wd::audio::synth
