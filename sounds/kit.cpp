/*
 * Lays one sound over another at a time offset, for layering notes and for building echoes.
 */
#include "sounds/kit.hpp"

namespace wd::sounds {

void addEcho(Samples& s, double delaySeconds, float feedback, int repeats, double darkenHz) {
  const long delay = toFrames(delaySeconds);
  if (delay <= 0 || repeats <= 0) return;
  // tap is copied before mixing, so each pass darkens the previous repeat further without picking
  // up echoes already in s.
  Samples tap = s;
  float gain = 1.f;
  for (int r = 1; r <= repeats; ++r) {
    OnePoleLowpass dark(darkenHz);
    for (float& x : tap) x = dark.process(x);
    gain *= feedback;
    mixInto(s, tap, delay * r, gain, false);
  }
}

void place(Samples& out, const Samples& sound, double atSeconds, float gain) {
  mixInto(out, sound, toFrames(atSeconds), gain, false);
}

}  // namespace wd::sounds
