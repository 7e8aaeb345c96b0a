#include "engine/armature/TweenEasing.h"

#include <cmath>

#include "engine/base/Math.h"

namespace engine {

namespace {

float powIn(float t, int n) { return std::pow(t, float(n)); }
float powOut(float t, int n) { return 1 - std::pow(1 - t, float(n)); }
float powInOut(float t, int n) {
  float u = 2 * t;
  return u < 1 ? 0.5f * std::pow(u, float(n)) : 1 - 0.5f * std::pow(2 - u, float(n));
}

float bounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float elastic(int kind, float t, float period) {
  if (t == 0 || t == 1) return t;
  if (period == 0) period = 0.45f;
  float s = period / 4, w = 2 * kPi / period;
  if (kind == 0) {
    float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * w);
  }
  if (kind == 1) return std::pow(2.0f, -10 * t) * std::sin((t - s) * w) + 1;
  float u = 2 * t - 1;
  if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * w);
  return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * w) + 1;
}

float back(int kind, float t) {
  const float s = 1.70158f;
  if (kind == 0) return t * t * ((s + 1) * t - s);
  if (kind == 1) {
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
  }
  const float s2 = s * 1.525f;
  float u = 2 * t;
  if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
  float w = u - 2;
  return (w * w * ((s2 + 1) * w + s2) + 2) / 2;
}

float expo(int kind, float t) {
  if (kind == 0) return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f;
  if (kind == 1) return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
  float u = 2 * t;
  return u < 1 ? 0.5f * std::pow(2.0f, 10 * (u - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (u - 1)));
}

float circ(int kind, float t) {
  if (kind == 0) return 1 - std::sqrt(1 - t * t);
  if (kind == 1) return std::sqrt(1 - (t - 1) * (t - 1));
  float u = 2 * t;
  if (u < 1) return 0.5f * (1 - std::sqrt(1 - u * u));
  u -= 2;
  return 0.5f * (std::sqrt(1 - u * u) + 1);
}

float sine(int kind, float t) {
  if (kind == 0) return 1 - std::cos(t * kPi / 2);
  if (kind == 1) return std::sin(t * kPi / 2);
  return (1 - std::cos(kPi * t)) / 2;
}

}  // namespace

float tweenEase(int id, float t, const std::vector<float>& params) {
  if (id == kEaseLinear || id == kEaseNoTween) return t;
  if (id == kEaseCustomCubic) {
    if (params.size() < 8) return t;
    float u = 1 - t;
    return params[1] * u * u * u + 3 * params[3] * t * u * u + 3 * params[5] * t * t * u +
           params[7] * t * t * t;
  }
  if (id < 1 || id > 30) return sine(2, t);
  int family = (id - 1) / 3, kind = (id - 1) % 3;  // kind: 0 in, 1 out, 2 in-out
  switch (family) {
    case 0:
      return sine(kind, t);
    case 1:
    case 2:
    case 3:
    case 4: {
      int n = family + 1;  // quad 2, cubic 3, quart 4, quint 5
      return kind == 0 ? powIn(t, n) : kind == 1 ? powOut(t, n) : powInOut(t, n);
    }
    case 5:
      return expo(kind, t);
    case 6:
      return circ(kind, t);
    case 7:
      return elastic(kind, t, params.empty() ? 0.3f : params[0]);
    case 8:
      return back(kind, t);
    default:
      if (kind == 0) return 1 - bounce(1 - t);
      if (kind == 1) return bounce(t);
      return t < 0.5f ? (1 - bounce(1 - 2 * t)) / 2 : bounce(2 * t - 1) / 2 + 0.5f;
  }
}

}  // namespace engine
