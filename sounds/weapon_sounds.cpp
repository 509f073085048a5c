// Guns, blasts and metal.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {
namespace {

struct Blast {
  double seconds = 0.4;
  double crackHz = 6000;  // where the filter starts
  double bodyHz = 500;    // where it falls to
  double fall = 0.03;     // how fast it falls
  double tau = 0.06;      // noise decay
  double thumpHz = 90;    // the low punch
  double thumpTau = 0.05;
  float thumpLevel = 0.8f;
  uint32_t seed = 1;
};

// A gunshot: a bright noise crack that darkens fast, over a low thump.
Samples blast(const Blast& b) {
  Noise noise(b.seed);
  Svf lp(b.crackHz, 0.9);
  Sweep thump;
  std::size_t i = 0;
  return render(b.seconds, [&](double t) {
    if ((i++ & 7) == 0) lp.set(b.bodyHz + (b.crackHz - b.bodyHz) * expDecay(t, b.fall), 0.9);
    double n = lp.low(noise.white()) * expDecay(t, b.tau);
    double k = thump.sine(glide(t, b.thumpHz * 1.8, b.thumpHz * 0.6, 0.06)) * expDecay(t, b.thumpTau) * b.thumpLevel;
    return (n + k) * ramp(t, 0, 0.0008);
  });
}

// A ricochet: a thin whine that bends down with a wobble.
Samples ricochet(double seconds, double fromHz, double toHz) {
  Sweep p;
  return render(seconds, [&](double t) {
    double wob = 1 + 0.02 * std::sin(kTwoPi * 31 * t);
    return p.sine(glide(t, fromHz, toHz, seconds) * wob) * ramp(t, 0, 0.01) * expDecay(t, seconds * 0.4);
  });
}

}  // namespace

Samples shot() {
  // The hero's revolver: sharp crack, solid thump, and the street answering once.
  Samples s = blast({0.5, 7000, 600, 0.018, 0.05, 95, 0.045, 0.9f, 101});
  addEcho(s, 0.11, 0.3f, 2, 1800);
  return s;
}

Samples shotGatling() {
  // One round of the gatling: short and tight so a burst stays clear; a mechanical tick leads it.
  Samples s = blast({0.16, 5000, 1200, 0.012, 0.025, 140, 0.02, 0.5f, 102});
  place(s, woodBlock(3200, 0.35f), 0.0);
  return s;
}

Samples shotRifle() {
  // An enemy rifle far down the street: thinner crack, long rolling echo.
  Samples s = blast({0.7, 9000, 1500, 0.01, 0.035, 160, 0.03, 0.5f, 103});
  addEcho(s, 0.16, 0.45f, 3, 1200);
  return s;
}

Samples enemyShot() {
  // A zombie firing back: a duller pop and a bullet whining past.
  Samples s = blast({0.55, 3000, 400, 0.03, 0.06, 75, 0.06, 0.7f, 104});
  place(s, ricochet(0.4, 3400, 1300), 0.04, 0.35f);
  return s;
}

Samples shotgun() {
  // Dozor's shotgun: wide and heavy, a big low body and a long tail.
  Samples s = blast({0.85, 5000, 300, 0.04, 0.12, 60, 0.1, 1.0f, 105});
  addEcho(s, 0.14, 0.35f, 2, 900);
  return s;
}

Samples reload() {
  // A revolver cylinder: three ratchet clicks, then the cylinder snaps home.
  Samples out = silence(0.52);
  for (int i = 0; i < 3; ++i) place(out, woodBlock(2800 + 200 * i, 0.5f), 0.08 * i);
  Noise noise(106);
  OnePoleHighpass hp(1500);
  Samples snap = render(0.12, [&](double t) { return hp.process(noise.white()) * expDecay(t, 0.012); });
  place(out, snap, 0.32);
  place(out, woodBlock(1100, 1.f), 0.32);
  return out;
}

Samples explosion() {
  // A crack, then a long rumble whose brightness sinks as the dust settles.
  Noise noise(107), rumble(108);
  Svf lp(3000, 0.7);
  OnePoleLowpass deep(120);
  Sweep boom;
  std::size_t i = 0;
  return render(1.4, [&](double t) {
    if ((i++ & 15) == 0) lp.set(150 + 3500 * expDecay(t, 0.12), 0.7);
    double crack = lp.low(noise.white()) * expDecay(t, 0.25);
    double low = deep.process(rumble.white()) * 6.0 * expDecay(t, 0.45) * ramp(t, 0, 0.02);
    double punch = boom.sine(glide(t, 110, 35, 0.3)) * expDecay(t, 0.18) * 0.8;
    return (crack + low + punch) * ramp(t, 0, 0.001);
  });
}

Samples dynamiteFuse() {
  // A burning fuse: steady hiss with random sparks popping out of it.
  Noise noise(109), sparks(110);
  Svf band(5200, 0.9);
  OnePoleHighpass hp(2500);
  double spark = 0;
  return render(1.2, [&](double t) {
    double hiss = band.band(noise.white()) * (0.35 + 0.1 * std::sin(kTwoPi * 7 * t));
    if (sparks.unit() < 0.0009f) spark = 0.9 + sparks.unit();
    spark *= 0.992;
    double pop = hp.process(static_cast<float>(sparks.white() * spark));
    return (hiss + pop) * ramp(t, 0, 0.05) * (1 - ramp(t, 1.1, 1.2));
  });
}

Samples lightning() {
  // Thunder overhead: a white crack, then a deep roll that swells and fades.
  Noise noise(111), roll(112), lfo(113);
  OnePoleHighpass hp(1800);
  OnePoleLowpass deep(260), slow(3);
  return render(1.5, [&](double t) {
    double crack = hp.process(noise.white()) * expDecay(t, 0.05) * 1.4;
    double flutter = 0.6 + 3.0 * std::fabs(slow.process(lfo.white()));
    double rumble = deep.process(roll.white()) * 4.0 * hump(t, 0.02, 1.5) * flutter;
    return crack + rumble;
  });
}

Samples shieldBlock() {
  // A bullet bouncing off the shield: a hard metallic clang with a ricochet.
  static constexpr double kRatio[] = {1.0, 1.52, 2.47, 3.91, 5.13};
  Sweep p[5];
  Noise noise(114);
  OnePoleHighpass hp(2000);
  Samples s = render(0.6, [&](double t) {
    double v = 0;
    for (int k = 0; k < 5; ++k) v += p[k].sine(640 * kRatio[k]) * expDecay(t, 0.25 / (1 + 0.6 * k)) / (1 + k);
    double hit = hp.process(noise.white()) * expDecay(t, 0.004);
    return (v + hit) * ramp(t, 0, 0.0005);
  });
  place(s, ricochet(0.35, 4200, 2200), 0.03, 0.3f);
  return s;
}

Samples bombWhistle() {
  // A falling bomb: a whistle sliding down, getting louder as it comes.
  Sweep p;
  Noise noise(115);
  Svf air(2000, 2.0);
  return render(1.2, [&](double t) {
    double f = glide(t, 2300, 650, 1.2) * (1 + 0.004 * std::sin(kTwoPi * 6 * t));
    double whistle = p.sine(f) + 0.15 * air.band(noise.white());
    return whistle * ramp(t, 0, 0.3) * (0.5 + 0.5 * ramp(t, 0, 1.1)) * (1 - ramp(t, 1.15, 1.2));
  });
}

Samples canHit() {
  // A tin can struck by a bullet: a thin, high, quickly dying ping.
  static constexpr double kHz[] = {1730, 2890, 4620, 6210};
  Sweep p[4];
  Noise noise(116);
  OnePoleHighpass hp(4000);
  return render(0.35, [&](double t) {
    double v = 0;
    for (int k = 0; k < 4; ++k) v += p[k].sine(kHz[k]) * expDecay(t, 0.09 / (1 + 0.5 * k)) / (1 + 0.5 * k);
    return (v + hp.process(noise.white()) * expDecay(t, 0.003) * 1.5) * ramp(t, 0, 0.0005);
  });
}

}  // namespace wd::sounds
