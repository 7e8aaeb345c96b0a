// Falling leaves and fireflies: a leaf's draws, its straight fall and its endless swing and
// flips; a firefly's blinking, its life of 5 to 7 s, its wandering inside its area; the
// spawner's first release at once and the next ones on its interval.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "src/app/config/decor/WidgetConfig.h"
#include "src/app/utils/decor/Widget_Firefly.h"
#include "src/app/utils/decor/Widget_Leaf.h"
#include "tests/support/DecorDriver.h"

using engine::Rect;
using engine::Vec2;
using testsupport::DecorDriver;

namespace {

// Runs leaves and fireflies through simulated frames and compares what their nodes show with the
// ranges they were drawn from. A node comes straight from create, or from a manager that picks a
// table row by number; it is placed in the driver's scene, the clock is run to a chosen moment,
// and position, scale, opacity or parent is read. Most values are random draws, so the checks use
// bounds with a few frames of tolerance. Expected moments count from a start time read right after
// placing.
constexpr double kFrame = 1.0 / 60;

// Whether v is a whole number of tenths.
bool inTenths(double v) { return std::fabs(v * 10 - std::round(v * 10)) < 1e-3; }

// GoogleTest builds a new fixture, and so a new driver, for each test; the spawner test relies on
// this when it compares the clock with a plain 20.
class LeavesAndFireflies : public ::testing::Test {
 protected:
  DecorDriver driver{"GalleryWidgets"};
};

}  // namespace

TEST_F(LeavesAndFireflies, ALeafWithoutARowOrAFallDoesNothing) {
  const WidgetConfig::LeafRow& row = WidgetConfig::getWidget_LeafConfig().front();
  const LeafFall fall{{1, 2}, {0, 0, 100, 100}, {0, 0}, {0, 0}, {}};
  // Each pass leaves out exactly one argument: false gives a null row with a valid fall, true
  // gives a valid row with no fall.
  for (bool withRow : {false, true}) {
    auto leaf = Leaf::create("widget/o_yezi.png");
    leaf->startAction(withRow ? &row : nullptr, withRow ? std::nullopt : std::optional(fall));
    EXPECT_FALSE(leaf->started());
    EXPECT_EQ(leaf->numberOfRunningActions(), 0);
    EXPECT_EQ(leaf->scale(), 1);
    EXPECT_EQ(leaf->position(), Vec2(0, 0));
  }
}

TEST_F(LeavesAndFireflies, ALeafFallsInAStraightLineToItsDrawnEndAndSwingsOn) {
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    const WidgetConfig::LeafRow& row = WidgetConfig::getWidget_LeafConfig()[size_t(index - 1)];
    std::shared_ptr<Leaf> landed;
    // The fall lasts 2 to 3 s, starts at x 100 to 400 and y 400 to 450, drifts sideways by -80 to
    // 80 and ends at height 40 to 60.
    LeafFall fall{{2, 3}, {100, 400, 300, 50}, {-80, 80}, {40, 60}, {}};
    fall.complete = [&landed](const std::shared_ptr<Leaf>& leaf) { landed = leaf; };
    auto leaf = Leaf::getManager().genLeaf({index}, fall);
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->started());
    const float k = leaf->scale();
    EXPECT_GE(k, row.scale.min - 1e-4);
    EXPECT_LE(k, row.scale.max + 1e-4);
    EXPECT_TRUE(inTenths(k));
    EXPECT_FLOAT_EQ(leaf->anchorPoint().x, 0.5f) << "so the horizontal offset is 0";
    EXPECT_GE(leaf->anchorPoint().y, row.anchor_y.min - 1e-4);
    EXPECT_LE(leaf->anchorPoint().y, row.anchor_y.max + 1e-4);
    EXPECT_GE(leaf->rotation(), row.rotate.min - 1e-3);
    EXPECT_LE(leaf->rotation(), row.rotate.max + 1e-3);
    // The drawn heights hold for the leaf's centre, while position is that of its anchor. With a
    // height of 40, an anchor y of 0.8 and a scale of 0.5 the anchor sits 40 * 0.3 * 0.5 = 6 above
    // the centre, so oy is taken off before comparing.
    const float oy = leaf->contentSize().height * (leaf->anchorPoint().y - 0.5f) * k;
    const Vec2 start = leaf->position();
    EXPECT_GE(start.x, 100 - 1e-3);
    EXPECT_LE(start.x, 400 + 1e-3);
    EXPECT_GE(start.y - oy, 400 - 1e-3);
    EXPECT_LE(start.y - oy, 450 + 1e-3);
    driver.place(leaf);
    const double begin = driver.now();
    // The longest fall is 3 s, so 3.2 s leaves a small margin before the wait counts as failed.
    ASSERT_TRUE(driver.runUntil([&] { return landed != nullptr; }, 3.2));
    EXPECT_EQ(landed, leaf);
    EXPECT_GE(driver.now() - begin, 2 - 2 * kFrame);
    const Vec2 end = leaf->position();
    const double drift = end.x - start.x;
    EXPECT_GE(drift, -80 - 1e-3);
    EXPECT_LE(drift, 80 + 1e-3);
    EXPECT_TRUE(inTenths(drift));
    EXPECT_GE(end.y - oy, 40 - 1e-3);
    EXPECT_LE(end.y - oy, 60 + 1e-3);
    // It stays where it landed, swinging and flipping on.
    const float angle = leaf->rotation();
    const float zenith = leaf->orbitZenith();
    driver.advance(0.5f);
    EXPECT_EQ(leaf->position(), end);
    EXPECT_NE(leaf->rotation(), angle);
    EXPECT_NE(leaf->orbitZenith(), zenith);
    // A restart stops the running motions and starts fresh ones.
    const int running = leaf->numberOfRunningActions();
    // At landing the fall has ended and left the two endless motions, hence one more action after
    // the restart. The new start is drawn at least 340 above the landing band, so the position
    // must differ from end.
    leaf->reStartAction();
    EXPECT_EQ(leaf->numberOfRunningActions(), running + 1) << "swing, flip and a new fall";
    EXPECT_NE(leaf->position(), end);
    leaf->removeFromParent();
  }
}

TEST_F(LeavesAndFireflies, AManagerAskedForARowTheTableLacksMakesNothing) {
  const LeafFall fall{{1, 2}, {0, 0, 100, 100}, {0, 0}, {0, 0}, {}};
  EXPECT_FALSE(Leaf::getManager().genLeaf({3}, fall));
  EXPECT_TRUE(driver.logContains("LeafMgr: no row 3"));
  EXPECT_FALSE(Leaf::getManager().genLeaf({}, fall));
  // Unlike genLeaf, genFireflys still returns a node for an unknown row; it just has no children.
  auto spawner = Firefly::getManager().genFireflys({0, 0, 100, 100}, {4}, 1);
  EXPECT_TRUE(spawner->children().empty());
  EXPECT_TRUE(driver.logContains("FireflyMgr: no row 4"));
}

TEST_F(LeavesAndFireflies, AFireflyBlinksEveryTwoPointEightSeconds) {
  auto firefly = Firefly::create("yinghuocong_1.png");
  EXPECT_EQ(firefly->opacity(), 100);
  firefly->setMoveRect({0, 0, 1136, 640});
  driver.place(firefly);
  const double start = driver.now() - kFrame;
  // The period is 0.9 s of rising from 100 to 255, 1 s of holding and 0.9 s of falling, 2.8 s
  // together. The check at 1.8 s lies just before the hold ends at 1.9 s.
  driver.runTo(start + 0.9 + 2 * kFrame);
  EXPECT_GE(firefly->opacity(), 250);
  driver.runTo(start + 1.8);
  EXPECT_EQ(firefly->opacity(), 255) << "held for 1 s";
  // Back down at 100 at the end of the period, then up again.
  int lowest = 255;
  double lowestAt = 0;
  // Running on to 3.1 s passes the turning point, so the last check can see the opacity rising
  // again.
  while (driver.now() < start + 3.1) {
    driver.step();
    if (firefly->opacity() < lowest) {
      lowest = firefly->opacity();
      lowestAt = driver.now() - start;
    }
  }
  EXPECT_LE(lowest, 102);
  EXPECT_NEAR(lowestAt, 2.8, 4 * kFrame);
  EXPECT_GT(firefly->opacity(), lowest);
}

TEST_F(LeavesAndFireflies,
       TheSpawnerReleasesAtOnceThenOnItsIntervalAndEachFireflyLivesFiveToSevenSeconds) {
  const Rect area{10, 20, 180.5f, 90.7f};
  auto spawner = Firefly::getManager().genFireflys(area, {1, 2, 3}, 0.5f);
  ASSERT_EQ(spawner->children().size(), 1u) << "the first at once";
  driver.place(spawner);
  // The pointer is weak so that the bookkeeping does not keep a removed firefly alive; gone stays
  // -1 until its end is seen.
  struct Life {
    std::weak_ptr<engine::Node> node;
    double born = 0, gone = -1;
  };
  std::vector<Life> lives;
  auto track = [&] {
    for (const auto& child : spawner->children()) {
      bool known = false;
      // An expired entry locks to null and matches no child, so a new firefly at a reused address
      // still counts as new.
      for (const Life& l : lives) known = known || l.node.lock() == child;
      if (!known) lives.push_back({child, driver.now()});
    }
  };
  track();
  EXPECT_EQ(lives.size(), 1u);
  auto first = std::dynamic_pointer_cast<Firefly>(spawner->children().front());
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->scale(), 0.25f) << "the row's scale at its release";
  int flights = 0, moves = 0;
  while (driver.now() < 20) {
    driver.step();
    track();
    for (Life& l : lives) {
      auto node = l.node.lock();
      // The variable first keeps one firefly alive after its removal, so an expired pointer alone
      // would miss that end; the missing parent shows it.
      if (!node || !node->parent()) {
        if (l.gone < 0) l.gone = driver.now();
        continue;
      }
      auto firefly = std::dynamic_pointer_cast<Firefly>(node);
      ASSERT_TRUE(firefly);
      EXPECT_TRUE(area.containsPoint(firefly->position()))
          << firefly->position().x << ", " << firefly->position().y;
      // These add one per living firefly per frame, so they weigh activities by the time spent in
      // them, not by how often they were chosen.
      flights += firefly->activity() == Firefly::ACT_FLY;
      moves += firefly->activity() == Firefly::ACT_SLOW_MOVE;
    }
  }
  EXPECT_GT(moves, flights) << "most wandering steps are slow moves";
  // One release every 0.5 s after the first.
  EXPECT_NEAR(double(lives.size()), 1 + 20 / 0.5, 2);
  int ended = 0;
  for (const Life& l : lives) {
    // Fireflies still alive when the loop stops have no end time to judge.
    if (l.gone < 0) continue;
    ++ended;
    EXPECT_GE(l.gone - l.born, 5 - 2 * kFrame);
    EXPECT_LE(l.gone - l.born, 7 + 2 * kFrame);
  }
  // Those released by 13 s have ended by 20 s even with a 7-s life, about 27 of them.
  EXPECT_GT(ended, 20);
  EXPECT_LT(spawner->children().size(), 16u) << "about 6 / 0.5 alive at a time";
}

TEST_F(LeavesAndFireflies, AFireflyStaysInsideAnAreaWhoseEdgesAreOffTheStepsOfItsTargets) {
  // From 10.005 to 10.015: the only target on the 0.01 grid inside is 10.01; bounds rounded
  // outward would also give 10.02, beyond the edge.
  const Rect area{10.005f, 20.005f, 0.01f, 0.01f};
  auto firefly = Firefly::create("yinghuocong_2.png");
  firefly->setMoveRect(area);
  firefly->setPosition(10.01f, 20.01f);
  driver.place(firefly);
  firefly->thinkMove();
  // Each move is shorter than a frame's flight, so the firefly goes on to a new target
  // almost every frame.
  for (int frame = 0; frame < 180; ++frame) {
    // Checking after every frame matters, as a brief step over the edge would be gone by the end.
    driver.step();
    ASSERT_TRUE(area.containsPoint(firefly->position()))
        << "frame " << frame << ": " << firefly->position().x << ", " << firefly->position().y;
  }
}

TEST_F(LeavesAndFireflies, AFireflyGrowsHoldsAndShrinksAway) {
  // An interval of 100 s keeps a second release out of this test.
  auto spawner = Firefly::getManager().genFireflys({0, 0, 300, 300}, {3}, 100);
  auto firefly = std::dynamic_pointer_cast<Firefly>(spawner->children().front());
  ASSERT_TRUE(firefly);
  driver.place(spawner);
  const double start = driver.now() - kFrame;
  driver.runTo(start + 1);
  // Growth runs evenly from 0.25 to 0.9 over 2 s, so halfway it is 0.575.
  EXPECT_NEAR(firefly->scale(), 0.25f + (0.9f - 0.25f) / 2, 0.02);
  driver.runTo(start + 2 + 2 * kFrame);
  EXPECT_NEAR(firefly->scale(), 0.9f, 1e-3);
  driver.runTo(start + firefly->lifeSeconds() - 1);
  // The last 2 s shrink it from 0.9 to 0.15; one second before the end it is at 0.525.
  EXPECT_NEAR(firefly->scale(), (0.9f + 0.15f) / 2, 0.03);
  driver.runTo(start + firefly->lifeSeconds() + 3 * kFrame);
  EXPECT_EQ(firefly->parent(), nullptr);
}
