// A failed assertion of the game prints its report once, wherever the handler that raised
// it runs, and leaves no mark that could silence a later error.
#include <gtest/gtest.h>

#include "engine/base/ErrorHook.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "tests/support/GameDriver.h"

namespace {

int reportsOf(const testsupport::Driver& driver, const std::string& message) {
  int n = 0;
  for (const std::string& line : driver.logLines()) n += line.find("C++ ERROR: " + message) == 0;
  return n;
}

TEST(AssertReport, AFailedAssertionIsReportedOnceAndSilencesNothingLater) {
  testsupport::GameDriver game;
  game.boot();
  ASSERT_TRUE(game.waitForScene("StartScene"));
  engine::NodePtr pad = engine::Node::create();
  pad->setContentSize({100, 100});
  game.scene()->addChild(pad, 1000);
  // Raised in a game callback (the helper's guard) and in a raw handler (the engine's).
  zq::touchEvent1(pad, [](const engine::TouchEvent&) { gameAssert(false, "first failure"); });
  game.tap(engine::Vec2{50, 50});
  EXPECT_EQ(reportsOf(game, "first failure"), 1);
  pad->setTouchHandler([](const engine::TouchEvent&) -> bool {
    gameAssert(false, "second failure");
    return true;
  });
  game.tap(engine::Vec2{50, 50});
  EXPECT_EQ(reportsOf(game, "second failure"), 1);
  // A later error of another kind with the same text is still reported.
  engine::runGuarded([] { throw std::runtime_error("first failure"); });
  EXPECT_EQ(reportsOf(game, "first failure"), 2);
}

}  // namespace
