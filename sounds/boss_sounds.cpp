// Rodiv-Ired's machine and the energy balls the last two bosses throw.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/synth/voice.hpp"

namespace wd::sounds {

Samples ballCharge() {
  // An energy ball gathering in a hand: a hum that climbs and trembles faster as it fills.
  Sweep a, b;
  Noise noise(301);
  Svf buzz(900, 3.0);
  return render(0.85, [&](double t) {
    double hz = glide(t, 110, 520, 0.85);
    double trem = 0.65 + 0.35 * std::sin(kTwoPi * (6 + 30 * t) * t);
    double tone = a.sine(hz) * 0.7 + b.sine(hz * 2.01) * 0.3;
    double fizz = buzz.band(noise.white()) * 0.25 * ramp(t, 0.3, 0.85);
    return (tone + fizz) * trem * ramp(t, 0, 0.6) * (1 - ramp(t, 0.8, 0.85));
  });
}

Samples ballBurst() {
  // A ball bursting: an electric snap, a crackle and a falling zap.
  Noise noise(302);
  Svf band(6000, 1.2);
  Sweep zap;
  std::size_t i = 0;
  return render(0.5, [&](double t) {
    if ((i++ & 7) == 0) band.set(700 + 5500 * expDecay(t, 0.06), 1.2);
    double crackle = band.band(noise.white()) * expDecay(t, 0.09);
    double z = zap.sine(glide(t, 1600, 140, 0.25)) * expDecay(t, 0.12) * 0.6;
    double square = z > 0 ? 0.35 : -0.35;  // a buzzy edge on the zap
    return (crackle + z + square * expDecay(t, 0.05)) * ramp(t, 0, 0.0008);
  });
}

Samples machineStep() {
  // The walking boiler: a hiss of steam and a heavy iron clank.
  static constexpr double kRatio[] = {1.0, 1.73, 2.61, 3.3};
  Sweep p[4];
  Noise noise(303), steam(304);
  OnePoleHighpass hp(3000);
  OnePoleLowpass dull(1800);
  Sweep thud;
  Samples out = render(0.7, [&](double t) {
    double clank = 0;
    for (int k = 0; k < 4; ++k) clank += p[k].sine(180 * kRatio[k]) * expDecay(t, 0.18 / (1 + k)) / (1 + k);
    double knock = dull.process(noise.white()) * expDecay(t, 0.02);
    double low = thud.sine(glide(t, 90, 45, 0.1)) * expDecay(t, 0.08);
    return (clank * 0.6 + knock + low) * ramp(t, 0, 0.0005);
  });
  Samples hiss = render(0.55, [&](double t) { return hp.process(steam.white()) * 0.5 * hump(t, 0, 0.55); });
  place(out, hiss, 0.12);
  return out;
}

Samples machineVoice() {
  // Rodiv-Ired speaking through his machine: a low voice chopped by a metal ring.
  VoiceShape v;
  v.seconds = 1.1;
  v.pitch = [](double t) { return 95 + 25 * std::sin(kTwoPi * 1.8 * t); };
  v.loudness = [](double t) { return static_cast<float>(ramp(t, 0, 0.05) * (1 - ramp(t, 0.9, 1.1))); };
  v.from = kVowelO;
  v.to = kVowelA;
  v.vowelMix = [](double t) { return 0.5 + 0.5 * std::sin(kTwoPi * 3.2 * t); };  // "wo-wa-wo"
  v.formantScale = 0.85;
  v.roughness = 0.02f;
  v.growlHz = 11;
  v.growlDepth = 0.35f;
  Samples s = voice(v, 305);
  Sweep ring;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double m = ring.sine(73);
    s[i] = static_cast<float>(s[i] * (0.45 + 0.55 * m));
  }
  return s;
}

Samples machineWail() {
  // Rodiv-Ired's machine giving out: a wailing whistle that sinks, a burst of steam, a crash.
  Sweep whistle, under;
  Noise noise(306), crash(307);
  OnePoleHighpass hp(2500);
  Svf metal(1200, 4.0);
  Samples out = render(1.6, [&](double t) {
    const double hz = glide(t, 1400, 220, 1.3) * (1 + 0.03 * std::sin(kTwoPi * 7 * t));
    const double wail =
        (whistle.sine(hz) * 0.6 + under.sine(hz * 0.5) * 0.3) * ramp(t, 0, 0.05) * (1 - ramp(t, 1.1, 1.5));
    const double steam = hp.process(noise.white()) * 0.45 * hump(t, 0.0, 1.2);
    return wail + steam;
  });
  Samples bang = render(0.6, [&](double t) { return metal.band(crash.white()) * 2.0 * expDecay(t, 0.12); });
  place(out, bang, 0.9, 0.9f);
  return out;
}

}  // namespace wd::sounds
