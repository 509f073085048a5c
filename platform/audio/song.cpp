/*
 * Builds a piece of music from text patterns and renders it note by note into one buffer. Tracks
 * and steps are queued first; renderNext() then works through the tracks and after them the steps,
 * keeping its place in track_, repeatAt_, notes_ and step_, and take() drains what is left and
 * moves the buffer out. The first renderNext() closes both queues, because notes_ is built on
 * references into tracks_, which a growing vector would invalidate.
 */
#include "platform/audio/song.hpp"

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
    : Song(bpm, static_cast<double>(bars) * beatsPerBar,
           static_cast<std::size_t>(
               synth::toFrames(synth::beatsToSeconds(static_cast<double>(bars) * beatsPerBar, bpm))),
           true) {}

Song::Song(double bpm, double beats, std::size_t frames, bool loop)
    : bpm_(bpm), beats_(beats), loop_(loop), out_(frames, 0.f) {}

Song Song::once(double seconds, double bpm) {
  return Song(bpm, seconds * bpm / 60.0, static_cast<std::size_t>(synth::toFrames(seconds)), false);
}

// The renderer points into tracks_, whose storage a move keeps (vector moves hand it over).
Song::Song(Song&&) noexcept = default;
Song& Song::operator=(Song&&) noexcept = default;
Song::~Song() = default;

void Song::add(std::string_view text, double stepBeats, synth::Instrument instrument, float gain, double strumSeconds) {
  synth::Pattern pattern = synth::parsePattern(text, stepBeats);
  // A pattern of zero length would never move repeatAt_ forward, so renderNext() would repeat it
  // forever in a loop.
  if (pattern.lengthBeats <= 0) return;
  if (loop_ && std::fmod(beats_, pattern.lengthBeats) > 1e-9)
    log::warn("audio: a song pattern does not divide the loop evenly");
  if (started_) {
    log::warn("audio: a track added to a song already being rendered is left out");
    return;
  }
  tracks_.push_back({std::move(pattern), std::move(instrument), gain, strumSeconds});
}

void Song::then(std::function<void(synth::Samples&)> step) {
  if (started_) {
    log::warn("audio: a step added to a song already being rendered is left out");
    return;
  }
  steps_.push_back(std::move(step));
}

void Song::startRepeat() {
  const Track& t = tracks_[track_];
  notes_.emplace(t.pattern, t.instrument, synth::TrackPlacement{bpm_, t.gain, loop_, repeatAt_, t.strumSeconds});
}

bool Song::renderNext() {
  started_ = true;
  // A loop of no beats skips its tracks but still runs its steps.
  while (track_ < tracks_.size() && (beats_ > 1e-9 || !loop_)) {
    if (!notes_) {
      repeatAt_ = 0;
      startRepeat();
    }
    if (notes_->renderNext(out_)) return true;
    // This repeat is done: the next one, or the next track once the pattern fills the song.
    repeatAt_ += tracks_[track_].pattern.lengthBeats;
    // A 4-beat pattern in a 16-beat loop starts at 0, 4, 8 and 12; the 1e-9 keeps rounding in the
    // summed lengths from starting one more at the seam.
    if (loop_ && repeatAt_ + 1e-9 < beats_) {
      startRepeat();
    } else {
      ++track_;
      notes_.reset();
    }
  }
  if (step_ < steps_.size()) {
    steps_[step_++](out_);
    return true;
  }
  return false;
}

synth::Samples Song::take() {
  while (renderNext()) {
  }
  return std::move(out_);
}

}  // namespace wd::audio::recipes
