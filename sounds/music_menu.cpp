// Main menu: relaxed G major. Finger-picked guitar, a soft bass and a harmonica tune,
// with a whistle joining an octave up in the second half.
#include <algorithm>

#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {

Song musicMenu() {
  Song song(100, 8);  // 19.2 s

  // Picked notes are left to ring, so each gets at least a beat.
  auto picked =
      seeded([](double hz, double gate, float v, uint32_t s) { return guitar(hz, std::max(gate, 0.6), v, s); }, 3100);
  song.add(
      "G2 D3 G3 B3 D4 B3 G3 D3 | C3 G3 C4 E4 G4 E4 C4 G3 | G2 D3 G3 B3 D4 B3 G3 D3 | D3 A3 D4 F#4 A4 F#4 D4 A3 |"
      "G2 D3 G3 B3 D4 B3 G3 D3 | C3 G3 C4 E4 G4 E4 C4 G3 | D3 A3 D4 F#4 A4 F#4 D4 A3 | G2 D3 G3 B3 D4 B3 G3 B2 |",
      0.5, picked, 0.45f);

  song.add("G1 - D2 - | C2 - G1 - | G1 - D2 - | D2 - A1 - | G1 - D2 - | C2 - G1 - | D2 - A1 - | G1 - D2 - |", 1.0,
           seeded(pluckedBass, 3200), 0.55f);

  const char* tune =
      "B4 - - - D5 - B4 A4 | G4 - E4 - - - . . | G4 A4 B4 - D5 - E5 D5 | A4 - - - - - . . |"
      "B4 - - - D5 - G5 - | E5 - D5 C5 - B4 A4 - | F#4 - A4 - D5 - C5 A4 | G4 - - - - - . . |";
  song.add(tune, 0.5, seeded(harmonica, 3300), 0.5f);
  song.add(repeat(".", 32) + " B5 - - - D6 - G6 - | E6 - D6 C6 - B5 A5 - | F#5 - A5 - D6 - C6 A5 | G5 - - - - - . . |",
           0.5, seeded(whistle, 3400), 0.16f);

  song.add(". x . x . x . x", 0.5,
           seeded([](double, double, float v, uint32_t s) { return shaker(v * 0.6f, s); }, 3500), 0.2f);

  return song;
}

}  // namespace wd::sounds
