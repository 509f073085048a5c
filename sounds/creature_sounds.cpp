// Zombies, people, bosses and the bird. Voices come from the formant model in synth/voice.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/synth/instruments.hpp"
#include "platform/audio/synth/voice.hpp"

namespace wd::sounds {
namespace {

// Loudness that rises in `attack`, holds, and falls over the last `release` seconds.
auto swell(double seconds, double attack, double release) {
  return [=](double t) { return static_cast<float>(ramp(t, 0, attack) * (1 - ramp(t, seconds - release, seconds))); };
}

// A squelchy body hit: low thud plus a wet slap of filtered noise.
Samples bodyHit(double thudHz, double seconds, double wobbleHz, uint32_t seed) {
  Noise noise(seed);
  Svf slap(900, 1.5);
  Sweep thud;
  return render(seconds, [&](double t) {
    double wob = 1 + 0.15 * std::sin(kTwoPi * wobbleHz * t) * expDecay(t, 0.1);
    double body = thud.sine(glide(t, thudHz * 2, thudHz, 0.08) * wob) * expDecay(t, seconds * 0.25);
    double wet = slap.band(noise.white()) * expDecay(t, 0.03) * 1.2;
    return (body + wet) * ramp(t, 0, 0.001);
  });
}

// Syllables "ha ha ha": each a short voiced burst, the pitch stepping down.
Samples laugh(int syllables, double gap, double startHz, double stepDown, double scale, float rough, uint32_t seed) {
  const double syllable = gap * 0.75;
  Samples out = silence(gap * syllables + 0.15);
  for (int k = 0; k < syllables; ++k) {
    double hz = startHz * std::pow(stepDown, k);
    VoiceShape v;
    v.seconds = syllable;
    v.pitch = [=](double t) { return hz * (1.0 + 0.25 * expDecay(t, 0.03)); };
    v.loudness = [=](double t) { return static_cast<float>(ramp(t, 0, 0.01) * expDecay(t, syllable * 0.5)); };
    v.from = kVowelE;  // the breathy "h" opens into "a"
    v.to = kVowelA;
    v.vowelMix = [](double t) { return ramp(t, 0, 0.04); };
    v.formantScale = scale;
    v.roughness = rough;
    v.breath = 0.35f;
    place(out, voice(v, seed + static_cast<uint32_t>(k)), gap * k, 1.f - 0.08f * static_cast<float>(k));
  }
  return out;
}

}  // namespace

Samples zombieCry1() {
  // A long falling moan: "uuuuhrgh".
  VoiceShape v;
  v.seconds = 0.95;
  v.pitch = [](double t) { return glide(t, 135, 80, 0.95); };
  v.loudness = swell(0.95, 0.12, 0.3);
  v.from = kVowelO;
  v.to = kVowelU;
  v.roughness = 0.05f;
  v.breath = 0.2f;
  v.growlHz = 18;
  v.growlDepth = 0.35f;
  return voice(v, 201);
}

Samples zombieCry2() {
  // A hungry wail that opens up and sinks: "aaaAAAhh".
  VoiceShape v;
  v.seconds = 1.15;
  v.pitch = [](double t) { return 110 + 60 * hump(t, 0, 1.15) + 8 * std::sin(kTwoPi * 4 * t); };
  v.loudness = swell(1.15, 0.25, 0.35);
  v.from = kVowelU;
  v.to = kVowelA;
  v.vowelMix = [](double t) { return hump(t, 0, 1.3); };
  v.roughness = 0.04f;
  v.breath = 0.15f;
  v.growlHz = 11;
  v.growlDepth = 0.2f;
  return voice(v, 202);
}

Samples zombieCry3() {
  // A short gurgling grunt: "hngh-gh".
  VoiceShape v;
  v.seconds = 0.6;
  v.pitch = [](double t) { return glide(t, 95, 70, 0.6); };
  v.loudness = swell(0.6, 0.03, 0.2);
  v.from = kVowelE;
  v.to = kVowelO;
  v.roughness = 0.08f;
  v.breath = 0.3f;
  v.growlHz = 27;
  v.growlDepth = 0.7f;
  return voice(v, 203);
}

Samples zombieHit() { return bodyHit(110, 0.28, 9, 204); }

Samples fatHit() {
  // The fat zombie: a deeper, bouncier hit with a belly wobble.
  Samples s = bodyHit(62, 0.45, 6, 205);
  Sweep wobble;
  Samples jiggle =
      render(0.4, [&](double t) { return wobble.sine(95 + 25 * std::sin(kTwoPi * 7 * t)) * expDecay(t, 0.12) * 0.4; });
  place(s, jiggle, 0.03);
  return s;
}

Samples girlScream() {
  // A cartoon scream: high "aaah!" that jumps up and trails off, with a frightened vibrato.
  VoiceShape v;
  v.seconds = 0.9;
  v.pitch = [](double t) {
    return (620 + 280 * ramp(t, 0, 0.08) - 180 * ramp(t, 0.45, 0.9)) * (1 + 0.03 * std::sin(kTwoPi * 7 * t));
  };
  v.loudness = swell(0.9, 0.03, 0.4);
  v.from = kVowelA;
  v.to = kVowelE;
  v.formantScale = 1.25;
  v.breath = 0.12f;
  return voice(v, 206);
}

Samples girlCall() {
  // "He-elp!": two syllables, the second higher.
  Samples out = silence(0.7);
  for (int k = 0; k < 2; ++k) {
    VoiceShape v;
    v.seconds = k == 0 ? 0.22 : 0.38;
    double base = k == 0 ? 520 : 640;
    v.pitch = [=](double t) { return base * (1 + 0.08 * hump(t, 0, 0.3)) * (1 + 0.02 * std::sin(kTwoPi * 6 * t)); };
    v.loudness = swell(v.seconds, 0.02, 0.12);
    v.from = kVowelE;
    v.to = k == 0 ? kVowelE : kVowelO;
    v.formantScale = 1.2;
    v.breath = 0.15f;
    place(out, voice(v, 207 + static_cast<uint32_t>(k)), k == 0 ? 0.0 : 0.26);
  }
  return out;
}

Samples hurt() {
  // Losing a life: a falling "bwoww" with a wobble, over a soft thud.
  Osc sq(Wave::square);
  OnePoleLowpass lp(1800);
  Samples s = render(0.62, [&](double t) {
    double f = glide(t, 520, 120, 0.55) * (1 + 0.05 * std::sin(kTwoPi * 14 * t));
    return lp.process(sq.next(f)) * 0.6 * ramp(t, 0, 0.005) * (1 - ramp(t, 0.4, 0.62));
  });
  place(s, bodyHit(80, 0.25, 5, 208), 0.0, 0.8f);
  return s;
}

Samples grunt() {
  // The sheriff taking a hit: a short, closed-mouth "hmph".
  VoiceShape v;
  v.seconds = 0.3;
  v.pitch = [](double t) { return glide(t, 170, 120, 0.3); };
  v.loudness = swell(0.3, 0.01, 0.15);
  v.from = kVowelU;
  v.to = kVowelO;
  v.roughness = 0.02f;
  v.breath = 0.25f;
  return voice(v, 209);
}

Samples bird() {
  // Three quick chirps, each a fast upward sweep with a trill.
  Samples out = silence(0.5);
  for (int k = 0; k < 3; ++k) {
    Sweep p;
    double len = k == 2 ? 0.12 : 0.08;
    Samples chirp = render(len, [&](double t) {
      double f = glide(t, 2400 + 150 * k, 4300, len) * (1 + 0.06 * std::sin(kTwoPi * 60 * t));
      return p.sine(f) * hump(t, 0, len);
    });
    place(out, chirp, 0.12 * k);
  }
  return out;
}

Samples skeletonRattle() {
  // Dry bones: clusters of small wooden clicks, faster in the middle.
  Samples out = silence(0.65);
  Noise dice(210);
  double t = 0;
  while (t < 0.55) {
    double hz = dice.range(700, 1900);
    place(out, woodBlock(hz, dice.range(0.4f, 1.f)), t);
    t += 0.018 + 0.035 * std::fabs(std::sin(3.14159 * t / 0.55 + 1.57)) + 0.01 * dice.unit();
  }
  Noise noise(211);
  Svf band(3000, 2.0);
  Samples clatter = render(0.6, [&](double u) { return band.band(noise.white()) * 0.15 * hump(u, 0, 0.6); });
  place(out, clatter, 0.0);
  return out;
}

Samples skullWhoosh() {
  // A flying skull: rushing air that sweeps past, with a ghostly whistle inside.
  Noise noise(212);
  Svf band(400, 2.5);
  Sweep ghost;
  std::size_t i = 0;
  return render(0.75, [&](double t) {
    if ((i++ & 15) == 0) band.set(350 + 1900 * hump(t, 0, 0.75), 2.5);
    double air = band.band(noise.white());
    double whistle = ghost.sine(glide(t, 900, 600, 0.75) * (1 + 0.03 * std::sin(kTwoPi * 6 * t))) * 0.25;
    return (air + whistle) * hump(t, 0, 0.75);
  });
}

Samples skullBurst() {
  // A skull shot apart: a hollow pop and a crunch of pieces.
  Samples out = silence(0.5);
  Sweep pop;
  Samples p = render(0.12, [&](double t) { return pop.sine(glide(t, 500, 150, 0.1)) * expDecay(t, 0.03); });
  place(out, p, 0.0);
  Noise dice(213);
  for (int k = 0; k < 9; ++k)
    place(out, woodBlock(dice.range(900, 2600), dice.range(0.3f, 0.7f)), 0.02 + 0.04 * k + 0.01 * dice.unit());
  return out;
}

Samples bossLaugh() {
  // A villain's deep "ha ha ha ha".
  return laugh(5, 0.19, 135, 0.95, 0.8, 0.03f, 214);
}

Samples bossHit() {
  // Something big taking a bullet: a heavy thud, a metal ring and a grunt.
  Samples out = bodyHit(55, 0.5, 4, 215);
  static constexpr double kHz[] = {310, 487, 761};
  Sweep p[3];
  Samples ring = render(0.4, [&](double t) {
    double v = 0;
    for (int k = 0; k < 3; ++k) v += p[k].sine(kHz[k]) * expDecay(t, 0.12 / (1 + k));
    return v * 0.35;
  });
  place(out, ring, 0.0);
  VoiceShape v;
  v.seconds = 0.3;
  v.pitch = [](double t) { return glide(t, 110, 70, 0.3); };
  v.loudness = swell(0.3, 0.01, 0.2);
  v.from = kVowelA;
  v.to = kVowelO;
  v.formantScale = 0.8;
  v.roughness = 0.06f;
  place(out, voice(v, 216), 0.05, 0.8f);
  return out;
}

Samples bossRoar() {
  // A huge roar: low, rough, growling, swelling up and dying away.
  VoiceShape v;
  v.seconds = 1.4;
  v.pitch = [](double t) { return 62 + 25 * hump(t, 0, 1.4); };
  v.loudness = swell(1.4, 0.25, 0.5);
  v.from = kVowelO;
  v.to = kVowelA;
  v.vowelMix = [](double t) { return hump(t, 0, 1.4); };
  v.formantScale = 0.75;
  v.roughness = 0.12f;
  v.breath = 0.6f;
  v.growlHz = 32;
  v.growlDepth = 0.5f;
  return voice(v, 217);
}

Samples dozorLaugh() {
  // Dozor, the ally: a friendly, higher "heh heh heh".
  return laugh(4, 0.16, 210, 0.97, 1.05, 0.0f, 218);
}

}  // namespace wd::sounds
