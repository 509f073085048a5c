/*
 * Renders single notes and drum hits into fresh mono buffers. Plucked instruments start from
 * pluck, are coloured, and are then cut off by damp. Most sustained ones size their buffer with
 * Adsr::length, so the release reaches zero as the buffer ends, and run oscillators through
 * filters under that envelope. Drums have fixed lengths and rely on exponential decays. Velocity
 * scales the output throughout, and in some instruments it also changes the tone.
 */
#include "platform/audio/synth/instruments.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/envelope.hpp"
#include "platform/audio/synth/filter.hpp"
#include "platform/audio/synth/noise.hpp"
#include "platform/audio/synth/osc.hpp"
#include "platform/audio/synth/pluck.hpp"

namespace wd::audio::synth {
namespace {

// A plucked note is damped by the fretting hand shortly after its gate ends.
void damp(Samples& s, double gate, double releaseSeconds) {
  const auto start = static_cast<std::size_t>(toFrames(gate));
  // At least one frame, so the division below is never by zero.
  const auto len = static_cast<std::size_t>(std::max(1, toFrames(releaseSeconds)));
  for (std::size_t i = start; i < s.size(); ++i) {
    double r = static_cast<double>(i - start) / static_cast<double>(len);
    // The squared curve falls quickly at first: halfway through the release the level is a
    // quarter. Everything after the release is set to zero.
    s[i] *= r >= 1 ? 0.f : static_cast<float>((1 - r) * (1 - r));
  }
}

// Returns a factor to multiply a frequency by, not an offset. Depth is in semitones and grows from
// zero over the quarter second after the delay; a depth of 0.25 peaks at about 1.0145.
float vibrato(double t, double rate, double depthSemis, double delay) {
  double depth = depthSemis * ramp(t, delay, delay + 0.25);
  return static_cast<float>(std::pow(2.0, depth * std::sin(kTwoPi * rate * t) / 12.0));
}

}  // namespace

Samples guitar(double hz, double gate, float velocity, uint32_t seed) {
  // The extra 0.25 s holds the damping below, which starts 0.05 s after the gate and lasts 0.2 s.
  // Change these together, or the note will be cut off before it is silent.
  Samples s = pluck(hz, gate + 0.25, {1.6, 0.45f + 0.2f * velocity, 0.22f}, seed);
  damp(s, gate + 0.05, 0.2);
  for (float& x : s) x *= velocity;
  return s;
}

Samples banjo(double hz, double gate, float velocity, uint32_t seed) {
  Samples s = pluck(hz, gate + 0.2, {0.7, 0.95f, 0.08f}, seed);
  // The drum head adds a bright, nasal ring: a gentle resonance around 2 kHz.
  Svf body(2100, 1.2);
  for (float& x : s) x = (x + 0.6f * body.band(x)) * velocity;
  // Damping comes after the body filter so that the resonance is silenced along with the string.
  damp(s, gate + 0.03, 0.15);
  return s;
}

Samples pluckedBass(double hz, double gate, float velocity, uint32_t seed) {
  Samples s = pluck(hz, gate + 0.15, {1.4, 0.3f, 0.3f}, seed);
  Osc sub(Wave::sine);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // The sine is added before damp, so string and sub stop together.
    s[i] = (s[i] + 0.5f * sub.next(hz) * expDecay(t, 0.35)) * velocity;
  }
  damp(s, gate, 0.12);
  return s;
}

Samples sawBass(double hz, double gate, float velocity) {
  Adsr env{0.004, 0.12, 0.6, 0.06};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc saw(Wave::saw), sub(Wave::sine);
  Svf lp(400, 1.1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // Updating the cutoff every 16 samples avoids a tangent per sample. It runs at i = 0 too, so
    // the note opens at 1150 Hz and settles towards 250, and the constructor's 400 is never heard.
    if ((i & 15) == 0) lp.set(250 + 900 * expDecay(t, 0.08), 1.1);
    float e = env.at(t, gate);
    s[i] = (lp.low(saw.next(hz)) * 0.7f + sub.next(hz) * 0.5f) * e * velocity;
  }
  return s;
}

Samples whistle(double hz, double gate, float velocity, uint32_t seed) {
  Adsr env{0.04, 0.1, 0.85, 0.09};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc tone(Wave::sine), octave(Wave::sine);
  Noise noise(seed);
  Svf breath(hz, 6.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // Slides up into the note from a little below, then a slow vibrato once it settles.
    double scoop = std::pow(2.0, -0.6 * expDecay(t, 0.025) / 12.0);
    // The scoop starts 0.6 semitones flat, a factor of about 0.966, so a 440 Hz note begins near
    // 425 Hz. Vibrato waits 0.18 s, by when the scoop has practically gone.
    double f = hz * scoop * vibrato(t, 5.2, 0.25, 0.18);
    float v = tone.next(f) + 0.06f * octave.next(2 * f) + 0.12f * breath.band(noise.white());
    s[i] = v * env.at(t, gate) * velocity;
  }
  return s;
}

Samples harmonica(double hz, double gate, float velocity, uint32_t seed) {
  Adsr env{0.03, 0.15, 0.75, 0.08};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc reed(Wave::pulse, 0.32);
  Noise noise(seed);
  Svf cup(1400, 0.9), nasal(2600, 3.0);
  OnePoleLowpass soft(4200);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    double f = hz * vibrato(t, 5.8, 0.15, 0.2);
    float x = reed.next(f) + 0.05f * noise.white();
    float y = cup.low(x) * 0.8f + nasal.band(x) * 0.35f;
    // Tremolo only takes level away, moving between 1 and 0.88 at the same rate as the vibrato.
    float tremolo = 1.f - 0.12f * static_cast<float>(ramp(t, 0.2, 0.5) * (0.5 + 0.5 * std::sin(kTwoPi * 5.8 * t)));
    s[i] = soft.process(y) * env.at(t, gate) * tremolo * velocity;
  }
  return s;
}

Samples stringPad(double hz, double gate, float velocity, double tremoloHz) {
  Adsr env{0.08, 0.2, 0.8, 0.25};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc a(Wave::saw, 0.5, 0.0), b(Wave::saw, 0.5, 0.33), c(Wave::saw, 0.5, 0.66);
  Svf lp(1500, 0.8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // Slight detuning makes the three saws beat slowly against each other: at 440 Hz they run at
    // about 438.7, 440 and 441.8. Dividing by 3 keeps the sum at the level of one.
    float x = (a.next(hz * 0.997) + b.next(hz) + c.next(hz * 1.004)) / 3.f;
    // Swings between 0.3 and 1; a rate of zero or less turns it off.
    float trem = tremoloHz > 0 ? 0.65f + 0.35f * static_cast<float>(std::sin(kTwoPi * tremoloHz * t)) : 1.f;
    s[i] = lp.low(x) * env.at(t, gate) * trem * velocity;
  }
  return s;
}

Samples bell(double hz, double gate, float velocity) {
  // The gate sets only the length, as a bell is not damped: gates up to 0.1 s all give 0.5 s.
  const double seconds = std::max(0.5, gate + 0.4);
  Samples s(static_cast<std::size_t>(toFrames(seconds)));
  double carrier = 0, mod = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // FM with a non-integer ratio gives the glassy, slightly inharmonic ring of a glockenspiel.
    double index = 2.2 * expDecay(t, 0.06);
    mod += 3.5 * hz / kSampleRate;
    carrier += hz / kSampleRate;
    double v = std::sin(kTwoPi * carrier + index * std::sin(kTwoPi * mod));
    float e = std::min(1.f, static_cast<float>(t / 0.002)) * expDecay(t, 0.35);
    s[i] = static_cast<float>(v) * e * velocity;
  }
  return s;
}

Samples squareLead(double hz, double gate, float velocity) {
  Adsr env{0.005, 0.08, 0.6, 0.05};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc sq(Wave::pulse, 0.25);
  OnePoleLowpass lp(3500);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    s[i] = lp.process(sq.next(hz)) * env.at(t, gate) * velocity * 0.6f;
  }
  return s;
}

Samples brass(double hz, double gate, float velocity) {
  Adsr env{0.03, 0.15, 0.7, 0.1};
  Samples s(static_cast<std::size_t>(toFrames(env.length(gate))));
  Osc saw(Wave::saw), saw2(Wave::saw, 0.5, 0.4);
  Svf lp(800, 1.3);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    float e = env.at(t, gate);
    // The filter opens with the breath, the way a horn gets brighter as it gets louder.
    if ((i & 15) == 0) lp.set(300 + 2200 * e * velocity, 1.3);
    double f = hz * vibrato(t, 5.0, 0.12, 0.25);
    s[i] = lp.low(0.5f * (saw.next(f) + saw2.next(f * 1.003))) * e * velocity;
  }
  return s;
}

Samples kick(float velocity) {
  Samples s(static_cast<std::size_t>(toFrames(0.3)));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    double f = 45 + 110 * expDecay(t, 0.03);
    // Phase is summed step by step because the pitch is falling, from 155 Hz towards 45; computing
    // sin(kTwoPi * f * t) directly would bend the pitch wrongly.
    phase += f / kSampleRate;
    float click = expDecay(t, 0.002) * 0.3f;
    s[i] = (static_cast<float>(std::sin(kTwoPi * phase)) * expDecay(t, 0.12) + click) * velocity;
  }
  return s;
}

Samples snare(float velocity, uint32_t seed) {
  Samples s(static_cast<std::size_t>(toFrames(0.22)));
  Noise noise(seed);
  Svf band(3200, 0.8);
  Osc body(Wave::triangle);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    float n = band.band(noise.white()) * expDecay(t, 0.055);
    // The body drops from about 240 Hz to 185 within a few hundredths of a second, giving the hit
    // its knock under the noise.
    float b = body.next(185 * (1 + 0.3 * expDecay(t, 0.01))) * expDecay(t, 0.03);
    s[i] = (n * 0.9f + b * 0.5f) * velocity;
  }
  return s;
}

Samples shaker(float velocity, uint32_t seed) {
  Samples s(static_cast<std::size_t>(toFrames(0.09)));
  Noise noise(seed);
  Svf band(7000, 1.2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // Beads hit the shell a moment after the hand moves: a soft rise, then the fall.
    float e = static_cast<float>(ramp(t, 0, 0.012)) * expDecay(t, 0.022);
    s[i] = band.band(noise.white()) * e * velocity;
  }
  return s;
}

Samples hat(float velocity, uint32_t seed) {
  Samples s(static_cast<std::size_t>(toFrames(0.06)));
  Noise noise(seed);
  OnePoleHighpass hp(8000);
  Osc m1(Wave::square), m2(Wave::square);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // Multiplying the squares yields sums and differences of their frequencies, such as 2500 and
    // 13300 Hz, which sound metallic rather than pitched.
    float metal = 0.3f * (m1.next(5400) * m2.next(7900));
    s[i] = hp.process(noise.white() + metal) * expDecay(t, 0.015) * velocity;
  }
  return s;
}

Samples tom(double hz, float velocity, uint32_t seed) {
  Samples s(static_cast<std::size_t>(toFrames(0.6)));
  Noise noise(seed);
  OnePoleLowpass lp(900);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // The pitch starts at one and a half times hz and sinks to it, so a 100 Hz tom begins at 150.
    phase += hz * (1 + 0.5 * expDecay(t, 0.04)) / kSampleRate;
    float body = static_cast<float>(std::sin(kTwoPi * phase)) * expDecay(t, 0.22);
    float skin = lp.process(noise.white()) * expDecay(t, 0.03);
    s[i] = (body + skin * 0.6f) * velocity;
  }
  return s;
}

Samples woodBlock(double hz, float velocity) {
  Samples s(static_cast<std::size_t>(toFrames(0.12)));
  Osc a(Wave::sine), b(Wave::sine);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = toSeconds(i);
    // The upper partial is not a whole multiple of hz and dies over twice as fast, leaving a short
    // knock. By 0.12 s the main tone is near a thousandth of its start, so no fade is applied.
    s[i] = (a.next(hz) * expDecay(t, 0.018) + 0.4f * b.next(hz * 2.76) * expDecay(t, 0.008)) * velocity;
  }
  return s;
}

}  // namespace wd::audio::synth
