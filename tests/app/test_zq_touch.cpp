// Touch helpers with scripted touches through the director, and the two hit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "tests/support/Driver.h"

namespace {

using engine::Vec2;

// A plain node of 100 x 100 with its bottom-left corner at `corner` in the scene.
engine::NodePtr box(const engine::NodePtr& parent, Vec2 corner, float w = 100, float h = 100) {
  engine::NodePtr n = engine::Node::create();
  n->setContentSize({w, h});
  // With the anchor at zero the position is the bottom-left corner, so a default box at (100, 100)
  // covers 100..200 on both axes. The touch points in the tests below are worked out from this.
  n->setAnchorPoint({0, 0});
  n->setPosition(corner);
  parent->addChild(n);
  return n;
}

// gtest builds a new fixture object for each test, so each one starts with its own driver and an
// empty scene of its own that is already running when nodes are added.
class ZqTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = zq::newScene("TouchTest");
    driver.run(scene);
  }
  // A touch pressed at `from`, moved to `to` and released there.
  void touch(Vec2 from, Vec2 to) {
    // The move comes before the release even when both use the same point, so a handler sees a
    // separate move, and at the release the previous position is already `to`.
    driver.press(from);
    driver.move(to);
    driver.release(to);
  }

  // Declared before the scene, so the fixture's reference to the scene is dropped first and the
  // driver is destroyed after it.
  testsupport::Driver driver;
  std::shared_ptr<GameScene> scene;
};

TEST_F(ZqTouch, TapActsOnReleaseInsideTheNodesCascadedBox) {
  struct Case {
    const char* what;
    Vec2 from, to;
    std::vector<std::string> phases;  // the phases the callback received
  };
  // The node covers 100..200 on both axes and its child x 190..390, y 100..120, so the box around
  // both is x 100..390, y 100..200. A release at (260, 150) lies in that joint box but outside the
  // node's own and is reported as "cancelled"; (400, 400) lies outside both and gives no call. The
  // far edge still counts as inside, as (200, 200) shows.
  const Case cases[] = {
      {"begins and ends on the node", {150, 150}, {160, 170}, {"ended"}},
      {"ends exactly on the node's edge", {150, 150}, {200, 200}, {"ended"}},
      {"ends outside the node", {150, 150}, {400, 400}, {}},
      {"begins outside the node", {400, 400}, {150, 150}, {}},
      {"ends on the child that sticks out", {150, 150}, {260, 150}, {"cancelled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the node of the case before, whose callback refers to a `phases` vector that no
    // longer exists and which would otherwise still lie at the same place.
    scene->removeAllChildren();
    engine::NodePtr node = box(scene, {100, 100});
    box(node, {90, 0}, 200, 20);  // a visible child reaching out to x = 390
    std::vector<std::string> phases;
    zq::touchEvent1(node, [&](const engine::TouchEvent& e) { phases.push_back(e.name); });
    touch(c.from, c.to);
    EXPECT_EQ(phases, c.phases);
  }
}

TEST_F(ZqTouch, TapCallbackGetsTheTouchRecord) {
  engine::NodePtr node = box(scene, {100, 100});
  std::vector<engine::TouchEvent> events;
  zq::touchEvent1(node, [&](const engine::TouchEvent& e) { events.push_back(e); });
  touch({110, 120}, {150, 160});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].x, 150);
  EXPECT_EQ(events[0].y, 160);
  EXPECT_EQ(events[0].startX, 110);
  EXPECT_EQ(events[0].startY, 120);
  // The previous position equals the release point and not the start, because the touch had
  // already moved to (150, 160) before it was lifted there.
  EXPECT_EQ(events[0].prevX, 150);
  EXPECT_EQ(events[0].prevY, 160);
}

TEST_F(ZqTouch, EveryCompletedTapCallsAgain) {
  engine::NodePtr node = box(scene, {100, 100});
  int calls = 0;
  zq::touchEvent1(node, [&](const engine::TouchEvent&) { ++calls; });
  // The binding is not used up by a tap: three taps on one binding must give three calls.
  for (int i = 0; i < 3; ++i) driver.tap({150, 150});
  EXPECT_EQ(calls, 3);
}

// Both boxes cover the same area, so the two counters tell which node took each tap: the one added
// later lies in front, and the one behind is reached only while the front is hidden.
TEST_F(ZqTouch, HiddenNodeTakesNoTouchButTransparentOneDoes) {
  engine::NodePtr behind = box(scene, {100, 100});
  engine::NodePtr front = box(scene, {100, 100});
  int behindCalls = 0, frontCalls = 0;
  zq::touchEvent1(behind, [&](const engine::TouchEvent&) { ++behindCalls; });
  zq::touchEvent1(front, [&](const engine::TouchEvent&) { ++frontCalls; });

  front->setVisible(false);
  driver.tap({150, 150});
  EXPECT_EQ(frontCalls, 0);
  EXPECT_EQ(behindCalls, 1);

  front->setVisible(true);
  front->setOpacity(0);
  driver.tap({150, 150});
  EXPECT_EQ(frontCalls, 1);
  EXPECT_EQ(behindCalls, 1);
  // Dispatch and hit test differ here: a node of opacity 0 still takes the tap above, yet
  // checkInTouch reports a miss for the same point.
  EXPECT_FALSE(zq::checkInTouch(front, 150, 150));
}

// The boxes overlap in 150..200 on both axes. Neither sets a depth, so the order of adding decides
// and the later one is in front. The list of names checks both who reacted and that no tap reached
// two nodes.
TEST_F(ZqTouch, OnlyTheFrontOfTwoOverlappingNodesReacts) {
  engine::NodePtr back = box(scene, {100, 100});
  engine::NodePtr front = box(scene, {150, 150});
  std::vector<std::string> who;
  zq::touchEvent1(back, [&](const engine::TouchEvent&) { who.push_back("back"); });
  zq::touchEvent1(front, [&](const engine::TouchEvent&) { who.push_back("front"); });
  driver.tap({175, 175});  // in both
  driver.tap({110, 110});  // in the back one only
  EXPECT_EQ(who, (std::vector<std::string>{"front", "back"}));
}

TEST_F(ZqTouch, BindingTwiceLeavesOnlyTheSecondCallback) {
  engine::NodePtr node = box(scene, {100, 100});
  std::vector<int> calls;
  zq::touchEvent1(node, [&](const engine::TouchEvent&) { calls.push_back(1); });
  // The second binding goes through the other function on purpose: it must replace a callback set
  // by touchEvent1, not add to it. The single entry 2 shows that the first callback is gone.
  zq::touchEvent1_1(node, [&](const engine::TouchEvent&) { calls.push_back(2); });
  driver.tap({150, 150});
  EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(ZqTouch, SwallowingSwitchedOffBeforeBindingHasNoEffect) {
  engine::NodePtr back = box(scene, {100, 100});
  engine::NodePtr front = box(scene, {100, 100});
  int backCalls = 0, frontCalls = 0;
  zq::touchEvent1(back, [&](const engine::TouchEvent&) { ++backCalls; });
  // Binding turns swallowing on again, so this earlier setting is lost and the node behind gets
  // nothing from the first tap. Code that wants a touch to pass through has to switch swallowing
  // off after the bind.
  front->setTouchSwallowEnabled(false);
  zq::touchEvent1(front, [&](const engine::TouchEvent&) { ++frontCalls; });
  driver.tap({150, 150});
  EXPECT_EQ(frontCalls, 1);
  EXPECT_EQ(backCalls, 0);

  // Switched off after binding, the touch reaches both.
  front->setTouchSwallowEnabled(false);
  // The counters run on from the first tap, so 2 and 1 mean that this tap reached both nodes once.
  driver.tap({150, 150});
  EXPECT_EQ(frontCalls, 2);
  EXPECT_EQ(backCalls, 1);
}

TEST_F(ZqTouch, FailedAssertionEndsOnlyThatCallback) {
  engine::NodePtr node = box(scene, {100, 100});
  int calls = 0;
  zq::touchEvent1(node, [&](const engine::TouchEvent&) {
    // Counted before the assertion, so the failing call counts too. The first tap has calls = 1
    // and fails, the second has calls = 2 and passes; reaching 2 shows that the failure left the
    // binding in place.
    ++calls;
    gameAssert(calls > 1, "key is nil");
  });
  driver.tap({150, 150});
  driver.tap({150, 150});
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(driver.logContains("key is nil"));
}

// The handler's answer to "began" decides whether it hears about the rest of the touch. Unclaimed,
// it gets that one phase even though the finger moves and lifts on the node.
TEST_F(ZqTouch, RawHandlerSeesEveryPhaseOnlyAfterClaiming) {
  engine::NodePtr node = box(scene, {100, 100});
  std::vector<std::string> phases;
  bool claim = false;
  zq::touchEvent2(node, [&](const engine::TouchEvent& e) {
    phases.push_back(e.name);
    return claim;
  });
  touch({150, 150}, {160, 160});
  EXPECT_EQ(phases, std::vector<std::string>{"began"});

  phases.clear();
  claim = true;
  // Claimed this time and lifted far outside the node, so the last phase is "cancelled" and not
  // "ended". Unlike touchEvent1, the raw handler is also told about a release outside.
  touch({150, 150}, {400, 400});
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "cancelled"}));

  // A handler that fails on "began" claims nothing and the dispatch goes on.
  phases.clear();
  // Binding again replaces the handler above. This one leaves at the failed assertion before its
  // `return true`, so the touch counts as unclaimed and neither "moved" nor "ended" follows.
  zq::touchEvent2(node, [&](const engine::TouchEvent& e) -> bool {
    phases.push_back(e.name);
    gameAssert(false, "data is nil");
    return true;
  });
  touch({150, 150}, {160, 160});
  EXPECT_EQ(phases, std::vector<std::string>{"began"});
}

TEST_F(ZqTouch, RectangleTapIgnoresChildrenAndCallsWithoutArguments) {
  struct Case {
    const char* what;
    Vec2 from, to;
    int calls;
  };
  const Case cases[] = {
      {"inside to inside", {150, 150}, {190, 190}, 1},
      {"inside to the child outside the rectangle", {150, 150}, {260, 110}, 0},
      {"inside to far outside", {150, 150}, {500, 500}, 0},
      {"outside to inside", {300, 300}, {150, 150}, 0},
  };
  // The child covers x 190..390, y 100..120. The release at (260, 110) is on the child but outside
  // the node's own 100..200 square, so it gives no call; only the node's own rectangle counts
  // here, unlike in touchEvent1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    engine::NodePtr node = box(scene, {100, 100});
    box(node, {90, 0}, 200, 20);
    int calls = 0;
    zq::touchEvent3(node, [&] { ++calls; });
    touch(c.from, c.to);
    EXPECT_EQ(calls, c.calls);
  }
  // Without a callback the tap is still claimed (nothing behind it reacts).
  scene->removeAllChildren();
  engine::NodePtr back = box(scene, {100, 100});
  engine::NodePtr front = box(scene, {100, 100});
  int backCalls = 0;
  zq::touchEvent1(back, [&](const engine::TouchEvent&) { ++backCalls; });
  // Bound without a callback, the front node serves as a plain blocker: it takes the tap, so the
  // count of the node behind stays 0.
  zq::touchEvent3(front);
  driver.tap({150, 150});
  EXPECT_EQ(backCalls, 0);
}

TEST_F(ZqTouch, CallbackMayRemoveItsOwnNode) {
  engine::NodePtr node = box(scene, {100, 100});
  int calls = 0;
  zq::touchEvent1(node, [&](const engine::TouchEvent&) {
    ++calls;
    // The lambda holds `node` by reference, so after these two statements neither the scene nor
    // the test keeps the node, while its callback is still running. The dispatch has to survive
    // that, and the second tap must find nothing to call.
    node->removeFromParent();
    node.reset();
  });
  driver.tap({150, 150});
  driver.tap({150, 150});
  EXPECT_EQ(calls, 1);
}

// ---- hit tests --------------------------------------------------------------------------------

TEST(ZqHitTest, LeftBottomCorner) {
  // A null node gives the origin instead of failing.
  EXPECT_EQ(zq::getNodeLeftBottom(nullptr), Vec2(0, 0));
  engine::NodePtr n = engine::Node::create();
  n->setContentSize({100, 40});
  n->setPosition(200, 100);
  n->setAnchorPoint({0.5f, 0.5f});
  // The corner is the position less anchor times size: 200 - 0.5 * 100 = 150 and 100 - 0.5 * 40 =
  // 80.
  EXPECT_EQ(zq::getNodeLeftBottom(n), Vec2(150, 80));
  n->setScale(2, 3);
  // The scaled size counts: 200 - 0.5 * 200 = 100 and 100 - 0.5 * 120 = 40.
  EXPECT_EQ(zq::getNodeLeftBottom(n), Vec2(100, 40));
  n->setIgnoreAnchorPointForPosition(true);
  // With the anchor ignored the position itself is the corner, although the scale of (2, 3) is
  // still set.
  EXPECT_EQ(zq::getNodeLeftBottom(n), Vec2(200, 100));
}

TEST(ZqHitTest, PointInNode) {
  struct Case {
    const char* what;
    Vec2 anchor;
    float scale;
    bool ignoreAnchor;
    Vec2 point;
    bool inside;
  };
  // The node: 100 x 40 at (200, 100), in a root at the origin.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, 1, false, {200, 100}, true},
      {"left edge", {0.5f, 0.5f}, 1, false, {150, 100}, true},
      {"right edge", {0.5f, 0.5f}, 1, false, {250, 100}, true},
      {"bottom-left corner", {0.5f, 0.5f}, 1, false, {150, 80}, true},
      {"top-right corner", {0.5f, 0.5f}, 1, false, {250, 120}, true},
      {"just right", {0.5f, 0.5f}, 1, false, {250.01f, 100}, false},
      {"just below", {0.5f, 0.5f}, 1, false, {200, 79.99f}, false},
      {"anchor at the corner", {0, 0}, 1, false, {299, 139}, true},
      {"anchor at the corner, left of it", {0, 0}, 1, false, {199, 110}, false},
      {"scaled twice", {0.5f, 0.5f}, 2, false, {299, 139}, true},
      {"scaled twice, beyond", {0.5f, 0.5f}, 2, false, {301, 100}, false},
      {"ignoring the anchor", {0.5f, 0.5f}, 1, true, {300, 140}, true},
      {"ignoring the anchor, below", {0.5f, 0.5f}, 1, true, {250, 99}, false},
      {"ignoring the anchor, size unscaled", {0.5f, 0.5f}, 2, true, {350, 120}, false},
  };
  // The edges belong to the node, and 0.01 beyond them is a miss. At scale 2 the box is 200 x 80
  // around (200, 100), so x 100..300, y 60..140. With the anchor ignored it starts at (200, 100)
  // and keeps its unscaled size even at scale 2, so it ends at x = 300 and (350, 120) misses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::NodePtr root = engine::Node::create();
    engine::NodePtr n = engine::Node::create();
    n->setContentSize({100, 40});
    n->setPosition(200, 100);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scale);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    root->addChild(n);
    EXPECT_EQ(zq::checkInTouch(n, c.point.x, c.point.y), c.inside);
  }
}

TEST(ZqHitTest, AMirroredNodeCoversTheSameAreaMirrored) {
  // 100 x 40 at (200, 100), anchor (0.25, 0.5): unmirrored it covers x 175..275; mirrored
  // the quarter lies on the right, so it covers x 125..225.
  engine::NodePtr root = engine::Node::create();
  engine::NodePtr n = engine::Node::create();
  n->setContentSize({100, 40});
  n->setPosition(200, 100);
  n->setAnchorPoint({0.25f, 0.5f});
  root->addChild(n);
  EXPECT_TRUE(zq::checkInTouch(n, 270, 100));
  EXPECT_FALSE(zq::checkInTouch(n, 150, 100));
  // From here the results at 150 and 270 swap, which a test area left unflipped would not give.
  // The anchor point x = 200 lies in both areas.
  n->setScaleX(-1);
  EXPECT_TRUE(zq::checkInTouch(n, 150, 100));
  EXPECT_TRUE(zq::checkInTouch(n, 200, 100));
  EXPECT_FALSE(zq::checkInTouch(n, 270, 100));
  EXPECT_FALSE(zq::checkInTouch(n, 124, 100));
  n->setScaleX(1);
  n->setScaleY(-2);  // mirrored upside down and doubled: y 60..140
  EXPECT_TRUE(zq::checkInTouch(n, 200, 139));
  EXPECT_FALSE(zq::checkInTouch(n, 200, 141));
}

TEST(ZqHitTest, ParentsOffsetThePointButDoNotScaleOrRotateIt) {
  engine::NodePtr root = engine::Node::create();
  engine::NodePtr parent = engine::Node::create();
  parent->setContentSize({200, 200});
  parent->setAnchorPoint({0.5f, 0.5f});
  parent->setPosition(300, 300);  // bottom-left corner (200, 200) at scale 1
  root->addChild(parent);
  engine::NodePtr child = engine::Node::create();
  child->setContentSize({20, 20});
  child->setAnchorPoint({0, 0});
  child->setPosition(10, 10);
  parent->addChild(child);

  // The child's corner is the parent's corner plus its own position, (210, 210), so it covers
  // 210..230 on both axes.
  EXPECT_TRUE(zq::checkInTouch(child, 215, 215));
  EXPECT_FALSE(zq::checkInTouch(child, 205, 205));

  // Rotation does not move the test area.
  parent->setRotation(90);
  EXPECT_TRUE(zq::checkInTouch(child, 215, 215));

  // A scale of 2 moves the parent's corner to (100, 100); the child's own box is not
  // scaled with it: it covers (110..130, 110..130), while on screen it is elsewhere.
  parent->setRotation(0);
  parent->setScale(2);
  EXPECT_TRUE(zq::checkInTouch(child, 120, 120));
  EXPECT_FALSE(zq::checkInTouch(child, 215, 215));
  // The middle of the child as drawn: (20, 20) in the parent, doubled and added to the corner
  // (100, 100), gives (140, 140). That lies outside the tested 110..130, so the hit test and the
  // picture part as soon as a parent is scaled.
  const Vec2 onScreen = child->convertToWorldSpace({10, 10});
  EXPECT_FALSE(zq::checkInTouch(child, onScreen.x, onScreen.y));
}

TEST(ZqHitTest, HiddenTransparentOrNoNodeIsNeverHit) {
  EXPECT_FALSE(zq::checkInTouch(static_cast<const engine::Node*>(nullptr), 0, 0));
  engine::NodePtr n = engine::Node::create();
  n->setContentSize({100, 100});
  n->setAnchorPoint({0, 0});
  EXPECT_TRUE(zq::checkInTouch(n, 50, 50));
  n->setVisible(false);
  EXPECT_FALSE(zq::checkInTouch(n, 50, 50));
  n->setVisible(true);
  n->setOpacity(0);
  EXPECT_FALSE(zq::checkInTouch(n, 50, 50));
  // Only an opacity of exactly 0 rules a node out; the lowest step above it is hit again.
  n->setOpacity(1);
  EXPECT_TRUE(zq::checkInTouch(n, 50, 50));
}

}  // namespace

namespace {

// Locks come off last-first, each above what lies at its depth or below, below what lies
// higher; taking one off when none is left does nothing.
TEST_F(ZqTouch, TouchLocksComeOffLastFirst) {
  int taps = 0;
  engine::NodePtr button = box(scene, {100, 100});
  // The button's depth of 10 is the reference for the locks: one at 10 added later covers it,
  // those at 0 and 5 lie beneath it.
  button->setLocalZOrder(10);
  zq::touchEvent1(button, [&taps](const engine::TouchEvent&) { ++taps; });
  zq::TouchLockStack locks;
  locks.disableTouch(*scene, 10);
  const engine::NodePtr first = locks.top();
  locks.disableTouch(*scene, 0);
  // The lock is as wide as the window, so it blocks more than the button's own area.
  ASSERT_EQ(locks.top()->contentSize().width, driver.director().winSize().width);

  driver.tap(Vec2{150, 150});
  EXPECT_EQ(taps, 0) << "the lock laid at the button's depth after it covers it";
  // Takes off the lock laid last, not the highest one. The lock at depth 10 therefore remains and
  // the next tap is still blocked.
  locks.enableTouch();
  EXPECT_EQ(locks.top(), first) << "the lock at depth 0 came off, the first one stays";
  driver.tap(Vec2{150, 150});
  EXPECT_EQ(taps, 0);
  locks.enableTouch();
  EXPECT_EQ(locks.top(), nullptr);
  driver.tap(Vec2{150, 150});
  EXPECT_EQ(taps, 1);
  locks.enableTouch();
  // Only the button is left in the scene: locks that come off are removed from it, and the surplus
  // call above took nothing else away.
  EXPECT_EQ(scene->children().size(), 1u);
  // A lock at a lower depth than the button leaves it live.
  locks.disableTouch(*scene, 5);
  driver.tap(Vec2{150, 150});
  EXPECT_EQ(taps, 2);
}

}  // namespace
