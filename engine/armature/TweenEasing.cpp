/*
 * Maps a keyframe's progress t to eased progress, choosing the formula by the numeric easing id.
 * The special ids are handled first, ids 1 to 30 are then split into ten families of three kinds,
 * and other ids fall back to a sine ease. Power and circular curves are computed here, while the
 * remaining families go through the action easing code.
 */
#include "engine/armature/TweenEasing.h"

#include <cmath>

#include "engine/action/Ease.h"

namespace engine {

namespace {

float powIn(float t, int n) { return std::pow(t, float(n)); }
float powOut(float t, int n) { return 1 - std::pow(1 - t, float(n)); }
float powInOut(float t, int n) {
  float u = 2 * t;
  return u < 1 ? 0.5f * std::pow(u, float(n)) : 1 - 0.5f * std::pow(2 - u, float(n));
}

float circ(int kind, float t) {
  if (kind == 0) return 1 - std::sqrt(1 - t * t);
  if (kind == 1) return std::sqrt(1 - (t - 1) * (t - 1));
  float u = 2 * t;
  if (u < 1) return 0.5f * (1 - std::sqrt(1 - u * u));
  u -= 2;
  return 0.5f * (std::sqrt(1 - u * u) + 1);
}

// The shared curve of a family whose three kinds (in, out, in-out) are consecutive.
float curve(EaseKind in, int kind, float t, float param = 0) {
  // Relies on the enumerators of a family standing in the order in, out, in-out; reordering
  // EaseKind would silently pick another curve.
  return easeValue(EaseKind(int(in) + kind), t, param);
}

}  // namespace

float tweenEase(int id, float t, const std::vector<float>& params) {
  if (id == kEaseLinear || id == kEaseNoTween) return t;
  if (id == kEaseCustomCubic) {
    // Index 7 is read below, so a shorter list falls back to linear.
    if (params.size() < 8) return t;
    float u = 1 - t;
    // A cubic Bezier in one dimension: the odd entries are its four control values. With 0, 0, 1,
    // 1 and t = 0.5 it gives 0.375 + 0.125 = 0.5.
    return params[1] * u * u * u + 3 * params[3] * t * u * u + 3 * params[5] * t * t * u +
           params[7] * t * t * t;
  }
  if (id < 1 || id > 30) return easeValue(EaseKind::SineInOut, t, 0);
  // Id 8, for example, gives family 2 and kind 1, which is cubic out.
  int family = (id - 1) / 3, kind = (id - 1) % 3;  // kind: 0 in, 1 out, 2 in-out
  switch (family) {
    case 0:
      return curve(EaseKind::SineIn, kind, t);
    case 1:
    case 2:
    case 3:
    case 4: {
      int n = family + 1;  // quad 2, cubic 3, quart 4, quint 5
      return kind == 0 ? powIn(t, n) : kind == 1 ? powOut(t, n) : powInOut(t, n);
    }
    case 5:  // the keyframe table's expo-in sits 0.001 lower than the action ease
      return curve(EaseKind::ExponentialIn, kind, t) - (kind == 0 && t > 0 ? 0.001f : 0);
    case 6:
      return circ(kind, t);
    case 7:
      return curve(EaseKind::ElasticIn, kind, t, params.empty() ? 0.3f : params[0]);
    case 8:
      return curve(EaseKind::BackIn, kind, t);
    default:
      return curve(EaseKind::BounceIn, kind, t);
  }
}

}  // namespace engine
