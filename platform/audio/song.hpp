#pragma once
// A loop being composed: tracks of text patterns laid over a fixed number of bars.
// Everything wraps, so the tail of the last bar rings on into the first and the loop is seamless.
//
// A jingle (Song::once) is the same without the loop: each track played once from the start,
// tails cut at the end, and steps of its own after the tracks (a sound placed by hand).
//
// Adding a track or a step only writes it down; they are rendered by take(), or a note (a step)
// at a time by renderNext() (a build without threads makes a song in pieces between frames).
// Either way everything is rendered in the order it was added, each track with its own
// instrument, so the samples are the same.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth/buffer.hpp"
#include "platform/audio/synth/sequencer.hpp"

namespace wd::audio::recipes {

// `text` written `times` times, space separated: a bar of rests, a repeated riff.
[[nodiscard]] std::string repeat(std::string_view text, int times);

class Song {
 public:
  Song(double bpm, int bars, int beatsPerBar = 4);
  // A jingle `seconds` long.
  [[nodiscard]] static Song once(double seconds, double bpm = 120);
  Song(Song&&) noexcept;
  Song& operator=(Song&&) noexcept;
  ~Song();

  // Adds a track. A pattern shorter than the song repeats until the song is full. The song keeps
  // the instrument (a seeded one goes on giving each note its own seed, through every repeat).
  void add(std::string_view pattern, double stepBeats, synth::Instrument instrument, float gain,
           double strumSeconds = 0);

  // Adds a step after the tracks (in the order added): it adds its sound into the samples.
  void then(std::function<void(synth::Samples&)> step);

  // Renders the next note of the tracks, or the next step; false when everything is rendered.
  bool renderNext();
  // Every note not rendered yet, then the samples.
  [[nodiscard]] synth::Samples take();

  [[nodiscard]] double bpm() const noexcept { return bpm_; }
  [[nodiscard]] double beats() const noexcept { return beats_; }
  [[nodiscard]] std::size_t frames() const noexcept { return out_.size(); }

 private:
  struct Track {
    synth::Pattern pattern;
    synth::Instrument instrument;
    float gain;
    double strumSeconds;
  };
  Song(double bpm, double beats, std::size_t frames, bool loop);
  void startRepeat();

  double bpm_;
  double beats_;
  bool loop_ = true;  // tracks repeat to fill the song and their tails wrap round to the start
  synth::Samples out_;
  std::vector<Track> tracks_;
  std::vector<std::function<void(synth::Samples&)>> steps_;
  std::size_t step_ = 0;
  // Where renderNext goes on: a track, the beat its current repeat starts at, its next note.
  std::size_t track_ = 0;
  double repeatAt_ = 0;
  std::optional<synth::TrackRenderer> notes_;
  bool started_ = false;  // tracks are all added by then
};

}  // namespace wd::audio::recipes
