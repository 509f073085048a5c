#pragma once
// A recipe: how the clip bank makes one named sound. The engine only knows the shape of a
// recipe; the game hands the bank its own catalogue of them at start-up (useCatalogue).
#include <span>
#include <string_view>

#include "platform/audio/clip.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/buffer.hpp"

namespace wd::audio::recipes {

// The level every effect is finished to unless its recipe says otherwise.
inline constexpr float kEffectPeak = 0.89f;

struct Recipe {
  std::string_view name;
  ClipKind kind;
  synth::Samples (*make)();  // an effect's raw sound; the bank finishes it (DC, fades, level)
  // The clip's length, known without making it (a silent output needs nothing else); a test
  // holds every recipe to it.
  double seconds;
  // A music loop, a jingle or an effect of several sounds is composed instead (its tracks and
  // steps written down, nothing rendered), so that it can be rendered at once or a note at a time.
  Song (*compose)() = nullptr;
  // The peak the bank levels an effect to. Effects sit just under full scale; a sound that the
  // game always plays very quietly (the menu click, at 0.05) is levelled above it, so that it
  // is heard at that volume (the mixer works in floats and limits the sum).
  float peak = kEffectPeak;
};

// The length of a loop of `bars` bars at `bpm` (the recipes' Song).
[[nodiscard]] constexpr double songSeconds(double bpm, int bars, int beatsPerBar = 4) noexcept {
  return static_cast<double>(bars * beatsPerBar) * 60.0 / bpm;
}

// The sounds the bank knows by name: the application's catalogue, handed over once before the
// first clip is asked for (the game's sounds::install). Until then the bank knows no sound, and
// every name gets the short silent stand-in.
void useCatalogue(std::span<const Recipe> recipes) noexcept;
[[nodiscard]] std::span<const Recipe> catalogue() noexcept;

}  // namespace wd::audio::recipes
