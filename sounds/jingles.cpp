// Short tunes for moments: a wave won, a game lost, a reward, a task done.
#include <memory>

#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {
namespace {

// A jingle is a song that does not loop: its tail is allowed to ring out past the last note.
Song tune(double seconds, double bpm, std::initializer_list<std::pair<std::string_view, Instrument>> parts,
          std::initializer_list<float> gains, double step = 0.25) {
  Song song = Song::once(seconds, bpm);
  auto gain = gains.begin();
  for (const auto& [text, instrument] : parts)
    song.add(text, step, instrument, gain != gains.end() ? *gain++ : 1.f, 0.006);
  return song;
}

}  // namespace

Song waveComplete() {
  // "Da-da-da-DAAA!": a bright rising call, answered by a strummed chord and a bell.
  return tune(
      1.35, 150,
      {{"G4 C5 E5 G5 - - C6 - - - - - . . . .", [](double hz, double g, float v) { return squareLead(hz, g, v); }},
       {". . . . . . C4+E4+G4+C5 - - - - - - - . .", seeded(banjo, 5100)},
       {". . . . . . C6 - - - . . . . . .", [](double hz, double g, float v) { return bell(hz, g, v); }},
       {"x x x . . . X . . . . . . . . .",
        seeded([](double, double, float v, uint32_t s) { return snare(v, s); }, 5200)}},
      {0.7f, 0.5f, 0.5f, 0.35f});
}

Samples gameOver() {
  // The sad horn: four notes sliding down, the last one wobbling as it gives up.
  Samples out = silence(1.45);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) place(out, brass(midiToHz(notes[i]), 0.22, 0.8f), 0.27 * i);
  Osc saw(Wave::saw);
  Svf lp(900, 1.2);
  Samples last = render(0.62, [&](double t) {
    double f = midiToHz(64) * (1 + 0.035 * std::sin(kTwoPi * 6 * t) * ramp(t, 0.05, 0.2)) * glide(t, 1.0, 0.94, 0.62);
    return lp.low(saw.next(f)) * ramp(t, 0, 0.03) * (1 - ramp(t, 0.35, 0.62));
  });
  place(out, last, 0.81, 0.9f);
  return out;
}

Song reward() {
  // A gift opening: bells rolling up two octaves over a warm chord, then sparkles.
  Song song = tune(
      1.3, 160,
      {{"C5 E5 G5 C6 E6 G6 C7 - - - - - . . . . . . . .", [](double hz, double g, float v) { return bell(hz, g, v); }},
       {"C4+E4+G4+C5 - - - - - - - - - . . . . . . . . . .", seeded(guitar, 5300)}},
      {0.6f, 0.45f});
  auto dice = std::make_shared<Noise>(5400);  // one roll after the other, sparkle by sparkle
  for (int k = 0; k < 6; ++k)
    song.then([dice, k](Samples& out) { place(out, bell(dice->range(2500, 4200), 0.02, 0.25f), 0.5 + 0.09 * k); });
  return song;
}

Song questComplete() {
  // A sheriff's task done: a little brass fanfare, "ta-ta-taaa".
  return tune(1.05, 140,
              {{"C5 . C5 . G5 - - - - - . .", [](double hz, double g, float v) { return brass(hz, g, v); }},
               {". . . . C4+E4+G4 - - - - - . .", seeded(guitar, 5500)},
               {"X . X . X . . . . . . .", [](double, double, float v) { return kick(v * 0.7f); }}},
              {0.7f, 0.4f, 0.4f});
}

}  // namespace wd::sounds
