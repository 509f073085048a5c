#pragma once
// Seeded noise so every clip comes out the same on every run and every platform.
#include <cstdint>

namespace wd::audio::synth {

class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9E3779B9u) noexcept : state_(seed ? seed : 0x9E3779B9u) {}

  [[nodiscard]] uint32_t nextBits() noexcept {
    // xorshift32: tiny, fast and identical everywhere (std distributions are not).
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  [[nodiscard]] float white() noexcept { return static_cast<float>(nextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  // Uniform in [0, 1).
  [[nodiscard]] float unit() noexcept { return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f); }
  [[nodiscard]] float range(float lo, float hi) noexcept { return lo + (hi - lo) * unit(); }

  // Leaky-integrated white noise: a deep rumble for thunder and explosions.
  [[nodiscard]] float brown() noexcept {
    brown_ = brown_ * 0.995f + white() * 0.1f;
    return brown_;
  }

 private:
  uint32_t state_;
  float brown_ = 0;
};

}  // namespace wd::audio::synth
