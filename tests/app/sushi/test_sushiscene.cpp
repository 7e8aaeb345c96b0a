// The first sushi scene: the entry, the rice and the nori on the mat, the spreading taps,
// the fillings and their slots, the roll and the handle.
#include <gtest/gtest.h>

#include "tests/app/sushi/sushi_support.h"

namespace sushitest {
namespace {

TEST_F(SushiGame, ThreeFillingsAreLaidAndTheRollOpensTheSecondStage) {
  boot();
  steps->toFillings();
  EXPECT_EQ(mat().num.num(), 5);
  for (const char* name : {"shrimp", "egg", "cuke"}) steps->tapFilling(name);
  EXPECT_EQ(mat().foodID, 4);
  steps->roll();
  EXPECT_TRUE(mat().nextFlag);
  steps->openToStage2();
  EXPECT_TRUE(steps->onStage2());
}

}  // namespace
}  // namespace sushitest
