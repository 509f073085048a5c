#pragma once
// A sound the mixer can play: mono float samples in [-1, 1].
//
// A clip's length is known before its samples are made: a silent output only needs the length
// (a source plays for exactly as long either way), and a window makes the samples on a worker
// thread while the clip already plays, silently, until they arrive (ClipBank).
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace wd::audio {

// Every clip the game makes is rendered at this rate; the mixer resamples anything else.
inline constexpr int kSampleRate = 44100;

enum class ClipKind { effect, music };

class ClipBank;

struct Clip {
  std::string name;
  int sampleRate = kSampleRate;
  // All frames() of them once ready(); nothing before (read them only after ready() said so).
  std::vector<float> samples;

  // A clip with its samples.
  Clip(std::string clipName, std::vector<float> clipSamples, int rate = kSampleRate)
      : name(std::move(clipName)),
        sampleRate(rate),
        samples(std::move(clipSamples)),
        length_(samples.size()),
        ready_(true) {}
  // A clip of `frames` frames whose samples are not made (yet).
  Clip(std::string clipName, std::size_t frames, int rate = kSampleRate)
      : name(std::move(clipName)), sampleRate(rate), length_(frames), ready_(false) {}
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  [[nodiscard]] std::size_t frames() const noexcept { return length_; }
  [[nodiscard]] double duration() const noexcept {
    return sampleRate > 0 ? static_cast<double>(length_) / sampleRate : 0.0;
  }
  // True once the samples are there to be read.
  [[nodiscard]] bool ready() const noexcept { return ready_.load(std::memory_order_acquire); }

 private:
  friend class ClipBank;
  // The bank's worker hands over the samples of a clip made without them, once.
  void fill(std::vector<float> made) noexcept {
    samples = std::move(made);
    ready_.store(true, std::memory_order_release);
  }

  std::size_t length_;
  std::atomic<bool> ready_;
};

// The handle the engine stores: clips are immutable once made and shared freely.
using ClipPtr = std::shared_ptr<const Clip>;

[[nodiscard]] inline ClipPtr makeClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate) {
  return std::make_shared<const Clip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace wd::audio
