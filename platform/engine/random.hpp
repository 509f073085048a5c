#pragma once
// One seedable generator for the whole game, so a seeded run replays exactly.
#include <cstdint>
#include <random>

namespace wd {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }

  // [lo, hi) like the game's integer ranges; returns lo when the range is empty.
  [[nodiscard]] int range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(engine_);
  }
  // [lo, hi], both bounds included.
  [[nodiscard]] float range(float lo, float hi) {
    if (hi <= lo) return lo;
    // uniform_real_distribution excludes hi; map 24 random bits onto the closed interval instead.
    uint32_t bits = static_cast<uint32_t>(engine_() >> 40);  // 24 bits
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * t;
  }
  [[nodiscard]] float value() { return range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace wd
