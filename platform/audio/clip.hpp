#pragma once
// A sound the mixer can play: mono float samples in [-1, 1].
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace wd::audio {

// Every clip the game makes is rendered at this rate; the mixer resamples anything else.
inline constexpr int kSampleRate = 44100;

enum class ClipKind { effect, music };

struct Clip {
  std::string name;
  int sampleRate = kSampleRate;
  std::vector<float> samples;

  [[nodiscard]] std::size_t frames() const noexcept { return samples.size(); }
  [[nodiscard]] double duration() const noexcept {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

// The handle the engine stores: clips are immutable once made and shared freely.
using ClipPtr = std::shared_ptr<const Clip>;

[[nodiscard]] inline ClipPtr makeClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate) {
  return std::make_shared<const Clip>(Clip{std::move(name), sampleRate, std::move(samples)});
}

}  // namespace wd::audio
