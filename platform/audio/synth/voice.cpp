/*
 * Synthesises a vocal sound from a saw wave and seeded noise, fed side by side through three
 * filters whose band outputs are summed and then scaled by loudness and growl. The optional
 * callbacks in the shape steer pitch, loudness and the glide between its two vowels over time.
 */
#include "platform/audio/synth/voice.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/filter.hpp"
#include "platform/audio/synth/noise.hpp"
#include "platform/audio/synth/osc.hpp"

namespace wd::audio::synth {

Samples voice(const VoiceShape& shape, uint32_t seed) {
  Samples out(static_cast<std::size_t>(toFrames(shape.seconds)));
  if (out.empty()) return out;
  Noise noise(seed);
  Osc buzz(Wave::saw), sub(Wave::sine);
  Svf f1, f2, f3;
  OnePoleLowpass wander(6);
  const double total = shape.seconds;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = toSeconds(i);
    // Retuned every 32 samples, sample 0 included, so the filters are set before their first use.
    if ((i & 31) == 0) {
      double m = shape.vowelMix ? shape.vowelMix(t) : t / total;
      m = std::clamp(m, 0.0, 1.0);
      auto mix = [&](double a, double b) { return (a + (b - a) * m) * shape.formantScale; };
      f1.set(mix(shape.from.f1, shape.to.f1), 5);
      f2.set(mix(shape.from.f2, shape.to.f2), 7);
      f3.set(mix(shape.from.f3, shape.to.f3), 9);
    }
    // Noise is drawn even at zero roughness, where the factor is exactly 1, so the breath gets the
    // same random values either way.
    double jitter = 1.0 + shape.roughness * 8.0 * wander.process(noise.white());
    double hz = (shape.pitch ? shape.pitch(t) : 120.0) * jitter;
    float src = buzz.next(hz) + shape.breath * noise.white();
    if (shape.roughness > 0) src += shape.roughness * 0.8f * sub.next(hz * 0.5);  // a subharmonic: the rasp
    float v = f1.band(src) + 0.6f * f2.band(src) + 0.25f * f3.band(src);
    float amp = shape.loudness ? shape.loudness(t) : 1.f;
    if (shape.growlHz > 0)
      amp *= 1.f - shape.growlDepth * (0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * shape.growlHz * t)));
    out[i] = v * amp;
  }
  return out;
}

}  // namespace wd::audio::synth
