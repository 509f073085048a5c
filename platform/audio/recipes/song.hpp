#pragma once
// A loop being composed: tracks of text patterns laid over a fixed number of bars.
// Everything wraps, so the tail of the last bar rings on into the first and the loop is seamless.
#include <string>
#include <string_view>

#include "platform/audio/synth/buffer.hpp"
#include "platform/audio/synth/sequencer.hpp"

namespace wd::audio::recipes {

// `text` written `times` times, space separated: a bar of rests, a repeated riff.
[[nodiscard]] std::string repeat(std::string_view text, int times);

class Song {
 public:
  Song(double bpm, int bars, int beatsPerBar = 4);

  // Adds a track. A pattern shorter than the song repeats until the song is full.
  void add(std::string_view pattern, double stepBeats, const synth::Instrument& instrument, float gain,
           double strumSeconds = 0);

  [[nodiscard]] double bpm() const noexcept { return bpm_; }
  [[nodiscard]] double beats() const noexcept { return beats_; }
  [[nodiscard]] synth::Samples take() { return std::move(out_); }

 private:
  double bpm_;
  double beats_;
  synth::Samples out_;
};

}  // namespace wd::audio::recipes
