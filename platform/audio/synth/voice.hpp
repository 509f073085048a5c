#pragma once
// A cartoon voice: a buzzing source through three vowel resonances. Zombies, the girl and
// the bosses are all this one model with different pitch, vowel and roughness.
#include <cstdint>
#include <functional>

#include "platform/audio/synth/buffer.hpp"

namespace wd::audio::synth {

struct Vowel {
  double f1, f2, f3;
};
inline constexpr Vowel kVowelA{800, 1150, 2900};
inline constexpr Vowel kVowelO{450, 800, 2830};
inline constexpr Vowel kVowelU{325, 700, 2530};
inline constexpr Vowel kVowelE{400, 1700, 2600};
inline constexpr Vowel kVowelI{290, 2100, 3000};

struct VoiceShape {
  double seconds = 0.5;
  std::function<double(double t)> pitch;     // Hz at time t
  std::function<float(double t)> loudness;   // 0..1 at time t
  std::function<double(double t)> vowelMix;  // 0 = from, 1 = to; null glides linearly
  Vowel from = kVowelA, to = kVowelA;
  double formantScale = 1.0;  // > 1 for a small throat (the girl), < 1 for a big one (bosses)
  float roughness = 0;        // random pitch wander, the rasp of a dead throat
  float breath = 0.05f;       // noise mixed into the buzz
  double growlHz = 0;         // amplitude flutter: a gargle or a growl
  float growlDepth = 0;
};

[[nodiscard]] Samples voice(const VoiceShape& shape, uint32_t seed);

}  // namespace wd::audio::synth
