// Single-touch dispatch: claiming, swallowing, visibility, cancel on release outside,
// front-most first, several claimants, removal while holding, keys and bad input.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// A running scene with two boxes and a log that every bound handler writes to. Member order
// matters: box() adds to `scene`, so `scene` must be declared before `back` and `front`, whose
// initialisers call it. `back` is added first and therefore lies behind `front`; they share x
// 50..100.
struct World {
  testsupport::Driver d;
  ScenePtr scene = Scene::create();
  std::vector<std::string> log;
  // Two overlapping 100 x 100 boxes: back at x 0..100, front (added later) at x 50..150.
  NodePtr back = box("back", {0, 0});
  NodePtr front = box("front", {50, 0});

  World() { d.run(scene); }

  // The returned pointer is a second owner beside the parent, so a box taken out of the tree lives
  // on for as long as the test keeps its pointer. Without a parent the box goes straight into the
  // scene.
  NodePtr box(const std::string& name, Vec2 at, Node* parent = nullptr) {
    auto n = Node::create();
    n->setName(name);
    n->setContentSize({100, 100});
    n->setPosition(at);
    (parent ? parent : scene.get())->addChild(n);
    return n;
  }
  // Installs a handler that logs "name:phase" and claims "began" when `claim` is true.
  void bind(const NodePtr& n, bool claim = true) {
    // The handler belongs to the node itself, so capturing the shared pointer would make the node
    // own itself and keep it from being freed. A raw pointer avoids that cycle.
    Node* raw = n.get();
    n->setTouchHandler([this, raw, claim](const TouchEvent& e) {
      // The entry is written before the claim is returned, so a refused "began" shows up in the
      // log too. The tests use this to see who was asked, not just who took the touch.
      log.push_back(raw->name() + ":" + e.name);
      return claim;
    });
    // Enabling must come after the handler is set, because a node without a handler refuses to be
    // enabled.
    n->setTouchEnabled(true);
  }
};

enum class Phase { Down, Move, Up };
struct Touch {
  Phase phase;
  Vec2 at;
};

// One row of the rule table. `build` gets a World whose scene has already been handed to the
// driver, `touches` are then played in order, and `expected` is the complete log in order.
struct RuleCase {
  // Becomes part of the generated test name, so it must be unique in the table and consist of
  // letters and digits.
  const char* name;
  std::function<void(World&)> build;
  std::vector<Touch> touches;
  std::vector<std::string> expected;
};

class TouchRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TouchRules, DeliversExactlyTheseEvents) {
  const RuleCase& c = GetParam();
  World w;
  c.build(w);
  for (const Touch& t : c.touches) {
    if (t.phase == Phase::Down) w.d.press(t.at);
    if (t.phase == Phase::Move) w.d.move(t.at);
    if (t.phase == Phase::Up) w.d.release(t.at);
  }
  // The whole log is compared, so an extra event, a missing one or a wrong order fails as well as
  // a wrong phase.
  EXPECT_EQ(w.log, c.expected);
}

// x 75 and 76 lie in both boxes (0..100 and 50..150), so who reacts depends on order and switches
// alone. A point below 50 or above 100 would take one box out of the contest.
const std::vector<Touch> kTapOnOverlap = {
    {Phase::Down, {75, 50}}, {Phase::Move, {76, 50}}, {Phase::Up, {76, 50}}};

INSTANTIATE_TEST_SUITE_P(
    Table, TouchRules,
    ::testing::Values(
        RuleCase{"ClaimGetsEveryPhase",
                 [](World& w) { w.bind(w.back); },
                 {{Phase::Down, {10, 10}}, {Phase::Move, {20, 20}}, {Phase::Up, {30, 30}}},
                 {"back:began", "back:moved", "back:ended"}},
        RuleCase{"NoClaimActsOnlyOnTouchDown",
                 [](World& w) { w.bind(w.back, false); },
                 {{Phase::Down, {10, 10}}, {Phase::Move, {20, 20}}, {Phase::Up, {30, 30}}},
                 {"back:began"}},
        RuleCase{"BeganOutsideTheRectIsNotOffered",
                 [](World& w) { w.bind(w.back); },
                 {{Phase::Down, {10, 150}}, {Phase::Up, {10, 10}}},
                 {}},
        RuleCase{"FrontMostFirstAndSwallowed",
                 [](World& w) {
                   // The back box is bound first here, yet the front one is asked first: position
                   // in the tree decides, not the order of enabling.
                   w.bind(w.back);
                   w.bind(w.front);
                 },
                 kTapOnOverlap,
                 {"front:began", "front:moved", "front:ended"}},
        RuleCase{"UnclaimedFrontLetsBackTake",
                 [](World& w) {
                   w.bind(w.back);
                   // The front handler is asked and declines, so the touch goes on to the back
                   // box, which then receives all later phases alone.
                   w.bind(w.front, false);
                 },
                 kTapOnOverlap,
                 {"front:began", "back:began", "back:moved", "back:ended"}},
        RuleCase{"HigherZIsInFrontWhateverTheOrderOfAdding",
                 [](World& w) {
                   // `back` was added first and would lie behind; only the raised z-order can
                   // bring it forward. It then claims and swallows, so `front` is not asked.
                   w.back->setLocalZOrder(3);
                   w.bind(w.back);
                   w.bind(w.front);
                 },
                 kTapOnOverlap,
                 {"back:began", "back:moved", "back:ended"}},
        RuleCase{"ChildIsInFrontOfItsParentUnlessZBelowZero",
                 [](World& w) {
                   // Positions are relative to the parent at x 0, so both children cover x 60..160
                   // and the point at 75 hits all three nodes. Nobody claims, which lets the touch
                   // pass down the whole stack and reveal its order.
                   auto kid = w.box("kid", {60, 0}, w.back.get());
                   auto under = w.box("under", {60, 0}, w.back.get());
                   under->setLocalZOrder(-1);
                   w.bind(w.back, false);
                   w.bind(kid, false);
                   w.bind(under, false);
                 },
                 {{Phase::Down, {75, 50}}},
                 {"kid:began", "back:began", "under:began"}},
        RuleCase{"SwallowOffShareInClaimOrder",
                 [](World& w) {
                   w.bind(w.back);
                   w.bind(w.front);
                   // Swallowing is a setting of the live listener, so it is switched off after
                   // bind() has enabled touch. Both boxes then hold the touch, and each later
                   // phase visits them in the order they claimed it.
                   w.front->setTouchSwallowEnabled(false);
                 },
                 kTapOnOverlap,
                 {"front:began", "back:began", "front:moved", "back:moved", "front:ended",
                  "back:ended"}},
        RuleCase{"SwallowSwitchBeforeEnablingHasNoEffect",
                 [](World& w) {
                   w.bind(w.back);
                   // No listener exists yet at this point, so the setting has nothing to act on.
                   // The one that bind() creates afterwards swallows by default, and `back` gets
                   // nothing.
                   w.front->setTouchSwallowEnabled(false);
                   w.bind(w.front);
                 },
                 kTapOnOverlap,
                 {"front:began", "front:moved", "front:ended"}},
        RuleCase{"ReEnablingMakesAFreshSwallowingListener",
                 [](World& w) {
                   w.bind(w.back);
                   w.bind(w.front);
                   w.front->setTouchSwallowEnabled(false);
                   // Enabling again replaces the listener even though touch is already on, and the
                   // new one starts with swallowing on. Code that needs sharing must switch
                   // swallowing off again after each enabling.
                   w.front->setTouchEnabled(true);
                 },
                 kTapOnOverlap,
                 {"front:began", "front:moved", "front:ended"}},
        RuleCase{"HiddenNodeTakesNone",
                 [](World& w) {
                   w.bind(w.back);
                   w.bind(w.front);
                   w.front->setVisible(false);
                 },
                 kTapOnOverlap,
                 {"back:began", "back:moved", "back:ended"}},
        RuleCase{"NodeUnderAHiddenParentTakesNone",
                 [](World& w) {
                   // The child sits at the front box's own origin and so covers x 50..150, which
                   // includes the tapped points. It is visible itself; only its parent's state
                   // keeps it from being asked.
                   auto kid = w.box("kid", {0, 0}, w.front.get());
                   w.bind(w.back);
                   w.bind(kid);
                   w.front->setVisible(false);
                 },
                 kTapOnOverlap,
                 {"back:began", "back:moved", "back:ended"}},
        RuleCase{"OpacityZeroStillTakes",
                 [](World& w) {
                   w.bind(w.back);
                   w.bind(w.front);
                   // Unlike visibility, opacity plays no part in dispatch, so a fully transparent
                   // node can still catch touches and swallow them.
                   w.front->setOpacity(0);
                 },
                 kTapOnOverlap,
                 {"front:began", "front:moved", "front:ended"}},
        RuleCase{"ReleaseOutsideArrivesAsCancelled",
                 [](World& w) { w.bind(w.back); },
                 {{Phase::Down, {10, 10}}, {Phase::Move, {500, 500}}, {Phase::Up, {500, 500}}},
                 {"back:began", "back:moved", "back:cancelled"}},
        RuleCase{"ReleaseOutsideIsJudgedPerClaimant",
                 [](World& w) {
                   w.bind(w.back);
                   w.bind(w.front);
                   // Both boxes must hold the touch here. The release at x 20 is inside `back`
                   // (0..100) but outside `front` (50..150), so the same release ends one and
                   // cancels the other.
                   w.front->setTouchSwallowEnabled(false);
                 },
                 {{Phase::Down, {75, 50}}, {Phase::Up, {20, 50}}},
                 {"front:began", "back:began", "front:cancelled", "back:ended"}},
        RuleCase{"HitTestOffTakesAnywhere",
                 [](World& w) {
                   w.bind(w.back);
                   // With the hit test off, the box takes a touch at (900, 600), far outside its
                   // 100 x 100 area. The release there also counts as inside, so it arrives as
                   // "ended".
                   w.back->setTouchHitTestEnabled(false);
                 },
                 {{Phase::Down, {900, 600}}, {Phase::Up, {900, 600}}},
                 {"back:began", "back:ended"}},
        RuleCase{"TouchOffTakesNone",
                 [](World& w) {
                   w.bind(w.back);
                   w.back->setTouchEnabled(false);
                 },
                 kTapOnOverlap,
                 {}},
        RuleCase{"ReplacedHandlerIsTheOneCalled",
                 [](World& w) {
                   w.bind(w.back, false);
                   // Touch is not enabled a second time: the existing listener calls whichever
                   // handler is current. The first handler would have declined, so the "ended"
                   // entry also shows that the new handler's claim is the one used.
                   w.back->setTouchHandler([&w](const TouchEvent& e) {
                     w.log.push_back("second:" + e.name);
                     return true;
                   });
                 },
                 {{Phase::Down, {10, 10}}, {Phase::Up, {10, 10}}},
                 {"second:began", "second:ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchDispatch, RotatedAndScaledNodesAreHitInTheirOwnSpace) {
  World w;
  w.front->removeFromParent();
  w.back->setAnchorPoint({0.5f, 0.5f});
  w.back->setPosition(300, 300);
  w.back->setContentSize({200, 20});
  // The centre anchor makes (300, 300) the middle of the bar. Turned by 90 degrees, the 200 x 20
  // box covers x 290..310 and y 200..400.
  w.back->setRotation(90);  // now a tall thin bar
  w.bind(w.back);
  // (300, 380) is inside only the turned bar, and (380, 300) only the unturned one. A test against
  // the unrotated rectangle would still log two events, but for the second tap.
  w.d.tap(Vec2{300, 380});
  w.d.tap(Vec2{380, 300});
  EXPECT_EQ(w.log, (std::vector<std::string>{"back:began", "back:ended"}));
}

TEST(TouchDispatch, EventRecordCarriesStartAndPreviousPoints) {
  World w;
  std::vector<TouchEvent> seen;
  w.back->setTouchHandler([&](const TouchEvent& e) {
    seen.push_back(e);
    return true;
  });
  w.back->setTouchEnabled(true);
  // Two steps from (10, 10) to (30, 50) give moves to (20, 30) and (30, 50). With the press and
  // the release that makes four events, and the second move has (20, 30) as its previous point.
  w.d.drag({10, 10}, {30, 50}, 2);
  // Must be fatal, because the lines below index up to seen[3].
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].name, "began");
  EXPECT_EQ(seen[2].name, "moved");
  EXPECT_FLOAT_EQ(seen[2].x, 30);
  EXPECT_FLOAT_EQ(seen[2].y, 50);
  EXPECT_FLOAT_EQ(seen[2].prevX, 20);
  EXPECT_FLOAT_EQ(seen[2].prevY, 30);
  EXPECT_FLOAT_EQ(seen[3].startX, 10);
  EXPECT_FLOAT_EQ(seen[3].startY, 10);
  EXPECT_EQ(seen[3].name, "ended");
}

// Each row breaks the hold between press and move. The log must stop at "began", so the former
// holder does not even get a "cancelled", unlike a node that is let go by a release outside its
// box.
TEST(TouchDispatch, HolderRemovedDestroyedOrSwitchedOffGetsNoFurtherPhases) {
  struct Case {
    const char* name;
    std::function<void(World&)> interrupt;
  } cases[] = {
      {"removed", [](World& w) { w.back->removeFromParent(); }},
      {"removed without cleanup", [](World& w) { w.back->removeFromParent(false); }},
      {"destroyed",
       [](World& w) {
         // The scene's reference and the World's own must both go before the node can be
         // destroyed; the row above drops just the first.
         w.back->removeFromParent();
         w.back.reset();
       }},
      {"parent left the stage", [](World& w) { w.scene->removeAllChildren(); }},
      {"touch switched off", [](World& w) { w.back->setTouchEnabled(false); }},
      {"re-enabled", [](World& w) { w.back->setTouchEnabled(true); }},
  };
  for (const Case& c : cases) {
    // A new World for every row, since the interruptions leave the tree changed.
    World w;
    w.bind(w.back);
    w.d.press({10, 10});
    c.interrupt(w);
    w.d.move({20, 20});
    w.d.release({20, 20});
    EXPECT_EQ(w.log, (std::vector<std::string>{"back:began"})) << c.name;
  }
}

TEST(TouchDispatch, HandlersMayChangeTheTreeWhileDispatching) {
  World w;
  // The front node removes itself and the back node on "began", without claiming.
  w.front->setTouchHandler([&](const TouchEvent&) {
    w.log.push_back("front");
    // `back` lies under the same point and would be asked next, as this handler declines. Its
    // removal must already count for the touch being dispatched. The World's pointers keep both
    // nodes alive meanwhile.
    w.back->removeFromParent();
    w.front->removeFromParent();
    return false;
  });
  w.front->setTouchEnabled(true);
  w.bind(w.back);
  w.d.tap(Vec2{75, 50});
  EXPECT_EQ(w.log, (std::vector<std::string>{"front"}));

  // A handler that replaces its own handler and replaces the scene: the new scene runs
  // from the next frame and the old handler finished its call safely.
  World v;
  auto next = Scene::create();
  std::string afterReplace;
  v.back->setTouchHandler([&, raw = v.back.get()](const TouchEvent&) {
    // This replaces the function that is still running. The lines after it read their captures, so
    // the dispatcher has to keep the called handler alive until it returns.
    raw->setTouchHandler([](const TouchEvent&) { return true; });
    v.d.director().replaceScene(next);
    // replaceScene() only books the change; inside the handler the old scene is still the running
    // one.
    EXPECT_NE(v.d.director().runningScene(), next);
    afterReplace = "still here";
    return true;
  });
  v.back->setTouchEnabled(true);
  v.d.tap(Vec2{10, 10});
  EXPECT_EQ(afterReplace, "still here");
  EXPECT_EQ(v.d.director().runningScene(), next);
}

TEST(TouchDispatch, DisabledDispatchDeliversNothing) {
  World w;
  w.bind(w.back);
  w.d.director().touchDispatcher().setEnabled(false);
  w.d.tap(Vec2{10, 10});
  EXPECT_TRUE(w.log.empty());
  // The switch leaves the node's own listener in place: after turning dispatch on again the box
  // reacts without a new bind(), with "began" and "ended" making the two entries.
  w.d.director().touchDispatcher().setEnabled(true);
  w.d.tap(Vec2{10, 10});
  EXPECT_EQ(w.log.size(), 2u);
}

TEST(TouchDispatch, EnablingWithoutAHandlerIsAnErrorAndStaysOff) {
  World w;
  w.back->setTouchEnabled(true);
  EXPECT_FALSE(w.back->isTouchEnabled());
  EXPECT_TRUE(w.d.logContains("without a touch handler"));
}

TEST(TouchDispatch, HugeAndNaNCoordinatesAreHarmless) {
  World w;
  w.bind(w.back);
  w.bind(w.front);
  // `front` now takes a touch at any coordinates and swallows it, so in the loop `back` is not
  // asked at all.
  w.front->setTouchHitTestEnabled(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  for (Vec2 p :
       {Vec2{nan, nan}, Vec2{big, -big}, Vec2{std::numeric_limits<float>::infinity(), 0}}) {
    w.log.clear();
    w.d.tap(p);
    // Only the node without a hit test takes such a touch.
    EXPECT_EQ(w.log, (std::vector<std::string>{"front:began", "front:ended"}));
  }
  // With `front` off, the hit test of `back` has to deal with NaN by itself. y 5 is within the
  // box, so the NaN in x alone must make it miss.
  w.front->setTouchEnabled(false);
  w.log.clear();
  w.d.tap(Vec2{nan, 5});
  EXPECT_TRUE(w.log.empty());
}

TEST(KeyDispatch, BackReachesEveryBoundNodeOfTheRunningSceneInTreeOrder) {
  World w;
  auto kid = w.box("kid", {0, 0}, w.back.get());
  auto hidden = w.box("hidden", {0, 0});
  hidden->setVisible(false);
  auto offStage = Node::create();
  std::vector<std::string> got;
  // Handlers are bound in an order unlike the tree's, so the expected order can come only from the
  // tree: parent before child, then siblings as added. Touches run the other way, front-most
  // first. Being hidden does not stop keys, but being outside the running scene does.
  for (const NodePtr& n : {w.front, kid, w.back, hidden, offStage})
    n->setKeyHandler([&got, raw = n.get()](const std::string& key, const std::string& type) {
      got.push_back(raw->name() + ":" + key + ":" + type);
    });
  w.d.pressBack();
  EXPECT_EQ(got, (std::vector<std::string>{"back:back:Pressed", "kid:back:Pressed",
                                           "front:back:Pressed", "hidden:back:Pressed"}));
}

TEST(KeyDispatch, AHandlerMayRemoveOthersAndItself) {
  World w;
  int calls = 0;
  w.back->setKeyHandler([&](const std::string&, const std::string&) {
    ++calls;
    // `back` comes before `front` in tree order, so its handler empties the scene while `front` is
    // still waiting for the same key. The count of 1 shows that a removed node is skipped.
    w.scene->removeAllChildren();
  });
  w.front->setKeyHandler([&](const std::string&, const std::string&) { ++calls; });
  w.d.pressBack();
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST(TouchDispatch, APausedNodeTakesNoTouchesOrKeysWhileItsChildrenStillDo) {
  World w;
  w.front->removeFromParent();
  auto kid = w.box("kid", {0, 0}, w.back.get());
  // Shrinks the child to x and y 0..20, so (50, 50) hits just the parent and (10, 10) hits both.
  kid->setContentSize({20, 20});
  w.bind(w.back);
  w.bind(kid);
  std::vector<std::string> keys;
  for (const NodePtr& n : {w.back, kid})
    n->setKeyHandler([&keys, raw = n.get()](const std::string&, const std::string&) {
      keys.push_back(raw->name());
    });

  w.back->pause();
  w.d.tap(Vec2{50, 50});  // only the paused node lies here: nobody reacts
  w.d.tap(Vec2{10, 10});  // on the child, which keeps running
  w.d.pressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"kid:began", "kid:ended"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"kid"}));

  // Paused while holding a touch: the rest of that touch does not reach it either.
  w.back->resume();
  w.log.clear();
  // Separate began and ended calls leave room to pause the node between them. It gets neither
  // "ended" nor "cancelled" for that touch.
  w.d.director().dispatchTouchBegan({50, 50});
  w.back->pause();
  w.d.director().dispatchTouchEnded({50, 50});
  EXPECT_EQ(w.log, (std::vector<std::string>{"back:began"}));

  w.back->resume();
  w.log.clear();
  keys.clear();
  // Resuming is enough to bring touches and keys back; nothing is bound or enabled again.
  w.d.tap(Vec2{50, 50});
  w.d.pressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"back:began", "back:ended"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"back", "kid"}));
}

}  // namespace

TEST(TouchDispatch, ATouchWhoseReleaseNeverCameIsCancelledWhenTheNextBegins) {
  World w;
  w.bind(w.back);
  w.bind(w.front);
  // x 10 is only in `back` and x 140 only in `front`. The old holder must hear "cancelled" before
  // the new touch is offered, or it would stay pressed for ever.
  w.d.director().dispatchTouchBegan({10, 10});   // the back box holds it; no release follows
  w.d.director().dispatchTouchBegan({140, 10});  // a new touch on the front box
  w.d.director().dispatchTouchEnded({140, 10});
  EXPECT_EQ(w.log, (std::vector<std::string>{"back:began", "back:cancelled", "front:began",
                                             "front:ended"}));
}
