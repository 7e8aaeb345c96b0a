#include "src/app/utils/decor/StepRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace decor {

namespace {

// Quotients this close to a whole number (relative to their size) count as that number.
// The tables' bounds are single-precision numbers (0.1f is 0.10000000149...), so the
// tolerance is a few steps of single precision, not of double precision.
constexpr double kTolerance = 8 * double(std::numeric_limits<float>::epsilon());
// The random source draws ints; keep a margin so that k x s stays exact enough.
constexpr double kLargestQuotient = double(std::numeric_limits<int>::max() / 2);

}  // namespace

std::optional<double> stepQuotient(double x, double s, StepRounding rounding, bool lowerBound) {
  // Runs before the division, so a zero step never reaches it.
  if (!std::isfinite(x) || !std::isfinite(s) || !(s > 0)) {
    engine::logError("decor: a stepped value needs finite bounds and a step above 0 (got " +
                     std::to_string(x) + " in steps of " + std::to_string(s) + ")");
    return std::nullopt;
  }
  const double q = x / s;
  const double nearest = std::round(q);
  double whole;
  // The tolerance grows with the quotient: about 2.07e-7 at 207, and never below 1e-9. Without
  // this test, Down would turn 206.999... into 206.
  if (std::fabs(q - nearest) <= kTolerance * std::max(1.0, std::fabs(q))) {
    // With Inside, 0.25 to 0.95 in steps of 0.1 gives quotients 2.5 and 9.5, which become 3 and 9,
    // so no result leaves the bounds.
    whole = nearest;
  } else if (rounding == StepRounding::Down || (rounding == StepRounding::Inside && !lowerBound)) {
    whole = std::floor(q);
  } else {
    whole = std::ceil(q);
  }
  // Must come before randomStep() casts to int, since converting a double that does not fit is
  // undefined.
  if (std::fabs(whole) > kLargestQuotient) {
    engine::logError("decor: a stepped bound is out of range (" + std::to_string(x) +
                     " in steps of " + std::to_string(s) + ")");
    return std::nullopt;
  }
  return whole;
}

std::optional<double> randomStep(double a, double b, double s, StepRounding rounding) {
  const std::optional<double> lo = stepQuotient(a, s, rounding, true);
  const std::optional<double> hi = stepQuotient(b, s, rounding, false);
  if (!lo || !hi) return std::nullopt;
  // Inside can reverse the bounds when no multiple lies between them: 0.2 to 0.8 in steps of 1
  // gives 1 and 0.
  const int k = engine::globalRandom().range(int(*lo), int(*hi));
  return k * s;
}

float randomStepOr(double a, double b, double s, StepRounding rounding) {
  return float(randomStep(a, b, s, rounding).value_or(a));
}

std::optional<int> randomWhole(double a, double b) {
  const std::optional<double> v = randomStep(a, b, 1);
  if (!v) return std::nullopt;
  return int(*v);
}

}  // namespace decor
