/*
 * Turns pattern text into timed notes, then plays them through an instrument into a sample buffer.
 * parsePattern walks the text once with a running beat that moves on one step per token, so a
 * note's position depends only on how many tokens stand before it. TrackRenderer takes the notes
 * in stored order, asks the instrument for each sound and mixes it in at the time its beat gives.
 * renderTrack is that same renderer run to its end.
 */
#include "platform/audio/synth/sequencer.hpp"

#include <cmath>
#include <string>

#include "platform/audio/synth/osc.hpp"
#include "platform/base/log.hpp"

namespace wd::audio::synth {
namespace {

// "C4" -> 60. Returns -1 when the text is not a note name.
int parseNoteName(std::string_view t) {
  if (t.empty()) return -1;
  static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char c = t[0];
  if (c < 'A' || c > 'G') return -1;
  int semis = kLetter[c - 'A'];
  std::size_t i = 1;
  while (i < t.size() && (t[i] == '#' || t[i] == 'b')) {
    semis += t[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= t.size()) return -1;
  bool negative = false;
  if (t[i] == '-') {
    negative = true;
    ++i;
  }
  // Exactly one octave digit must end the name, so "C" and "C10" both fail.
  if (i + 1 != t.size() || t[i] < '0' || t[i] > '9') return -1;
  int octave = (t[i] - '0') * (negative ? -1 : 1);
  // Octaves start at C and octave -1 starts at 0. "Bb2" gives 11 - 1 = 10 semitones, then (2 + 1)
  // * 12 + 10 = 46.
  int midi = (octave + 1) * 12 + semis;
  return midi >= 0 && midi <= 127 ? midi : -1;
}

// Bar lines separate like spaces, so "...|" "G2..." joined by the compiler still reads right.
bool isSeparator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '|'; }

void warnToken(std::string_view token) {
  std::string line = "audio: unknown pattern token '";
  line.append(token);
  line += "', read as a rest";
  log::warn(line);
}

}  // namespace

Pattern parsePattern(std::string_view text, double stepBeats) {
  Pattern pattern;
  std::vector<std::size_t> sounding;  // notes the next "-" lengthens
  double beat = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isSeparator(text[pos])) ++pos;
    if (pos >= text.size()) break;
    std::size_t end = pos;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string_view token = text.substr(pos, end - pos);
    pos = end;

    if (token == "-") {
      for (std::size_t i : sounding) pattern.notes[i].lengthBeats += stepBeats;
      beat += stepBeats;
      continue;
    }
    // Clearing before the token is read means a "-" after a rest or an unknown token lengthens
    // nothing and only passes time.
    sounding.clear();
    if (token == ".") {
      beat += stepBeats;
      continue;
    }
    if (token == "x" || token == "X") {
      sounding.push_back(pattern.notes.size());
      pattern.notes.push_back({beat, stepBeats, -1, token == "X" ? 1.0f : 0.7f});
      beat += stepBeats;
      continue;
    }
    float velocity = 0.8f;
    if (token.size() > 1 && token.back() == '!') {
      velocity = 1.0f;
      token.remove_suffix(1);
    }
    bool ok = true;
    std::vector<int> chord;
    std::size_t from = 0;
    // The <= lets a trailing '+' yield an empty name: for "A2+", from reaches 3, the size, and the
    // empty name turns the whole chord into a rest.
    while (from <= token.size()) {
      std::size_t plus = token.find('+', from);
      std::string_view name = token.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from);
      int midi = parseNoteName(name);
      if (midi < 0) {
        ok = false;
        break;
      }
      chord.push_back(midi);
      if (plus == std::string_view::npos) break;
      from = plus + 1;
    }
    if (!ok) {
      warnToken(token);
    } else {
      for (int midi : chord) {
        sounding.push_back(pattern.notes.size());
        pattern.notes.push_back({beat, stepBeats, midi, velocity});
      }
    }
    beat += stepBeats;
  }
  pattern.lengthBeats = beat;
  return pattern;
}

void renderTrack(Samples& out, const Pattern& pattern, const Instrument& instrument, const TrackPlacement& where) {
  TrackRenderer track(pattern, instrument, where);
  while (track.renderNext(out)) {
  }
}

bool TrackRenderer::done() const noexcept {
  // An empty instrument or a tempo of zero or less counts as finished, so renderNext never calls
  // the one or divides by the other.
  return !*instrument_ || where_.bpm <= 0 || next_ >= pattern_->notes.size();
}

bool TrackRenderer::renderNext(Samples& out) {
  if (done()) return false;
  const NoteEvent& note = pattern_->notes[next_++];
  // Exact comparison works for parsed chords because their notes copy the same beat value and sit
  // side by side. With strumSeconds 0.02, the third note gets index 2 and starts 0.04 s late.
  inChord_ = note.startBeat == chordStart_ ? inChord_ + 1 : 0;
  chordStart_ = note.startBeat;
  double hz = note.midi >= 0 ? midiToHz(note.midi) : 0.0;
  double gate = beatsToSeconds(note.lengthBeats, where_.bpm);
  Samples sound = (*instrument_)(hz, gate, note.velocity);
  double at = beatsToSeconds(note.startBeat + where_.offsetBeats, where_.bpm) + inChord_ * where_.strumSeconds;
  mixInto(out, sound, toFrames(at), where_.gain, where_.wrap);
  return true;
}

}  // namespace wd::audio::synth
