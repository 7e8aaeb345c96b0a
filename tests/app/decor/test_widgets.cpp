// The scene widgets: the windmill's frame rules, hold and release; the cloud's three loop
// modes, their durations and wrap rules; the flower's first half-swing; the hanging star;
// the explosion's bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/action/Actions.h"
#include "src/app/utils/decor/FloatingCloud.h"
#include "src/app/utils/decor/Widget_Boom.h"
#include "src/app/utils/decor/Widget_Flower.h"
#include "src/app/utils/decor/Widget_HangStar.h"
#include "src/app/utils/decor/Widget_Windmill.h"
#include "src/config.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

// Puts each widget on a driver's stage, steps frames or runs to a clock time, and compares the
// widget's own readings with values worked out from its arguments. Frame-based motion, such as the
// windmill's speed, is counted in whole frames and compared exactly. Timed motion is compared
// within a tolerance, because readings fall on frame boundaries. The fixture's helpers place a
// windmill or a node to drift across, and a test places its widget before it reads the start time.
// The expected numbers depend on a frame of 1/60 s.
constexpr double kFrame = 1.0 / 60;
// The gallery's cloud picture: 260 x 120 pixels, 195 x 90 on screen.
constexpr const char* kCloud = "widget/yun_1.png";
// A cloud's position is its centre, so the tests add or subtract half of this width, 97.5, to find
// an edge.
constexpr float kCloudWidth = 195;

class Widgets : public ::testing::Test {
 protected:
  // The windmill cruises at 200 and can be driven to 1000; `increase` is the change of speed in
  // one frame. At (400, 300) it is well clear of the point (1000, 600) that the hold test uses as
  // outside.
  std::shared_ptr<Windmill> placedWindmill(float increase = 4) {
    auto windmill = Windmill::create("1_bg1_4_1_1fengche11.png", 200, 1000, increase);
    windmill->setPosition(400, 300);
    driver.stage()->addChild(windmill);
    return windmill;
  }
  // A node 800 wide on the stage, for the clouds that loop across a node.
  engine::NodePtr field() {
    auto node = engine::Node::create();
    node->setContentSize({800, 640});
    driver.place(node);
    return node;
  }
  // Steps frames until the windmill's speed is `speed`; the frames it took, or -1.
  int framesTo(const Windmill& windmill, float speed, int most = 400) {
    // The speed is read before the step, so a windmill already at `speed` gives 0. The comparison
    // is exact: a speed that steps over the target never matches and the result is -1.
    for (int n = 0; n <= most; ++n) {
      if (windmill.speed() == speed) return n;
      driver.step();
    }
    return -1;
  }
  // The test framework builds a new fixture for each test, so the stage, clock and log start
  // fresh.
  DecorDriver driver{"GalleryWidgets"};
};

}  // namespace

TEST_F(Widgets, AWindmillSpinsUpToItsCruiseSpeedAndHoldsIt) {
  auto windmill = placedWindmill();
  EXPECT_EQ(windmill->state(), Windmill::STATE_RUN);
  EXPECT_EQ(windmill->speed(), 0);
  // From rest at 4 a frame, 200 is reached after 200 / 4 = 50 frames.
  EXPECT_EQ(framesTo(*windmill, 200), 50);
  driver.step(60);
  EXPECT_EQ(windmill->speed(), 200);
  // Each frame the sails turn by the speed times the frame's length.
  const float before = windmill->rotation();
  driver.step();
  EXPECT_NEAR(windmill->rotation() - before, 200 * kFrame, 1e-3);
}

TEST_F(Widgets, HoldingTheWindmillDrivesItToItsHighestSpeedAndAReleaseOutsideBringsItBack) {
  auto windmill = placedWindmill();
  ASSERT_EQ(framesTo(*windmill, 200), 50);
  driver.press(DecorDriver::centreOf(windmill));
  driver.step();
  EXPECT_EQ(windmill->state(), Windmill::STATE_ACCELERATE);
  // Up by 4 a frame: 200 frames from 200 to 1000 in all.
  const float held = windmill->speed();
  EXPECT_GT(held, 200);
  // The cast applies to the difference before the division. With `held` at 204, for example, 796 /
  // 4 gives 199 more frames.
  EXPECT_EQ(framesTo(*windmill, 1000), int(1000 - held) / 4);
  driver.step(30);
  EXPECT_EQ(windmill->speed(), 1000);
  // The pointer moves out before it lifts, so the release happens outside the windmill that took
  // the press.
  driver.move({1000, 600});
  driver.release({1000, 600});
  driver.step();
  EXPECT_EQ(windmill->state(), Windmill::STATE_RUN) << "released far outside";
  const float let = windmill->speed();
  EXPECT_LT(let, 1000);
  // The way down uses the same step of 4: from 996, for example, (996 - 200) / 4 = 199 frames.
  EXPECT_EQ(framesTo(*windmill, 200), int(let - 200) / 4);
  driver.step(10);
  EXPECT_EQ(windmill->speed(), 200);
}

TEST_F(Widgets, ASpeedOffTheStepsOfItsIncreaseSwingsAroundTheCruiseSpeed) {
  auto windmill = placedWindmill(3);
  // At 3 a frame 200 is never hit exactly: 66 steps give 198 and 67 give 201. After 100 frames the
  // climb is over and the speed alternates between those two.
  driver.step(100);
  std::vector<float> speeds;
  for (int i = 0; i < 6; ++i) {
    driver.step();
    speeds.push_back(windmill->speed());
  }
  // With six samples, even indexes must equal the first speed and odd ones the second, which
  // proves a steady two-frame swing.
  for (size_t i = 0; i < speeds.size(); ++i)
    EXPECT_EQ(speeds[i], i % 2 == speeds.size() % 2 ? speeds[0] : speeds[1]);
  EXPECT_EQ(std::fabs(speeds[0] - speeds[1]), 3);
  EXPECT_EQ(std::min(speeds[0], speeds[1]), 198);
}

TEST_F(Widgets, AStoppedWindmillSlowsToRestAndThenDoesNothing) {
  auto windmill = placedWindmill();
  ASSERT_EQ(framesTo(*windmill, 200), 50);
  windmill->setState(Windmill::STATE_STOP);
  ASSERT_TRUE(driver.runUntil([&] { return windmill->state() == Windmill::STATE_REST; }, 2));
  EXPECT_EQ(windmill->speed(), 0);
  const float angle = windmill->rotation();
  driver.step(30);
  EXPECT_EQ(windmill->rotation(), angle);
  // accelerate stops the windmill's actions and starts from the given speed.
  windmill->runAction(engine::MoveBy::create(5, {10, 0}));
  windmill->accelerate(100, 500);
  EXPECT_EQ(windmill->numberOfRunningActions(), 0);
  // From 100 to 500 at 4 a frame takes 100 frames.
  EXPECT_EQ(framesTo(*windmill, 500), 100);
  driver.step(5);
  EXPECT_EQ(windmill->speed(), 500);
  // decelerate sets the speed and the limit only; accelerating stays below a limit it is
  // above, so the speed holds.
  windmill->decelerate(600, 300);
  EXPECT_EQ(windmill->state(), Windmill::STATE_ACCELERATE);
  EXPECT_EQ(windmill->maxSpeed(), 300);
  driver.step(5);
  EXPECT_EQ(windmill->speed(), 600);
}

TEST_F(Widgets, ACloudAcrossANodeLoopsFromBeyondItsRightEdgeToBeyondItsLeftEdge) {
  // The local variable hides the fixture's method of the same name, so the call needs `this->`.
  const engine::NodePtr field = this->field();
  auto cloud = FloatingCloud::create(kCloud);
  cloud->loopMoveInBg(field, 2, 500, 100);
  EXPECT_EQ(cloud->parent(), field.get());
  EXPECT_EQ(cloud->localZOrder(), 2);
  // The path is the node's width plus the cloud's, 995 units, so that both ends lie out of sight.
  // At 100 units a second it takes 9.95 s.
  const float seconds = (800 + kCloudWidth) / 100;
  EXPECT_FLOAT_EQ(cloud->loopSeconds(), seconds);
  EXPECT_FLOAT_EQ(cloud->position().x, 800 + kCloudWidth / 2);
  EXPECT_FLOAT_EQ(cloud->position().y, 500);
  const double start = driver.now();
  driver.runTo(start + seconds / 2);
  // Half of the path from 897.5 is x = 400. A frame moves the cloud about 1.7 units, so the
  // tolerance covers a reading one frame off.
  EXPECT_NEAR(cloud->position().x, 800 + kCloudWidth / 2 - (800 + kCloudWidth) / 2, 3);
  // Two frames before the end the cloud is still about 3.3 units short of -97.5, which the
  // tolerance of 5 allows. Two frames after it, the cloud must have jumped back.
  driver.runTo(start + seconds - 2 * kFrame);
  EXPECT_NEAR(cloud->position().x, -kCloudWidth / 2, 5);
  driver.runTo(start + seconds + 2 * kFrame);
  EXPECT_GT(cloud->position().x, 800) << "back beyond the right edge";
}

TEST_F(Widgets, ACloudAcrossTheScreenWaitsItsDelayAndAlwaysMovesLeft) {
  auto cloud = FloatingCloud::create(kCloud);
  cloud->setPosition(50, 50);
  driver.place(cloud);
  const double start = driver.now();
  cloud->loopMoveAction({900, 400}, -60, 1);
  driver.runTo(start + 1 - 2 * kFrame);
  EXPECT_EQ(cloud->position(), Vec2(50, 50)) << "nothing during the delay";
  driver.runTo(start + 1.5);
  // The speed passed was -60; its size alone sets the duration, and the position below shows the
  // cloud still moving left, to about 870 after half a second.
  EXPECT_FLOAT_EQ(cloud->loopSeconds(), (CONFIG_SCREEN_WIDTH + kCloudWidth) / 60);
  EXPECT_NEAR(cloud->position().x, 900 - 60 * 0.5, 3);
  EXPECT_EQ(cloud->position().y, 400);
  // A second call during the delay of another stops the pending start too.
  cloud->loopMoveAction({700, 300}, 30, 0.5f);
  cloud->loopMoveAction({600, 200}, 30, 1);
  const double again = driver.now();
  driver.runTo(again + 0.8);
  // The earlier loop had a nonzero length, so reading 0 here also shows that a new call clears it
  // until its own start.
  EXPECT_EQ(cloud->loopSeconds(), 0) << "the pending start of 0.5 s was stopped";
  driver.runTo(again + 1.2);
  EXPECT_EQ(cloud->position().y, 200);
}

// At speed zero the loop's length, distance over speed, has no finite value, so each mode has to
// treat it as standing still.
TEST_F(Widgets, ACloudAtSpeedZeroStandsStillInEveryMode) {
  const engine::NodePtr field = this->field();
  auto across = FloatingCloud::create(kCloud);
  across->loopMoveInBg(field, 0, 300, 0);
  auto screen = FloatingCloud::create(kCloud);
  field->addChild(screen);
  screen->loopMoveAction({500, 200}, 0);
  auto perFrame = FloatingCloud::create(kCloud);
  field->addChild(perFrame);
  perFrame->loopMoveFrameEvent({-500, 100}, 0);
  // The positions are taken after placing and before any time passes, so a later difference can
  // come from movement alone.
  const Vec2 a = across->position(), b = screen->position(), c = perFrame->position();
  driver.advance(3);
  EXPECT_EQ(across->position(), a);
  EXPECT_EQ(screen->position(), b);
  EXPECT_EQ(perFrame->position(), c) << "off the screen, but it never wraps";
  EXPECT_EQ(b, Vec2(500, 200));
}

TEST_F(Widgets, ACloudMovedEveryFrameWrapsOnlyWhenWhollyOffTheScreen) {
  const float screen = CONFIG_SCREEN_WIDTH;
  struct Case {
    float speed;
    float startX;
    float wrappedRight;  // where its right edge lands at the wrap
  };
  // Moving left, a centre at 120 has its right edge at 217.5 and needs 109 frames of 2 units to
  // pass 0; it then lands just beyond the right side. Moving right, the edge starts at screen +
  // 177.5 and passes screen + 195 after 9 frames; it then lands at 0, just beyond the left side.
  for (const Case& c : {Case{-120, 120, screen + kCloudWidth}, Case{120, screen + 80, 0}}) {
    SCOPED_TRACE(c.speed);
    auto cloud = FloatingCloud::create(kCloud);
    driver.place(cloud);
    cloud->loopMoveFrameEvent({c.startX, 300}, c.speed);
    auto right = [&] { return cloud->position().x + kCloudWidth / 2; };
    float last = cloud->position().x;
    bool wrapped = false;
    // The limit of 600 frames ends the loop if no wrap comes, and the check after it then fails.
    for (int frame = 0; frame < 600 && !wrapped; ++frame) {
      const float before = right();
      driver.step();
      const float moved = cloud->position().x - last;
      last = cloud->position().x;
      // A frame that moved the cloud by exactly its speed is ordinary; any other change is taken
      // as the wrap.
      if (std::fabs(moved - c.speed * kFrame) < 1e-3) continue;
      wrapped = true;
      if (c.speed < 0)
        EXPECT_LT(before, 0);
      else
        EXPECT_GT(before, screen + kCloudWidth);
      // An extra step of 2 units on this frame would exceed the tolerance.
      EXPECT_NEAR(right(), c.wrappedRight, 1e-3) << "no other move on the frame of the wrap";
    }
    EXPECT_TRUE(wrapped);
    cloud->removeFromParent();
  }
}

// The first turn goes from 0 to 20 degrees in one second, and the next from 20 to -20 in the same
// time. The first therefore covers half the arc at half the average rate, and the flower is
// upright again at 1.5 s.
TEST_F(Widgets, AFlowerCoversHalfItsArcInItsFirstTurn) {
  auto flower = Flower::create("widget/hua_1.png", 1, 20);
  EXPECT_EQ(flower->anchorPoint(), Vec2(0.5f, 0));
  driver.place(flower);
  // Times are counted from one frame before the clock reading taken after placing.
  const double start = driver.now() - kFrame;
  driver.runTo(start + 0.5);
  EXPECT_NEAR(flower->rotation(), 10, 1);
  driver.runTo(start + 1);
  EXPECT_NEAR(flower->rotation(), 20, 1);
  driver.runTo(start + 1.5);
  EXPECT_NEAR(flower->rotation(), 0, 1);
  driver.runTo(start + 2);
  EXPECT_NEAR(flower->rotation(), -20, 1);
  // Without a time or an angle it stands still.
  auto still = Flower::create("widget/hua_1.png", std::nullopt, 20);
  driver.place(still);
  EXPECT_EQ(still->numberOfRunningActions(), 0);
}

TEST_F(Widgets, AHangingStarSwingsFromTheTopOfItsRope) {
  auto star = HangStar::create(1, {1, 15, 2});
  ASSERT_TRUE(star);
  // The anchor at the top middle makes the rope's top the pivot, while the star hangs at the
  // bottom middle of the node.
  EXPECT_EQ(star->anchorPoint(), Vec2(0.5f, 1));
  ASSERT_TRUE(star->star());
  EXPECT_EQ(star->star()->position(), Vec2(star->contentSize().width / 2, 0));
  driver.place(star);
  const double start = driver.now() - kFrame;
  driver.runTo(start + 1);
  EXPECT_NEAR(star->rotation(), 15, 0.5);
  driver.runTo(start + 2);
  EXPECT_NEAR(star->rotation(), -15, 0.5);
  // Row 1 loaded above; the numbers on either side of it must give null and a log line naming the
  // row.
  for (int loadID : {0, 2}) {
    driver.clearLog();
    EXPECT_FALSE(HangStar::create(loadID, {1, 15, 2}));
    EXPECT_TRUE(driver.logContains("HangStar: no row " + std::to_string(loadID)));
  }
}

TEST_F(Widgets, AnExplosionBurstsThreeTimesAtNewPointsOfItsRectangle) {
  auto host = engine::Node::create();
  host->setContentSize({400, 300});
  driver.place(host);
  auto boom = Boom::create();
  ASSERT_TRUE(boom->hasArmature());
  const double start = driver.now();
  boom->randomBoom(host, {std::nullopt, 3, 3});
  EXPECT_EQ(boom->parent(), host.get());
  EXPECT_EQ(boom->localZOrder(), 3);
  std::vector<double> bursts;
  std::vector<Vec2> points;
  // A burst is recognised by a change of position, so the starting point has to be known before
  // the first step.
  Vec2 last = boom->position();
  // The third burst is due at 0.4 s; watching until 1.5 s would also catch a fourth.
  while (driver.now() < start + 1.5) {
    driver.step();
    if (boom->position() == last) continue;
    last = boom->position();
    bursts.push_back(driver.now() - start);
    points.push_back(last);
    EXPECT_EQ(boom->getCurrentMovementID(), Boom::kArmature);
    EXPECT_TRUE(engine::Rect(0, 0, 400, 300).containsPoint(last));
  }
  // The assertion stops the test here on a wrong count, so the loop below cannot read past the
  // end.
  ASSERT_EQ(bursts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(bursts[i], 0.2 * double(i), 2 * kFrame);
}
