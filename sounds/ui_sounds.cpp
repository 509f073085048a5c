// Menu, shop and pickup sounds: short, clean and friendly.
#include <cmath>

#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {
namespace {

// A soft square blip, the voice of the interface.
Samples blip(double hz, double seconds, double tau) {
  Osc sq(Wave::square);
  OnePoleLowpass lp(hz * 3);
  return render(seconds, [&](double t) { return lp.process(sq.next(hz)) * expDecay(t, tau) * ramp(t, 0, 0.002); });
}

// A ringing metal bar: partials of a free bar (1, 2.76, 5.40, 8.93) decaying at their own rates.
Samples chime(double hz, double seconds, double tau) {
  static constexpr double kRatio[] = {1.0, 2.756, 5.404, 8.933};
  static constexpr double kLevel[] = {1.0, 0.45, 0.22, 0.1};
  Sweep p[4];
  return render(seconds, [&](double t) {
    double v = 0;
    for (int k = 0; k < 4; ++k) v += kLevel[k] * p[k].sine(hz * kRatio[k]) * expDecay(t, tau / (1 + k));
    return v * ramp(t, 0, 0.001);
  });
}

}  // namespace

Samples click() {
  // A wooden knock with a body: a low thump under a woody tock, a bright tick on top, softly
  // saturated so it stays full for its whole 80 ms. The menu plays it very quietly (0.05), so
  // a thin tick vanished under the music; this one holds its own there.
  Noise noise(11);
  OnePoleHighpass hp(2500);
  OnePoleLowpass lp(1800);
  Osc thump(Wave::sine), body(Wave::sine), top(Wave::sine);
  return render(0.09, [&](double t) {
    double th = thump.next(glide(t, 220, 140, 0.03)) * expDecay(t, 0.03);
    double b = body.next(glide(t, 1150, 800, 0.02)) * expDecay(t, 0.016);
    double n = lp.process(static_cast<float>(noise.white())) * expDecay(t, 0.012) * 0.6;
    double k = hp.process(static_cast<float>(noise.white())) * expDecay(t, 0.002) * 0.5;
    double h = top.next(3400) * expDecay(t, 0.004) * 0.3;
    return std::tanh(1.8 * (0.9 * th + b + n + k + h)) * ramp(t, 0, 0.0005);
  });
}

Samples bubble() {
  // A water-drop pop: a sine whose pitch shoots up as the bubble closes.
  Sweep p;
  return render(0.14, [&](double t) {
    double f = 280 + 1100 * ramp(t, 0, 0.07) * ramp(t, 0, 0.07);
    return p.sine(f) * hump(t, 0, 0.13) * expDecay(t, 0.05);
  });
}

Samples error() {
  // Two short low buzzes from slightly detuned squares: beating sounds like "no".
  Osc a(Wave::square), b(Wave::square);
  OnePoleLowpass lp(1200);
  return render(0.34, [&](double t) {
    double gate = (t < 0.13 || (t > 0.18 && t < 0.31)) ? 1.0 : 0.0;
    double edge = std::min(1.0, std::fmod(t < 0.18 ? t : t - 0.18, 0.13) / 0.004);
    double v = lp.process(static_cast<float>(0.5 * (a.next(150) + b.next(157))));
    return v * gate * edge * (t < 0.18 ? 1.0 : 0.85);
  });
}

Song unlock() {
  // A key turning (two clicks) then a bright two-note chime that opens upwards.
  Song song = Song::once(0.75);
  song.then([](Samples& out) { place(out, woodBlock(2200, 0.7f), 0.0); });
  song.then([](Samples& out) { place(out, woodBlock(1600, 0.9f), 0.07); });
  song.then([](Samples& out) { place(out, chime(midiToHz(84), 0.5, 0.25), 0.14, 0.6f); });  // C6
  song.then([](Samples& out) { place(out, chime(midiToHz(91), 0.55, 0.3), 0.24, 0.6f); });  // G6
  return song;
}

Song purchase() {
  // Cash register: drawer clunk, then the "ching" of two high bells.
  Song song = Song::once(0.8);
  song.then([](Samples& out) {
    Noise noise(23);
    OnePoleLowpass lp(700);
    place(out, render(0.12, [&](double t) { return lp.process(noise.white()) * expDecay(t, 0.025) * 3; }), 0.0);
    place(out, woodBlock(900, 0.6f), 0.0);
  });
  song.then([](Samples& out) { place(out, chime(midiToHz(88), 0.6, 0.35), 0.09, 0.7f); });   // E6
  song.then([](Samples& out) { place(out, chime(midiToHz(93), 0.65, 0.4), 0.16, 0.55f); });  // A6
  return song;
}

Samples tvOn() {
  // An old set warming up: a rising hum, a burst of static, then the picture's whine settles.
  Noise noise(31);
  Svf band(2500, 0.6);
  Sweep hum, whine;
  return render(0.8, [&](double t) {
    double h = hum.sine(glide(t, 60, 240, 0.35)) * 0.4 * ramp(t, 0, 0.1) * (1 - ramp(t, 0.5, 0.8));
    double s = band.band(noise.white()) * hump(t, 0.05, 0.55) * 0.8;
    double w = whine.sine(glide(t, 2000, 7800, 0.3)) * 0.12 * ramp(t, 0.1, 0.3) * expDecay(t - 0.3, 0.2);
    return h + s + (t > 0.3 ? w : w * 0.3);
  });
}

Samples countdownTick() {
  // A clock tick: one dry, high wood knock.
  Samples out = woodBlock(1250, 1.f);
  place(out, woodBlock(2600, 0.25f), 0.0);
  return out;
}

Samples coin() {
  // Two quick bell notes, the second a fourth higher: the classic bright pickup.
  Samples out = silence(0.42);
  Samples a = render(0.09, [&, osc = Osc(Wave::square)](double t) mutable {
    return osc.next(midiToHz(83)) * 0.5 * ramp(t, 0, 0.002);
  });
  place(out, a, 0.0);
  Osc sq(Wave::square);
  OnePoleLowpass lp(6000);
  Samples b = render(
      0.33, [&](double t) { return lp.process(sq.next(midiToHz(88))) * 0.5 * expDecay(t, 0.12) * ramp(t, 0, 0.002); });
  place(out, b, 0.08);
  place(out, bell(midiToHz(100), 0.1, 0.3f), 0.08);  // a glint on top
  return out;
}

Samples coinsCount() {
  // One very short tick of a coin landing on the pile; it repeats fast while counting.
  Samples out = blip(3100, 0.05, 0.008);
  place(out, woodBlock(4200, 0.3f), 0.0);
  return out;
}

Song itemBox() {
  // A crate lid knocked open, then sparkling bells climbing out of it.
  Song song = Song::once(0.7);
  song.then([](Samples& out) {
    place(out, woodBlock(420, 1.f), 0.0);
    place(out, woodBlock(610, 0.7f), 0.03);
  });
  static constexpr int kNotes[] = {79, 83, 86, 91};  // G5 B5 D6 G6
  for (int i = 0; i < 4; ++i)
    song.then([i](Samples& out) { place(out, bell(midiToHz(kNotes[i]), 0.05, 0.55f), 0.08 + 0.07 * i); });
  return song;
}

Samples powerup() {
  // A fast rising arpeggio with a sweep under it: "you got stronger".
  Samples out = silence(0.62);
  const int notes[] = {60, 64, 67, 72, 76, 79};
  for (int i = 0; i < 6; ++i) place(out, squareLead(midiToHz(notes[i]), 0.05, 0.8f), 0.05 * i);
  place(out, squareLead(midiToHz(84), 0.2, 0.9f), 0.3);
  Sweep up;
  Samples sweep = render(0.4, [&](double t) { return up.sine(glide(t, 300, 1800, 0.4)) * 0.25 * hump(t, 0, 0.4); });
  place(out, sweep, 0.0);
  return out;
}

Samples itemOff() {
  // The power fading: two falling blips.
  Samples out = silence(0.42);
  place(out, blip(midiToHz(79), 0.16, 0.06), 0.0);
  place(out, blip(midiToHz(72), 0.24, 0.08), 0.15);
  return out;
}

Song lifeUp() {
  // An extra life: a bright major triad rolled upwards on bells.
  Song song = Song::once(0.8);
  static constexpr int kNotes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    song.then([i](Samples& out) { place(out, bell(midiToHz(kNotes[i]), 0.1, 0.7f), 0.06 * i); });
  song.then([](Samples& out) { place(out, squareLead(midiToHz(84), 0.25, 0.4f), 0.18); });
  return song;
}

}  // namespace wd::sounds
