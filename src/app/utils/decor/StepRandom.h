// Random values drawn between two bounds in whole steps: a whole number k drawn uniformly
// between a/s and b/s inclusive, the result k x s. The quotients are taken with a tolerance
// that fits single precision, so that 2.07 / 0.01 (206.999... in floating point) counts as
// 207 and a table's 0.1f / 0.1 (1.0000000149...) as 1.
#pragma once

#include <optional>

namespace decor {

// How the bounds' quotients become whole numbers.
enum class StepRounding {
  // The whole numbers that lie between a/s and b/s (a/s rounded up, b/s rounded down).
  Inside,
  // Both quotients rounded down ("multiplied by 100 and rounded down").
  Down,
  // Both quotients rounded up ("multiplied by 100 and rounded up").
  Up,
};

// The quotient x / s as a whole number by the rule, with the tolerance; none (and an
// error line) for a non-finite value, a step that is not above 0, or a quotient beyond
// the range of whole numbers the random source draws from.
std::optional<double> stepQuotient(double x, double s, StepRounding rounding, bool lowerBound);

// A value between a and b in steps of s, from engine::globalRandom(). Reversed bounds
// (nothing between them) give the lower whole number, times s. None, with an error line,
// when a bound or the step is not finite, or the step is not above 0.
std::optional<double> randomStep(double a, double b, double s,
                                 StepRounding rounding = StepRounding::Inside);

// randomStep, or a itself where randomStep gives none.
float randomStepOr(double a, double b, double s, StepRounding rounding = StepRounding::Inside);

// A whole number from a to b inclusive: randomStep(a, b, 1) as an integer.
std::optional<int> randomWhole(double a, double b);

}  // namespace decor
