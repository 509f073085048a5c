/*
 * Float vector and angle helpers that work on plain values; angles are in degrees and become
 * radians only inside rotate.
 */
#pragma once
#include <cmath>

namespace wd {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const noexcept { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const noexcept { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const noexcept { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const noexcept { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) noexcept { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) noexcept { x -= o.x; y -= o.y; return *this; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  [[nodiscard]] float length() const noexcept { return std::sqrt(x * x + y * y); }
  // A vector of length 1e-6 or less gives zero instead of a division by almost nothing; (3, 4)
  // gives (0.6, 0.8).
  [[nodiscard]] Vec2 normalized() const noexcept {
    float l = length();
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.f;

// Rotates v counter-clockwise by deg degrees (world y points up).
[[nodiscard]] inline Vec2 rotate(Vec2 v, float deg) noexcept {
  float r = deg * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// t is not clamped, so values outside 0 to 1 run past the ends.
[[nodiscard]] constexpr float lerp(float a, float b, float t) noexcept { return a + (b - a) * t; }
[[nodiscard]] constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) noexcept { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// Interpolates angles the short way round (a 2D spherical interpolation).
[[nodiscard]] inline float lerpAngle(float a, float b, float t) noexcept {
  // fmod keeps the sign of b - a, so d lies between -360 and 360 and one correction is enough.
  // From 350 to 10, d is -340, then 20; halfway gives 360, as the result is not wrapped.
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return a + d * t;
}

}  // namespace wd
