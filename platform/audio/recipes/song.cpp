/*
 * Composes a loop in one buffer, sized for the whole song up front, with each track's pattern laid
 * end to end until the bars are full.
 */
#include "platform/audio/recipes/song.hpp"

#include <cmath>

#include "platform/base/log.hpp"

namespace wd::audio::recipes {

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    if (i > 0) out += ' ';
    out.append(text);
  }
  return out;
}

Song::Song(double bpm, int bars, int beatsPerBar)
    : bpm_(bpm), beats_(static_cast<double>(bars) * beatsPerBar),
      out_(static_cast<std::size_t>(synth::toFrames(synth::beatsToSeconds(beats_, bpm_))), 0.f) {}

void Song::add(std::string_view text, double stepBeats, const synth::Instrument& instrument, float gain,
               double strumSeconds) {
  synth::Pattern pattern = synth::parsePattern(text, stepBeats);
  // A pattern of no length would never move `at` forward, and the loop below would not end.
  if (pattern.lengthBeats <= 0) return;
  if (std::fmod(beats_, pattern.lengthBeats) > 1e-9) log::warn("audio: a song pattern does not divide the loop evenly");
  // The small margin stops rounding from adding a repeat at the very end: 4 beats in 16 start at
  // 0, 4, 8 and 12.
  for (double at = 0; at + 1e-9 < beats_; at += pattern.lengthBeats) {
    synth::renderTrack(out_, pattern, instrument, {bpm_, gain, true, at, strumSeconds});
  }
}

}  // namespace wd::audio::recipes
