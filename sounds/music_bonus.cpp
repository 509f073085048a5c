// Bonus stage: bright and quick in D major. Glockenspiel tune, banjo rolls, oom-pah bass.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {

// Layers a bass, one banjo roll per bar, a tune played by two instruments and one-bar drum
// patterns into an 8-bar Song. Bass and rolls must keep the same order of chords, D G D A D G A D.
// At 176 beats a minute the 32 beats last 32 * 60 / 176, about 10.9 s.
Song musicBonus() {
  Song song(176, 8);  // about 10.9 s

  song.add(
      "D2 . A1 . D2 . A1 . | G1 . D2 . G1 . D2 . | D2 . A1 . D2 . A1 . | A1 . E2 . A1 . C#2 . |"
      "D2 . A1 . D2 . A1 . | G1 . D2 . G1 . B1 . | A1 . E2 . A1 . E2 . | D2 . A1 . D2 . . . |",
      0.5, seeded(pluckedBass, 4100), 0.8f);

  const std::string rollD = repeat("D4 F#4 A4 D5 F#4 A4 D5 A4", 2);
  const std::string rollG = repeat("G3 B3 D4 G4 B3 D4 G4 D4", 2);
  const std::string rollA = repeat("A3 C#4 E4 A4 C#4 E4 A4 E4", 2);
  // Each roll is 8 notes played twice, 16 steps of 0.25 or one bar, so eight rolls fill the song.
  // The added spaces keep the last note of one roll apart from the first of the next.
  song.add(rollD + " " + rollG + " " + rollD + " " + rollA + " " + rollD + " " + rollG + " " + rollA + " " + rollD,
           0.25, seeded(banjo, 4200), 0.22f);

  const char* tune =
      "F#5 - A5 - D6 - A5 - | B5 - G5 - D5 - G5 - | A5 - F#5 - D5 E5 F#5 - | E5 - C#5 - A4 - . . |"
      "F#5 - A5 - D6 - F#6 - | G6 - D6 - B5 - G5 - | A5 G5 F#5 E5 C#5 - E5 - | D5 - F#5 - D5 - . . |";
  song.add(
      tune, 0.5, [](double hz, double gate, float v) { return bell(hz, gate, v); }, 0.45f);
  // Halving hz puts the lead an octave below the bell; both read the same text, so an edit to tune
  // changes both.
  song.add(
      tune, 0.5, [](double hz, double gate, float v) { return squareLead(hz / 2, gate * 0.7, v); }, 0.18f);

  song.add(
      "X . . . . . . . X . . . . . . .", 0.25, [](double, double, float v) { return kick(v); }, 0.6f);
  song.add(". . . . x . . . . . . . x . . .", 0.25,
           seeded([](double, double, float v, uint32_t s) { return snare(v, s); }, 4300), 0.35f);
  song.add(". . x . . . x . . . x . . . x .", 0.25,
           seeded([](double, double, float v, uint32_t s) { return hat(v, s); }, 4400), 0.25f);

  return song;
}

}  // namespace wd::sounds
