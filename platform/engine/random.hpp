#pragma once
// One seedable generator for the whole game, so a seeded run replays exactly.
#include <cstdint>
#include <random>  // the engine only: its numbers are the same in every standard library

namespace wd {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }

  // [lo, hi) like the game's integer ranges; returns lo when the range is empty.
  [[nodiscard]] int range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // In 64 bits: the draw alone may be above the largest int (a range wider than half of them).
    const auto n = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(below(n)));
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

  // A number in [0, n), n > 0, without bias: the 64-bit draw times n, keeping the high half
  // (D. Lemire, "Fast Random Integer Generation in an Interval", 2019), a draw again when the
  // low half falls in the short stretch that would favour some results. This is what GCC's
  // uniform_int_distribution does with this engine, written out so every standard library
  // (the web build's libc++ draws otherwise) gives a seed the same game.
  [[nodiscard]] uint64_t below(uint64_t n) {
    uint64_t high = 0, low = 0;
    wide(engine_(), n, high, low);
    if (low < n) {
      const uint64_t threshold = (0 - n) % n;
      while (low < threshold) wide(engine_(), n, high, low);
    }
    return high;
  }

 private:
  // a * b as two 64-bit halves (portable: no 128-bit type in ISO C++).
  static void wide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) noexcept {
    constexpr uint64_t kMask = 0xffffffffu;
    const uint64_t p0 = (a & kMask) * (b & kMask), p1 = (a & kMask) * (b >> 32), p2 = (a >> 32) * (b & kMask),
                   p3 = (a >> 32) * (b >> 32);
    const uint64_t middle = (p0 >> 32) + (p1 & kMask) + (p2 & kMask);
    high = p3 + (p1 >> 32) + (p2 >> 32) + (middle >> 32);
    low = (middle << 32) | (p0 & kMask);
  }

  std::mt19937_64 engine_;
};

}  // namespace wd
