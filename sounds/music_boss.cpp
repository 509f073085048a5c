// Boss fight: D minor, faster, a pedal-note ostinato under trembling strings and a brass riff.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {

// Stacks bass, pad, brass and drums on an 8-bar Song. Bass and pad must change chord together: two
// bars of D minor, then B flat and A, two more of D minor, then E flat and A. Parts whose notes or
// fills vary are written out for all 32 beats, while kick and hat need one bar and the tom four.
// At 170 beats a minute the song lasts 32 * 60 / 170, about 11.3 s.
Song musicBoss() {
  Song song(170, 8);  // about 11.3 s

  song.add(
      "D2 D2 D3 D2 D2 D2 C3 A2 | D2 D2 D3 D2 D2 D2 F2 E2 |"
      "Bb1 Bb1 Bb2 Bb1 Bb1 Bb1 A2 F2 | A1 A1 A2 A1 Bb1 A1 G#1 A1 |"
      "D2 D2 D3 D2 D2 D2 C3 A2 | D2 D2 D3 D2 D2 D2 F2 E2 |"
      "Eb2 Eb2 Eb3 Eb2 Eb2 Eb2 D3 Bb2 | A1 A1 A2 A1 C#2 A1 E2 A1 |",
      0.5, [](double hz, double gate, float v) { return sawBass(hz, gate * 0.8, v); }, 0.8f);

  // One chord per step of 4 beats, so eight chords fill the eight bars; adding or dropping one
  // shifts the rest against the bass.
  song.add(
      "D3+F3+A3 | D3+F3+A3 | D3+F3+Bb3 | C#3+E3+A3 | D3+F3+A3 | D3+F3+A3 | Eb3+G3+Bb3 | C#3+E3+G3+A3", 4.0,
      [](double hz, double gate, float v) { return stringPad(hz, gate, v, 8.5); }, 0.22f);

  song.add(
      "D4 - - A3 D4 E4 F4 - | E4 D4 C#4 D4 A3 - - . |"
      "F4 - - D4 F4 G4 Bb4 - | A4 - G4 F4 E4 - - . |"
      "D5 - - A4 D5 E5 F5 - | E5 D5 C#5 D5 A4 - - . |"
      "G4 - Bb4 - Eb5 - D5 C5 | C#5 - - - E4 - A3 . |",
      0.5, [](double hz, double gate, float v) { return brass(hz, gate, v); }, 0.45f);

  song.add(
      "X . . . x . . . X . . . x . . .", 0.25, [](double, double, float v) { return kick(v); }, 0.75f);
  // Written out as 8 bars of 16 steps because bars 4 and 8 end in fills, which a one-bar pattern
  // could not hold.
  song.add(
      ". . . . X . . . . . . . X . . . | . . . . X . . . . . . . X . . . | . . . . X . . . . . . . X . . . |"
      ". . . . X . . . . . . . X . x x | . . . . X . . . . . . . X . . . | . . . . X . . . . . . . X . . . |"
      ". . . . X . . . . . . . X . . . | . . . . X . . x . x x . X x X X",
      0.25, seeded([](double, double, float v, uint32_t s) { return snare(v, s); }, 2100), 0.4f);
  song.add("x x X x x x X x x x X x x x X x", 0.25,
           seeded([](double, double, float v, uint32_t s) { return hat(v, s); }, 2200), 0.18f);
  // A low drum booms on the first beat of every fourth bar.
  song.add("X " + repeat(".", 63), 0.25,
           seeded([](double, double, float v, uint32_t s) { return tom(73, v, s); }, 2300), 0.6f);

  return song;
}

}  // namespace wd::sounds
