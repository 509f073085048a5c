#pragma once
// A tiny step sequencer. Patterns are written as text, one token per step:
//   "A3" "F#4" "Bb2"  a note (octave 4 holds middle C = C4); a trailing '!' accents it
//   "A2+E3+A3"        several notes on the same step (a chord)
//   "-"               holds the previous note one step longer
//   "."               a rest
//   "x" / "X"         a drum hit, normal / accented (no pitch)
//   "|"               a bar line, read as a space (for the reader)
#include <functional>
#include <string_view>
#include <vector>

#include "platform/audio/synth/buffer.hpp"

namespace wd::audio::synth {

struct NoteEvent {
  double startBeat = 0;
  double lengthBeats = 0;
  int midi = -1;  // -1 for an unpitched hit
  float velocity = 0.8f;
};

struct Pattern {
  std::vector<NoteEvent> notes;
  double lengthBeats = 0;  // steps * stepBeats, rests included
};

// Unknown tokens are logged and read as rests.
[[nodiscard]] Pattern parsePattern(std::string_view text, double stepBeats);

// Makes the sound of one note: frequency (0 for hits), gate length in seconds, velocity.
using Instrument = std::function<Samples(double hz, double gateSeconds, float velocity)>;

struct TrackPlacement {
  double bpm = 120;
  float gain = 1.f;
  bool wrap = true;  // loops wrap note tails round to the start
  double offsetBeats = 0;
  double strumSeconds = 0;  // notes of one chord start this far apart, low to high, like a strum
};

// Renders every note of the pattern with the instrument and adds it into out.
void renderTrack(Samples& out, const Pattern& pattern, const Instrument& instrument, const TrackPlacement& where);

// renderTrack a note at a time, so a long track can be made in pieces between frames. The
// pattern and the instrument must outlive it; run to the end it adds exactly what renderTrack does.
class TrackRenderer {
 public:
  TrackRenderer(const Pattern& pattern, const Instrument& instrument, const TrackPlacement& where) noexcept
      : pattern_(&pattern), instrument_(&instrument), where_(where) {}

  // Adds the next note into out; false when no note was left to add.
  bool renderNext(Samples& out);
  [[nodiscard]] bool done() const noexcept;

 private:
  const Pattern* pattern_;
  const Instrument* instrument_;
  TrackPlacement where_;
  std::size_t next_ = 0;
  double chordStart_ = -1;  // the notes of one chord are strummed, one after the other
  int inChord_ = 0;
};

[[nodiscard]] inline double beatsToSeconds(double beats, double bpm) noexcept { return beats * 60.0 / bpm; }

}  // namespace wd::audio::synth
