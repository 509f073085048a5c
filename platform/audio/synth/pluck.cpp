#include "platform/audio/synth/pluck.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/filter.hpp"
#include "platform/audio/synth/noise.hpp"

namespace wd::audio::synth {

Samples pluck(double hz, double seconds, const PluckTone& tone, uint32_t seed) {
  Samples out(static_cast<std::size_t>(toFrames(seconds)), 0.f);
  if (out.empty() || !(hz > 20) || hz > kSampleRate / 4.0) return out;

  // The averaging loop filter adds half a sample of delay; the rest is read with interpolation.
  const double period = kSampleRate / hz - 0.5;
  const auto length = static_cast<std::size_t>(std::ceil(period)) + 2;
  std::vector<float> line(length, 0.f);

  // Excitation: one period of filtered noise, with a comb for the pick position.
  Noise noise(seed);
  OnePoleLowpass shape(200 + 9000 * std::clamp(tone.brightness, 0.f, 1.f));
  std::vector<float> raw(static_cast<std::size_t>(period) + 1);
  for (float& b : raw) b = shape.process(noise.white());
  const auto pickOffset =
      static_cast<std::size_t>(std::clamp(tone.pickPosition, 0.f, 0.5f) * static_cast<float>(raw.size()));
  std::vector<float> burst(raw.size());
  float mean = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    burst[i] = raw[i] - (pickOffset > 0 && i >= pickOffset ? raw[i - pickOffset] : 0.f);
    mean += burst[i];
  }
  mean /= static_cast<float>(burst.size());
  for (float& b : burst) b -= mean;

  // Per-sample loss so the note rings for ringSeconds.
  const double loops = std::max(0.05, tone.ringSeconds) * hz;
  const auto feedback = static_cast<float>(std::pow(10.0, -3.0 / loops));

  const auto whole = static_cast<std::size_t>(std::floor(period));
  const auto frac = static_cast<float>(period - std::floor(period));
  std::size_t write = 0;
  float prevDelayed = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    std::size_t r0 = (write + length - whole) % length;  // y[n - whole]
    std::size_t r1 = (r0 + length - 1) % length;         // y[n - whole - 1]
    float delayed = line[r0] * (1.f - frac) + line[r1] * frac;
    float x = n < burst.size() ? burst[n] : 0.f;
    float y = x + feedback * 0.5f * (delayed + prevDelayed);
    prevDelayed = delayed;
    line[write] = y;
    out[n] = y;
    write = (write + 1) % length;
  }
  return out;
}

}  // namespace wd::audio::synth
