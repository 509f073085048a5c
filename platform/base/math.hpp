#pragma once
#include <cmath>

namespace wd {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const noexcept { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const noexcept { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const noexcept { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const noexcept { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) noexcept {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) noexcept {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  [[nodiscard]] float length() const noexcept { return std::sqrt(x * x + y * y); }
  [[nodiscard]] Vec2 normalized() const noexcept {
    float l = length();
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.f;

// Sine, cosine and arc tangent for what the game computes (positions, directions, angles):
// plain arithmetic in double, rounded to float at the end, so the desktop's C library and the
// web build's give a recorded game the same numbers (glibc's sinf and cosf are within 0.56 of a
// float's last bit, not correctly rounded: they differ from these in about one case in twenty).
// Drawing may use the library's. Within 1e-15 of the exact value before the rounding, so these
// are the correctly rounded float all but always.
namespace detail {
// sin x and cos x for |x| <= pi/4 (Taylor to x^17 / x^16: below 1e-17 there).
[[nodiscard]] constexpr double sinSmall(double x) noexcept {
  const double x2 = x * x;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * x2 - 1.0 / 1307674368000.0;
  p = p * x2 + 1.0 / 6227020800.0;
  p = p * x2 - 1.0 / 39916800.0;
  p = p * x2 + 1.0 / 362880.0;
  p = p * x2 - 1.0 / 5040.0;
  p = p * x2 + 1.0 / 120.0;
  p = p * x2 - 1.0 / 6.0;
  return x + x * x2 * p;
}
[[nodiscard]] constexpr double cosSmall(double x) noexcept {
  const double x2 = x * x;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * x2 - 1.0 / 87178291200.0;
  p = p * x2 + 1.0 / 479001600.0;
  p = p * x2 - 1.0 / 3628800.0;
  p = p * x2 + 1.0 / 40320.0;
  p = p * x2 - 1.0 / 720.0;
  p = p * x2 + 1.0 / 24.0;
  p = p * x2 - 0.5;
  return 1.0 + x2 * p;
}
// x = k pi/2 + r with |r| <= pi/4 (pi/2 in three parts, exact for the game's angles, |x| < 1e6).
struct QuarterTurns {
  long long k;
  double r;
};
[[nodiscard]] constexpr QuarterTurns quarterTurns(double x) noexcept {
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                   kPio2c = 2.02226624879595063154e-21;
  const double kd = x * kTwoOverPi;
  const long long k = static_cast<long long>(kd < 0 ? kd - 0.5 : kd + 0.5);
  const double n = static_cast<double>(k);
  return {k, ((x - n * kPio2a) - n * kPio2b) - n * kPio2c};
}
// atan t for 0 <= t <= 1: atan t = pi/4 + atan((t-1)/(t+1)) above tan(pi/8), then halvings of
// the angle (atan u = 2 atan(u / (1 + sqrt(1 + u^2)))) until the series needs few terms.
[[nodiscard]] inline double atanUnit(double t) noexcept {
  double base = 0;
  if (t > 0.41421356237309503) {
    base = 0.78539816339744830962;
    t = (t - 1.0) / (t + 1.0);
  }
  t = t / (1.0 + std::sqrt(1.0 + t * t));  // |t| <= 0.199
  t = t / (1.0 + std::sqrt(1.0 + t * t));  // |t| <= 0.0995
  const double t2 = t * t;
  double sum = 0, term = t;
  for (int n = 0; n < 9; ++n, term *= -t2) sum += term / (2 * n + 1);  // t^19/19 < 1e-20
  return base + 4.0 * sum;
}
}  // namespace detail

[[nodiscard]] inline float gameSin(float radians) noexcept {
  if (!(radians == radians) || radians > 1e6f || radians < -1e6f) return std::sin(radians);  // NaN, out of range
  const auto q = detail::quarterTurns(radians);
  switch (q.k & 3) {
    case 0: return static_cast<float>(detail::sinSmall(q.r));
    case 1: return static_cast<float>(detail::cosSmall(q.r));
    case 2: return static_cast<float>(-detail::sinSmall(q.r));
    default: return static_cast<float>(-detail::cosSmall(q.r));
  }
}
[[nodiscard]] inline float gameCos(float radians) noexcept {
  if (!(radians == radians) || radians > 1e6f || radians < -1e6f) return std::cos(radians);
  const auto q = detail::quarterTurns(radians);
  switch (q.k & 3) {
    case 0: return static_cast<float>(detail::cosSmall(q.r));
    case 1: return static_cast<float>(-detail::sinSmall(q.r));
    case 2: return static_cast<float>(-detail::cosSmall(q.r));
    default: return static_cast<float>(detail::sinSmall(q.r));
  }
}
// The angle of (x, y) in radians, in [-pi, pi], as std::atan2.
[[nodiscard]] inline float gameAtan2(float y, float x) noexcept {
  if (!(x == x) || !(y == y)) return std::atan2(y, x);
  constexpr double kPi2 = 3.14159265358979323846, kHalfPi = 1.57079632679489661923;
  const double ax = x < 0 ? -static_cast<double>(x) : x, ay = y < 0 ? -static_cast<double>(y) : y;
  double a;
  if (ax == 0 && ay == 0) {
    a = std::signbit(x) ? kPi2 : 0.0;
    return static_cast<float>(std::signbit(y) ? -a : a);
  }
  if (ay <= ax) a = detail::atanUnit(ay / ax);
  else a = kHalfPi - detail::atanUnit(ax / ay);
  if (x < 0) a = kPi2 - a;
  return static_cast<float>(y < 0 || (y == 0 && std::signbit(y)) ? -a : a);
}

// Rotates v counter-clockwise by deg degrees (world y points up).
[[nodiscard]] inline Vec2 rotate(Vec2 v, float deg) noexcept {
  if (deg == 0) return v;  // most objects: what cos 0 = 1 and sin 0 = 0 give, without computing them
  float r = deg * kDegToRad, c = gameCos(r), s = gameSin(r);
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
