// Easing curves of armature keyframes, selected by the easing id written in the file.
#pragma once

#include <vector>

namespace engine {

// Easing ids with a meaning beyond the curve families.
inline constexpr int kEaseCustomCubic = -1;
inline constexpr int kEaseLinear = 0;
inline constexpr int kEaseNoTween = 10000;

// Applies easing `id` to t in [0, 1]. `params` carries the elastic period ([0]) or the
// custom curve's values ([1], [3], [5], [7]). Unknown ids ease sine in-out.
float tweenEase(int id, float t, const std::vector<float>& params);

}  // namespace engine
