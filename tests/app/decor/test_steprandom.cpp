// Values drawn between two bounds in whole steps: the tolerant quotients, the explicit
// rounding rules, and the bounds that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/config/decor/WidgetConfig.h"
#include "src/app/utils/decor/StepRandom.h"
#include "tests/support/Driver.h"

using decor::StepRounding;

TEST(StepRandom, DrawsEveryStepBetweenTheBoundsAndNothingElse) {
  testsupport::Driver driver;
  struct Case {
    double a, b, s;
    StepRounding rule;
    // The value drawn is k times s, so 98 to 207 with a step of 0.01 stands for 0.98 to 2.07.
    long long lo, hi;  // the whole numbers k that may be drawn
  };
  // Inside rounds the lower bound up and the upper one down: 0.5 to 2.5 leaves 1 and 2. Down and
  // Up round both bounds the same way, so a value may pass a bound: 0.505 to 0.515 is 50.5 to 51.5
  // steps, giving 50 to 51 or 51 to 52.
  const Case cases[] = {
      {0.98, 2.07, 0.01, StepRounding::Inside, 98, 207},  // 2.07 / 0.01 is 206.99...
      {1, 3, 1, StepRounding::Inside, 1, 3},
      {30, 80, 1, StepRounding::Inside, 30, 80},
      {0.5, 2.5, 1, StepRounding::Inside, 1, 2},
      {-2.5, 2.5, 1, StepRounding::Inside, -2, 2},
      {0.505, 0.515, 0.01, StepRounding::Down, 50, 51},
      {0.505, 0.515, 0.01, StepRounding::Up, 51, 52},
      {3, 3, 0.5, StepRounding::Inside, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " by " << c.s);
    std::set<long long> seen;
    // The widest case has 110 values. If all are equally likely, 4000 draws practically never miss
    // one.
    for (int i = 0; i < 4000; ++i) {
      const std::optional<double> v = decor::randomStep(c.a, c.b, c.s, c.rule);
      ASSERT_TRUE(v);
      const double k = *v / c.s;
      // The division can land a hair beside a whole number, so k is compared with a tolerance and
      // then rounded before it is stored.
      ASSERT_NEAR(k, std::round(k), 1e-6) << "a whole number of steps";
      seen.insert(std::llround(k));
    }
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
    // With both ends right, the size proves there is no gap: 207 - 98 + 1 = 110.
    EXPECT_EQ(seen.size(), size_t(c.hi - c.lo + 1)) << "every step can be drawn";
  }
}

TEST(StepRandom, ReversedBoundsGiveTheLowerStep) {
  testsupport::Driver driver;
  // The lower step is the one of the first argument, even when that is the larger number: (5, 2)
  // gives 5 every time.
  for (int i = 0; i < 50; ++i) EXPECT_DOUBLE_EQ(*decor::randomStep(5, 2, 1), 5);
  EXPECT_EQ(*decor::randomWhole(7, 7), 7);
}

TEST(StepRandom, NonFiniteOrHugeBoundsAndStepsNotAboveZeroAreRefused) {
  testsupport::Driver driver;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b, s;
  };
  // The last two have finite bounds and a positive step, but their quotients, 1e300 and about
  // 1e301, are far beyond any 64-bit step count.
  for (const Case& c :
       {Case{0, inf, 1}, Case{-inf, 1, 1}, Case{nan, 1, 1}, Case{0, 1, 0}, Case{0, 1, -0.5},
        Case{0, 1, nan}, Case{0, 1e300, 1}, Case{0, 10, 1e-300}}) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " by " << c.s);
    // Makes sure the line found below was logged by this case.
    driver.clearLog();
    EXPECT_FALSE(decor::randomStep(c.a, c.b, c.s));
    EXPECT_TRUE(driver.logContains("decor: a stepped"));
  }
}

TEST(StepRandom, EveryValueOfTheTablesSinglePrecisionRangesComesUp) {
  testsupport::Driver driver;
  using WidgetConfig::Range;
  const auto& ribbons = WidgetConfig::getWidget_RibbonConfig();
  const auto& leaves = WidgetConfig::getWidget_LeafConfig();
  struct Case {
    const char* what;
    Range range;
    double step;
    std::vector<double> values;  // every value that may come up, lowest first
  };
  const std::vector<Case> cases = {
      {"confetti spin", ribbons[0].rotateTime, 0.1, {0.1, 0.2, 0.3}},
      {"star spin", ribbons[1].rotateTime, 0.1, {0.3, 0.4, 0.5}},
      {"piece fade", {0.1f, 0.5f}, 0.1, {0.1, 0.2, 0.3, 0.4, 0.5}},
      {"row-1 leaf scale", leaves[0].scale, 0.1, {0.2, 0.3, 0.4, 0.5}},
      {"row-2 leaf scale", leaves[1].scale, 0.1, {0.7, 0.8, 0.9, 1.0}},
      {"leaf swing time", leaves[0].swing_param.durations, 0.1, {1.1, 1.2, 1.3, 1.4, 1.5}},
      {"firefly hold", {1.0f, 1.03f}, 0.01, {1.0, 1.01, 1.02, 1.03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<long long> seen;
    for (int i = 0; i < 4000; ++i)
      seen.insert(std::llround(decor::randomStepOr(c.range.min, c.range.max, c.step) / c.step));
    // Sets of step numbers are compared, because 3 * 0.1 and 0.3 differ as doubles. A missing
    // value and an extra one both fail.
    std::set<long long> expected;
    for (double v : c.values) expected.insert(std::llround(v / c.step));
    EXPECT_EQ(seen, expected);
  }
}
