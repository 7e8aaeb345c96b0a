// The pot physics and the ladle: the slow manual rate, the real-time stir and its watchdog,
// the lock, the stop at serving, and dumplings that stay in the pot.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "src/app/dumpling/Rocker.h"
#include "src/app/scenes/DumplingScene3.h"
#include "tests/app/dumpling/DumplingTest.h"
#include "tests/support/DumplingPlay.h"

namespace {

using testsupport::GameDriver;
namespace play = testsupport::dumpling;

class Pot : public ::testing::Test {
 protected:
  void SetUp() override {
    game.boot();
    boil = game.waitForSceneOf<DumplingScene3>(15);
    ASSERT_TRUE(boil);
  }
  // The ladle, as the fifth drop makes it.
  dumpling::Rocker& openLadle() {
    boil->okDumpling();
    game.step();
    return *boil->rockerNode;
  }
  engine::Vec2 pivot() const { return play::centre() + engine::Vec2{22, 30}; }
  // A point on the ladle's circle, radius 70, at `degrees` anticlockwise from +x.
  engine::Vec2 onCircle(float degrees) const {
    const float a = degrees * 3.14159265f / 180;
    return pivot() + engine::Vec2{70 * std::cos(a), 70 * std::sin(a)};
  }
  engine::PhysicsWorld& world() { return boil->world(); }

  GameDriver game{dumplingtest::stage("DumplingScene3")};
  std::shared_ptr<DumplingScene3> boil;
};

TEST_F(Pot, WithoutAStirTheWorldAdvancesThreeSlowStepsAFrame) {
  EXPECT_FALSE(world().isAutoStep());
  const double start = world().simulatedTime();
  game.step(60);
  EXPECT_NEAR(world().simulatedTime() - start, 60 * 3.0 / 230, 1e-4);
  game.stepFrame(0.1f);
  EXPECT_NEAR(world().simulatedTime() - start, 61 * 3.0 / 230, 1e-4) << "whatever the frame";
}

TEST_F(Pot, AStirStepsInRealTimeAndTheWatchdogFallsBack) {
  dumpling::Rocker& ladle = openLadle();
  game.press(onCircle(90));
  EXPECT_FALSE(boil->arrowNode->isVisible()) << "the arrows go at the touch-down";
  EXPECT_FALSE(world().isAutoStep()) << "a press alone does not stir";
  // A steady clockwise stir keeps the world in real time.
  for (int i = 1; i <= 60; ++i) {
    game.move(onCircle(90 - 3.0f * float(i)));
    ASSERT_TRUE(world().isAutoStep()) << i;
  }
  EXPECT_EQ(ladle.state(), dumpling::Rocker::left) << "the angle falls";
  // The finger rests: off at the second watchdog tick after the last change.
  EXPECT_FALSE(game.stepUntil([&] { return !world().isAutoStep(); }, 0.25f));
  EXPECT_TRUE(game.stepUntil([&] { return !world().isAutoStep(); }, 0.4f));
  // On in the same direction stays off; a change of direction switches it on again.
  game.move(onCircle(90 - 3.0f * 61));
  EXPECT_FALSE(world().isAutoStep());
  game.move(onCircle(90 - 3.0f * 59));
  EXPECT_TRUE(world().isAutoStep());
  EXPECT_EQ(ladle.state(), dumpling::Rocker::right);
  // The lift: off within 0.6 s.
  game.release(onCircle(90 - 3.0f * 59));
  EXPECT_EQ(ladle.state(), dumpling::Rocker::beganing);
  EXPECT_TRUE(game.stepUntil([&] { return !world().isAutoStep(); }, 0.6f));
  // The next touch on the ladle (where it now points) and move switch it on again.
  game.press(onCircle(90 - 3.0f * 59));
  game.move(onCircle(90 - 3.0f * 50));
  EXPECT_TRUE(world().isAutoStep());
  game.release(onCircle(90 - 3.0f * 50));
}

TEST_F(Pot, TheLadlePointsAtTheFingerAndItsPaddleBodyFollowsThePicture) {
  dumpling::Rocker& ladle = openLadle();
  ASSERT_TRUE(ladle.paddleBody());
  game.arc(pivot(), 70, 90, 0, 12);
  EXPECT_NEAR(ladle.getRockerBtn()->rotation(), 90, 0.01) << "the upward axis points right";
  game.advance(0.1f);
  const engine::NodePtr& paddle = ladle.paddle();
  const engine::Vec2 centre = paddle->convertToWorldSpace(
      {paddle->contentSize().width / 2, paddle->contentSize().height / 2});
  EXPECT_NEAR(ladle.paddleBody()->worldPosition().x, centre.x, 0.5);
  EXPECT_NEAR(ladle.paddleBody()->worldPosition().y, centre.y, 0.5);
  EXPECT_EQ(ladle.getAngle().first, false) << "no finger: no angle";
}

// The ladle takes its touch without swallowing it: the stove switch lying under the ladle
// still gets the tap.
TEST_F(Pot, ATapOnTheLadleAlsoReachesTheSwitchUnderIt) {
  openLadle();
  const engine::Vec2 under = pivot() + engine::Vec2{0, 100};
  boil->potkg->setPosition(under);
  boil->potkg->setVisible(true);
  game.tap(under);
  EXPECT_FALSE(boil->arrowNode->isVisible()) << "the ladle took the touch";
  EXPECT_EQ(boil->potkgNum, 1) << "and the switch under it too";
}

TEST_F(Pot, ALockedLadleTakesNoTouch) {
  dumpling::Rocker& ladle = openLadle();
  ladle.getRockerBtn()->setTag(dumpling::Rocker::kLockedTag);
  game.arc(pivot(), 70, 90, -90, 12);
  EXPECT_FALSE(world().isAutoStep());
  EXPECT_FLOAT_EQ(ladle.getRockerBtn()->rotation(), 0);
  EXPECT_TRUE(boil->arrowNode->isVisible());
}

TEST_F(Pot, ATenMinuteStirKeepsEveryDumplingInThePot) {
  openLadle();
  const engine::Vec2 c = play::centre();
  // The inside of the walls, widened by their border.
  const engine::Rect pot{{c.x - 80, c.y - 68}, {210, 200}};
  game.press(onCircle(90));
  float angle = 90;
  int realTimeFrames = 0;
  for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
    // Round and round, changing direction every few turns; every tenth frame is slow.
    angle += (frame / 600) % 2 == 0 ? -9.0f : 9.0f;
    game.director().touchMoved(onCircle(angle));
    game.stepFrame(frame % 10 == 0 ? 0.1f : GameDriver::kFrame);
    if (world().isAutoStep()) ++realTimeFrames;
  }
  game.release(onCircle(angle));
  EXPECT_GT(realTimeFrames, 10 * 60 * 60 - 60) << "the stir stepped the world in real time";
  for (int i = 1; i <= 5; ++i) {
    const engine::Vec2 at = boil->dumplingPhysics[size_t(i)]->worldPosition();
    EXPECT_TRUE(pot.containsPoint(at)) << i << ": " << at.x << ", " << at.y;
  }
}

TEST_F(Pot, AfterServingTheWorldStops) {
  dumpling::Rocker& ladle = openLadle();
  boil->moveJzWanMove2();
  ladle.getRockerBtn()->setTag(dumpling::Rocker::kLockedTag);
  const double at = world().simulatedTime();
  game.arc(pivot(), 70, 90, -90, 12);
  game.advance(1);
  EXPECT_FALSE(world().isAutoStep());
  EXPECT_EQ(world().simulatedTime(), at);
}

}  // namespace
