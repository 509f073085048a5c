// Battle: a driving western gallop in A minor. Banjo tune over boom-chick guitar and a
// shaker playing the "da-da-DUM" of hooves.
#include "sounds/kit.hpp"
#include "sounds/sounds.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/instruments.hpp"

namespace wd::sounds {

// Builds the loop by stacking parts on one Song: bass, guitar chords, banjo tune, then kick, snare
// and shaker. The number after each text is the length of a step in beats, so 8 bars of 4 beats
// take 128 steps at 0.25 or 64 at 0.5. At 150 beats a minute those 32 beats last 32 * 60 / 150 =
// 12.8 s.
Song musicBattle() {
  Song song(150, 8);  // 12.8 s

  song.add(
      "A2 - - . E2 - - . A2 - - . E2 - - . | A2 - - . E2 - - . A2 - - . C3 - B2 - |"
      "G2 - - . D2 - - . G2 - - . D2 - - . | G2 - - . D2 - - . G2 - - . B2 - A2 - |"
      "F2 - - . C3 - - . F2 - - . C3 - - . | F2 - - . C3 - - . F2 - - . A2 - G2 - |"
      "E2 - - . B1 - - . E2 - - . B1 - - . | E2 - - . B1 - - . E2 - G#2 - B2 - D3 - |",
      0.25, seeded(pluckedBass, 1100), 0.9f);

  // Follows the bass through A minor, G, F and E, two bars each, so a chord changed in one part
  // must change in the other.
  song.add(
      ". . . . A3+C4+E4 - . . . . . . A3+C4+E4 - A3+C4+E4 . | . . . . A3+C4+E4 - . . . . . . A3+C4+E4 - A3+C4+E4 . |"
      ". . . . G3+B3+D4 - . . . . . . G3+B3+D4 - G3+B3+D4 . | . . . . G3+B3+D4 - . . . . . . G3+B3+D4 - G3+B3+D4 . |"
      ". . . . F3+A3+C4 - . . . . . . F3+A3+C4 - F3+A3+C4 . | . . . . F3+A3+C4 - . . . . . . F3+A3+C4 - F3+A3+C4 . |"
      ". . . . E3+G#3+B3 - . . . . . . E3+G#3+B3 - E3+G#3+B3 . | . . . . E3+G#3+B3 - . . . . . . E3+G#3+B3 - E3+G#3+B3 "
      ". |",
      0.25, seeded(guitar, 1200), 0.3f, 0.008);

  song.add(
      "E5 - A4 B4 C5 - E5 - | D5 C5 B4 A4 B4 - - . |"
      "D5 - G4 A4 B4 - D5 - | C5 B4 A4 G4 A4 - - . |"
      "C5 - F4 G4 A4 - C5 - | F5 E5 D5 C5 D5 - C5 - |"
      "B4 - G#4 A4 B4 - D5 - | C5 B4 A4 G#4 E4 - - . |",
      0.5, seeded(banjo, 1300), 0.55f);

  // One bar of 16 steps, with the kick on beats 1 and 3 and the snare below answering on 2 and 4.
  song.add(
      "X . . . . . . . x . . . . . . .", 0.25, [](double, double, float v) { return kick(v); }, 0.7f);
  song.add(". . . . x . . . . . . . x . . .", 0.25,
           seeded([](double, double, float v, uint32_t s) { return snare(v, s); }, 1400), 0.4f);
  song.add("x x X . x x X . x x X . x x X .", 0.25,
           seeded([](double, double, float v, uint32_t s) { return shaker(v, s); }, 1500), 0.3f);

  return song;
}

}  // namespace wd::sounds
