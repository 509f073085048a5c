#pragma once
// Karplus-Strong plucked string: guitar, banjo and plucked bass.
#include <cstdint>

#include "platform/audio/synth/buffer.hpp"

namespace wd::audio::synth {

struct PluckTone {
  double ringSeconds = 1.2;   // time for the string to fall by 60 dB
  float brightness = 0.6f;    // 0 dull thumb .. 1 bright pick
  float pickPosition = 0.2f;  // 0..0.5 along the string; moves a notch through the harmonics
};

[[nodiscard]] Samples pluck(double hz, double seconds, const PluckTone& tone, uint32_t seed);

}  // namespace wd::audio::synth
