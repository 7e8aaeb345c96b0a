// The action recipes of the helper namespace, run on nodes of a live scene under the
// virtual clock: what each one-shot recipe leaves behind and when, what the endless ones
// show at the turning points of their cycles, the building blocks (sequence, create,
// easing by name, runners, frame animations) and the crossings and sprite fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Random.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonAction.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "tests/app/test_zq_support.h"
#include "tests/support/Driver.h"

namespace {

using engine::ActionPtr;
using engine::NodePtr;
using engine::Vec2;
constexpr float kFrame = testsupport::Driver::kFrame;

// A scene on stage and a clock measured from `mark()`. Actions started between frames take
// their first step (at time 0) on the next frame, so `at(t)` steps to t plus that frame.
class RecipeTest : public ::testing::Test {
 protected:
  // Runs the empty scene before a test body adds anything, so nodes from makeNode() join a scene
  // that is already on stage and their actions advance with each driver step.
  RecipeTest() {
    scene_ = engine::Scene::create();
    driver_.run(scene_);
    mark();
  }
  // A plain node of 100 x 40 at (200, 300), added to the scene.
  NodePtr makeNode(float scale = 1) {
    // Nodes are placed at the point that X0 and Y0 below repeat. The loop, runner and crossing
    // expectations are worked out from this position and size, so changing either here shifts
    // their numbers.
    NodePtr n = engine::Node::create();
    n->setContentSize({100, 40});
    n->setPosition(200, 300);
    n->setScale(scale);
    scene_->addChild(n);
    return n;
  }
  void mark() { frames_ = 0; }
  // Times are absolute since mark(), not increments: at(0.5f) followed by at(0.6f) steps a tenth
  // of a second. An earlier time than the last one steps nothing, so calls within a test must go
  // forward. Rounding to the nearest frame keeps float error from losing one. Frames stepped
  // directly through driver_ are not counted here, so a test that mixes both ways loses its time
  // base.
  void at(float seconds) {
    const int target = int(std::lround(seconds / kFrame)) + 1;
    while (frames_ < target) {
      driver_.step();
      ++frames_;
    }
  }
  // Declared before scene_, so it is destroyed after it: the scene goes while the driver still
  // exists.
  testsupport::Driver driver_;
  engine::ScenePtr scene_;
  int frames_ = 0;
};

// ---- one-shot recipes -----------------------------------------------------------------------

struct OnceCase {
  // Becomes the test's suffix through the name generator, so it must be unique within its table
  // and hold only letters, digits and underscores.
  const char* name;
  // Hides the node before the recipe starts. Together with endVisible this proves that the recipe
  // itself shows the node.
  bool startHidden;
  // Starts the recipe; the callback counts completions (recipes without one ignore it).
  std::function<void(const NodePtr&, zq::ActionCallback)> start;
  // Nominal length in seconds. The test probes two frames before it and one frame after it, so a
  // value off by a few frames fails.
  float duration;
  float endScale;
  int endOpacity;
  bool endVisible;
  bool callsBack;
};

// Joins the fixture with gtest's parameter interface, so each table row runs as a separate test
// with its own scene, node and clock.
class OnceRecipe : public RecipeTest, public ::testing::WithParamInterface<OnceCase> {};

// Probes three moments: just before the end, where no callback may have come; just after it, where
// the final state and the single callback are due; and one second later, where a second call or a
// leftover action would show.
TEST_P(OnceRecipe, EndsInItsStateAfterItsDurationAndCallsBackOnce) {
  const OnceCase& c = GetParam();
  NodePtr n = makeNode();
  if (c.startHidden) n->setVisible(false);
  int calls = 0;
  c.start(n, [&] { ++calls; });
  at(c.duration - 2 * kFrame);
  EXPECT_EQ(calls, 0) << "called back early";
  at(c.duration + kFrame);
  EXPECT_NEAR(n->scaleX(), c.endScale, 1e-3);
  EXPECT_NEAR(n->scaleY(), c.endScale, 1e-3);
  EXPECT_EQ(int(n->opacity()), c.endOpacity);
  EXPECT_EQ(n->isVisible(), c.endVisible);
  // A row with callsBack false expects zero even here, because its start function drops the
  // callback it is handed.
  EXPECT_EQ(calls, c.callsBack ? 1 : 0);
  at(c.duration + 1);
  EXPECT_EQ(n->numberOfRunningActions(), 0) << "still running after its end";
  EXPECT_EQ(calls, c.callsBack ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, OnceRecipe,
    ::testing::Values(
        OnceCase{"startShowBigAction", true,
                 [](auto n, auto cb) { zq::startShowBigAction(n, 1.5f, cb); }, 0.45f, 1.5f, 255,
                 true, true},
        OnceCase{"popout", true, [](auto n, auto cb) { zq::popout(n, 0.1f, 1.0f, cb); }, 0.65f, 1,
                 255, true, true},
        OnceCase{"touchShake1", false, [](auto n, auto cb) { zq::touchShake1(n, cb); }, 0.6f, 1,
                 255, true, true},
        OnceCase{"touchShake2", false, [](auto n, auto cb) { zq::touchShake2(n, 0.5f, cb); }, 0.6f,
                 0.5f, 255, true, true},
        OnceCase{"fadeIn", true, [](auto n, auto cb) { zq::fadeIn(n, cb, 1.0f); }, 0.4f, 1, 255,
                 true, true},
        OnceCase{"fadeOut", false, [](auto n, auto cb) { zq::fadeOut(n, cb); }, 0.2f, 1, 0, false,
                 true},
        OnceCase{"fadeIn2", true, [](auto n, auto) { zq::fadeIn2(n, 0.5f); }, 0.5f, 1, 255, true,
                 false},
        OnceCase{"fadeOut2", false, [](auto n, auto cb) { zq::fadeOut2(n, 0.5f, cb); }, 0.5f, 1, 0,
                 false, true},
        OnceCase{"fadeShake", true, [](auto n, auto cb) { zq::fadeShake(n, 0.5f, cb); }, 0.5f, 1,
                 255, true, true},
        OnceCase{"btnShowAction2", false, [](auto n, auto) { zq::btnShowAction2(n); }, 1.6f, 1, 255,
                 true, false},
        OnceCase{"btnShowAction2x3", false,
                 [](auto n, auto) { zq::btnShowAction2(n, 3, 0.5f, 0.2f); }, 4.8f, 0.5f, 255, true,
                 false},
        OnceCase{"lrRotateTo2", false, [](auto n, auto) { zq::lrRotateTo2(n, 0.5f, 10, 2); }, 2.0f,
                 1, 255, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipeTest, TouchShake1PassesThroughItsStepsAroundTheScale) {
  NodePtr n = makeNode();
  zq::touchShake1(n);
  // Pairs of time and scale, in rising time order because at() cannot go back. Each step takes
  // 0.15 s: up to 1.25, under to 0.9, over to 1.05, then home to 1.
  const std::vector<std::pair<float, float>> steps = {
      {0.15f, 1.25f}, {0.3f, 0.9f}, {0.45f, 1.05f}, {0.6f, 1}};
  for (auto [t, s] : steps) {
    at(t);
    EXPECT_NEAR(n->scaleX(), s, 1e-3) << "at " << t;
  }
}

TEST_F(RecipeTest, PopoutShowsAtOnceAtTenthScaleAndFullOpacity) {
  NodePtr n = makeNode();
  n->setVisible(false);
  // A start opacity other than 255 gives the later check for full opacity something to prove.
  n->setOpacity(30);
  zq::popout(n, 0.1f, 1.0f);
  // These three checks come before any frame is stepped, so popout has to set visibility, opacity
  // and scale directly rather than through its first action.
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->opacity(), 255);
  EXPECT_NEAR(n->scaleX(), 0.1f, 1e-6);
  // Growth from 0.1 to 1 takes 0.2 s. Three settling steps of 0.15 s follow: 1.1, 0.9 and 1, which
  // ends at 0.65 s.
  const std::vector<std::pair<float, float>> steps = {
      {0.2f, 1}, {0.35f, 1.1f}, {0.5f, 0.9f}, {0.65f, 1}};
  for (auto [t, s] : steps) {
    at(t);
    EXPECT_NEAR(n->scaleX(), s, 1e-3) << "at " << t;
  }
}

TEST_F(RecipeTest, FadeOutLeavesTheNodeHiddenTransparentAtItsFormerScale) {
  // A start scale other than 1 tells a return to the former scale apart from a reset to 1: the
  // node swells from 0.8 to 0.9 at 0.1 s and must be back at 0.8 when hidden.
  NodePtr n = makeNode(0.8f);
  zq::fadeOut(n);
  at(0.1f);
  EXPECT_NEAR(n->scaleX(), 0.9f, 1e-3);
  at(0.2f + kFrame);
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(n->opacity(), 0);
  EXPECT_NEAR(n->scaleX(), 0.8f, 1e-6);
}

TEST_F(RecipeTest, FadeShakeStopsEveryActionOfTheNodeAndStillCallsBack) {
  NodePtr n = makeNode();
  zq::autoRotate(n, 10);  // an action of the caller's own, stopped too
  bool called = false;
  // The shake lasts 0.35 s, so at 0.4 s it has ended. The rotation started above has no end of its
  // own, and a count of zero actions therefore shows that fadeShake stopped it too.
  zq::fadeShake(n, 0.35f, [&] { called = true; });
  at(0.4f);
  EXPECT_TRUE(called);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  const float x = n->position().x;
  // The home x is 200 and the jitter stays within 5 units of it. The node is not put back, so the
  // resting place may be anywhere from 195 to 205.
  EXPECT_GE(x, 195 - 1e-3);
  EXPECT_LE(x, 205 + 1e-3);
  at(1.5f);
  EXPECT_EQ(n->position().x, x) << "the jitter stops where it stands";
}

TEST_F(RecipeTest, BtnShowActionStoppedDuringItsAppearanceNeverPulses) {
  NodePtr n = makeNode();
  zq::btnShowAction(n, 1.0f);
  // The appearance runs through steps ending at 0.3, 0.5 and 0.7 s, with the endless pulse after
  // it. Stopping at 0.4 s lands in the second step, and by 3 s a pulse started by any route other
  // than the stopped actions would be running.
  at(0.4f);
  n->stopAllActions();
  at(3);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(RecipeTest, ACallbackThatFailsAnAssertionEndsOnlyThatCall) {
  NodePtr n = makeNode();
  // Both nodes finish their shake in the same frame. The failing callback belongs to the node
  // started first, so the other one's callback shows that the rest of that frame's actions still
  // run.
  zq::touchShake1(n, [] { gameAssert(false, "test assertion"); });
  NodePtr other = makeNode();
  bool otherCalled = false;
  zq::touchShake1(other, [&] { otherCalled = true; });
  at(0.7f);
  EXPECT_TRUE(otherCalled);
  // The scale is back at 1 because the callback comes after the last scale step, so its failure
  // costs the node nothing.
  EXPECT_NEAR(n->scaleX(), 1, 1e-3);
}

// ---- endless recipes: samples at the turning points ------------------------------------------

enum class Prop { ScaleX, ScaleY, Opacity, Rotation, X, Y };

// One expected reading. Samples of a case must be in rising time order; two with equal times read
// different properties in the same frame.
struct Sample {
  float t;
  Prop prop;
  float value;
};

struct LoopCase {
  const char* name;
  // Scales other than 1 show that a recipe works relative to the node's own scale:
  // scaleToBigSmall3 with 0.1 swings a node at 0.6 up to 0.7 and back.
  float startScale;
  std::function<void(const NodePtr&)> start;
  std::vector<Sample> samples;
};

// Maps a Prop to the node's current value as a float, so one table can mix scales, angles,
// positions and opacity.
float read(const engine::Node& n, Prop p) {
  switch (p) {
    case Prop::ScaleX:
      return n.scaleX();
    case Prop::ScaleY:
      return n.scaleY();
    case Prop::Opacity:
      return float(n.opacity());
    case Prop::Rotation:
      return n.rotation();
    case Prop::X:
      return n.position().x;
    case Prop::Y:
      return n.position().y;
  }
  // Every enumerator returns inside the switch. This line covers a value outside the enumeration,
  // and a new Prop without its own case would read as 0 here.
  return 0;
}

class LoopRecipe : public RecipeTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopRecipe, ShowsItsValuesAtTheTurnsOfItsCycle) {
  const LoopCase& c = GetParam();
  NodePtr n = makeNode(c.startScale);
  c.start(n);
  for (const Sample& s : c.samples) {
    at(s.t);
    // Scale turns differ by as little as 0.05, so they need a tight bound. Opacity is a whole
    // number, and angles and positions swing over several units or more, so a bound of 1 still
    // tells their turning points apart.
    const float tolerance = (s.prop == Prop::Opacity || s.prop == Prop::Rotation ||
                             s.prop == Prop::X || s.prop == Prop::Y)
                                ? 1.0f
                                : 1e-3f;
    EXPECT_NEAR(read(*n, s.prop), s.value, tolerance) << "at " << s.t << " s";
  }
}

// The position that makeNode() gives its nodes. The two must be changed together.
const float X0 = 200, Y0 = 300;

INSTANTIATE_TEST_SUITE_P(
    Recipes, LoopRecipe,
    ::testing::Values(
        LoopCase{"scaleToBigSmall",
                 1,
                 [](auto n) { zq::scaleToBigSmall(n, 1.2f, 0.5f); },
                 {{0.5f, Prop::ScaleX, 1},
                  {0.7f, Prop::ScaleX, 1.2f},
                  {0.9f, Prop::ScaleX, 1},
                  {1.4f, Prop::ScaleX, 1},
                  {1.6f, Prop::ScaleX, 1.2f}}},
        LoopCase{
            "scaleToBigSmall1",
            1,
            [](auto n) { zq::scaleToBigSmall1(n, 0.8f, 1.3f, 0.1f); },
            {{0.3f, Prop::ScaleX, 1.3f}, {0.5f, Prop::ScaleX, 0.8f}, {0.8f, Prop::ScaleX, 1.3f}}},
        LoopCase{"scaleToBigSmall2",
                 1,
                 [](auto n) { zq::scaleToBigSmall2(n); },
                 {{1, Prop::ScaleX, 1.05f},
                  {1, Prop::ScaleY, 1},
                  {2.8f, Prop::ScaleX, 1},
                  {2.8f, Prop::ScaleY, 1.1f},
                  {3.8f, Prop::ScaleX, 1.05f},
                  {3.8f, Prop::ScaleY, 1}}},
        LoopCase{"scaleToBigSmall3",
                 0.6f,
                 [](auto n) { zq::scaleToBigSmall3(n, 0.1f); },
                 {{1, Prop::ScaleX, 0.7f}, {2, Prop::ScaleX, 0.6f}, {3, Prop::ScaleX, 0.7f}}},
        LoopCase{"scaleToBigSmall3Default",
                 1,
                 [](auto n) { zq::scaleToBigSmall3(n); },
                 {{1, Prop::ScaleX, 0.9f}, {2, Prop::ScaleX, 1}}},
        LoopCase{"btnShowAction",
                 1,
                 [](auto n) { zq::btnShowAction(n); },
                 {{0.3f, Prop::ScaleX, 1.05f},
                  {0.5f, Prop::ScaleX, 0.95f},
                  {0.7f, Prop::ScaleX, 1},
                  {1.7f, Prop::ScaleX, 1.05f},
                  {2.7f, Prop::ScaleX, 1},
                  {3.7f, Prop::ScaleX, 1.05f}}},
        LoopCase{
            "btnShowAction1",
            0.5f,
            [](auto n) { zq::btnShowAction1(n, {}, 0, 0.2f); },
            {{0.8f, Prop::ScaleX, 0.7f}, {1.6f, Prop::ScaleX, 0.5f}, {2.4f, Prop::ScaleX, 0.7f}}},
        LoopCase{"startBlink",
                 1,
                 [](auto n) { zq::startBlink(n, 1, 0.5f); },
                 {{0, Prop::Opacity, 80},
                  {1, Prop::Opacity, 200},
                  {2, Prop::Opacity, 80},
                  {2.5f, Prop::Opacity, 80},
                  {3.5f, Prop::Opacity, 200}}},
        LoopCase{"tipShowAction",
                 1,
                 [](auto n) { zq::tipShowAction(n, 1, 90); },
                 {{0.3f, Prop::ScaleX, 1.2f},
                  {0.6f, Prop::ScaleX, 0.8f},
                  {1, Prop::Rotation, 90},
                  {2, Prop::Rotation, 180}}},
        LoopCase{"swingRotateTo",
                 1,
                 [](auto n) { zq::swingRotateTo(n, 1, 30, 2); },
                 {{0.5f, Prop::Rotation, 15},
                  {1, Prop::Rotation, 30},
                  {2, Prop::Rotation, -30},
                  {3, Prop::Rotation, 30}}},
        LoopCase{"lrRotateTo",
                 1,
                 [](auto n) { zq::lrRotateTo(n, 1, 20); },
                 {{1, Prop::Rotation, 20}, {2, Prop::Rotation, -20}, {3, Prop::Rotation, 20}}},
        LoopCase{"lrRotateTo1",
                 1,
                 [](auto n) { zq::lrRotateTo1(n, 1, 20, 10); },
                 {{1, Prop::Rotation, 20}, {2, Prop::Rotation, -10}, {3, Prop::Rotation, 20}}},
        LoopCase{"autoRotate",
                 1,
                 [](auto n) { zq::autoRotate(n, 2); },
                 {{1, Prop::Rotation, 180}, {2, Prop::Rotation, 360}, {3, Prop::Rotation, 540}}},
        LoopCase{"autoRotate1",
                 1,
                 [](auto n) { zq::autoRotate1(n, 2); },
                 {{1, Prop::Rotation, -180}, {2, Prop::Rotation, -360}}},
        LoopCase{
            "lrMoveBy",
            1,
            [](auto n) { zq::lrMoveBy(n, 1, 50); },
            {{1, Prop::X, X0 + 50}, {2, Prop::X, X0}, {3, Prop::X, X0 + 50}, {3, Prop::Y, Y0}}},
        LoopCase{"lrMoveBy1",
                 1,
                 [](auto n) { zq::lrMoveBy1(n, 1, 50); },
                 {{1, Prop::Y, Y0 + 50}, {2, Prop::Y, Y0}, {2, Prop::X, X0}}},
        LoopCase{"lrMoveTo",
                 1,
                 [](auto n) { zq::lrMoveTo(n, 1, 30); },
                 {{1, Prop::X, X0 + 30}, {2, Prop::X, X0}, {3, Prop::X, X0 + 30}}},
        LoopCase{"mountainFloating",
                 1,
                 [](auto n) { zq::mountainFloating(n, {2, -15, 1, 1.5f}); },
                 {{1, Prop::Y, Y0}, {3 + kFrame, Prop::Y, Y0 - 15}, {5 + kFrame, Prop::Y, Y0}}},
        LoopCase{"mountainFloatingDefaults",
                 1,
                 [](auto n) { zq::mountainFloating(n); },
                 {{2 + kFrame, Prop::Y, Y0 - 15}, {4 + kFrame, Prop::Y, Y0}}},
        LoopCase{"fingerPointOut",
                 1,
                 [](auto n) { zq::fingerPointOut(n); },
                 {{0.6f, Prop::Y, Y0 + 20}, {1.2f, Prop::Y, Y0}, {1.8f, Prop::Y, Y0 + 20}}},
        LoopCase{"stand_actionFloat",
                 1,
                 [](auto n) { zq::stand_actionFloat(n, 0, 8); },
                 {{0.4f, Prop::Y, Y0 + 8}, {0.8f, Prop::Y, Y0 - 8}, {1.2f, Prop::Y, Y0 + 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipeTest, ReturnedLoopActionsStopWhenRemoved) {
  NodePtr n = makeNode();
  ActionPtr jiggle = zq::lrMoveTo(n, 1, 30);
  ASSERT_TRUE(jiggle);
  // Halfway through the first leg, where the node is away from both turning points. The later
  // comparison thus shows that removal leaves it standing there and does not send it home.
  at(0.5f);
  zq::removeAction(jiggle);
  const float x = n->position().x;
  at(2);
  EXPECT_EQ(n->position().x, x);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  zq::removeAction(jiggle);  // a second time: nothing
  zq::removeAction(ActionPtr());
}

TEST_F(RecipeTest, StarTurnsAndBlinksWithAPauseDrawnOnce) {
  NodePtr n = makeNode();
  // A second generator with the driver's seed repeats the numbers the recipe will draw. This holds
  // as long as the recipe's draw is the first one and uses the same range; a new draw ahead of it
  // in the recipe would break the match.
  engine::Random replay(driver_.seed());
  const float r = float(replay.range(25, 105)) / 10.0f;
  zq::starRotateToAndBlink(n, 1);
  // One cycle is a half turn of 0.3 s, a pause of 0.1 * r seconds and a blink of 1 s. With r = 4
  // that is 0.3 + 0.4 + 1 = 1.7 s.
  const float cycle = 0.3f + 0.1f * r + 1.0f;
  at(0.3f);
  EXPECT_NEAR(n->rotation(), 180, 1);
  // The middle of the blink, where the scale is at its smallest. With r = 4 this is 1.2 s.
  at(0.3f + 0.1f * r + 0.5f);
  EXPECT_NEAR(n->scaleX(), 0.2f, 1e-2);
  at(cycle);
  EXPECT_NEAR(n->scaleX(), 1, 1e-2);
  at(cycle + 0.3f);
  EXPECT_NEAR(n->rotation(), 360, 1);
  // The middle of the second blink, half a second before the second cycle ends: 2.9 s with r = 4.
  // A pause drawn afresh for this cycle would move the smallest scale away from here.
  at(2 * cycle - 0.5f);
  EXPECT_NEAR(n->scaleX(), 0.2f, 3e-2) << "the pause is the same in every cycle";
}

TEST_F(RecipeTest, StandingNodesBobTogetherInOneDirectionAndPeriod) {
  std::vector<NodePtr> nodes = {makeNode(), makeNode(), makeNode()};
  nodes[1]->setPosition(400, 100);
  nodes[2]->setPosition(600, 500);
  std::vector<Vec2> homes;
  for (auto& n : nodes) homes.push_back(n->position());
  engine::Random replay(driver_.seed());
  // The draws must come in the recipe's order: the direction first, then the period in tenths of a
  // second. There is one pair for the whole group, which is why all three nodes share d and t.
  const float d = replay.range(0, 1) == 0 ? 5.0f : -5.0f;
  const float t = float(replay.range(10, 25)) / 10.0f;
  zq::start_stand_actions2(nodes);
  at(t);
  for (size_t i = 0; i < nodes.size(); ++i)
    EXPECT_NEAR(nodes[i]->position().y, homes[i].y + d, 0.5f);
  // The second leg covers twice the distance in the same time. With d = 5 and t = 1.2, a node with
  // home y 300 is at 305 after 1.2 s and at 295 after 2.4 s.
  at(2 * t);
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_NEAR(nodes[i]->position().y, homes[i].y - d, 0.5f);
    EXPECT_EQ(nodes[i]->position().x, homes[i].x);
  }
}

// ---- the armature type: timed scales act on the native scale -----------------------------

TEST_F(RecipeTest, ScaleStepsOnAnArmatureActOnItsNativeScale) {
  // Holds the fixture files under the resource paths that the armature is loaded from. They have
  // to be in place before the registry reads the first of them.
  zqtest::TempResources res;
  res.copyFixture("armature_types/critter.ExportJson", "phone_en_pic/critter/critter.ExportJson");
  res.copyFixture("armature_types/critter0.plist", "phone_en_pic/critter/critter0.plist");
  res.copyFixture("armature_types/critter0.png", "phone_en_pic/critter/critter0.png");
  auto& registry = engine::ArmatureDataManager::instance();
  const std::string file = "phone_en_pic/critter/critter.ExportJson";
  // The registry must know the file before zq::armature() is asked for the armature by name.
  ASSERT_TRUE(registry.addArmatureFileInfo(file));
  auto armature = zq::armature("critter");
  ASSERT_TRUE(armature && armature->hasArmature());
  scene_->addChild(armature);
  // getScale() reports the logical scale, while scaleX() below reports the native one, which is
  // the logical value times SCALE_FACTOR.
  EXPECT_NEAR(armature->getScale(), 1, 1e-6);
  mark();
  // The timed steps swing scaleX() itself between 0.8 and 0.85, with no SCALE_FACTOR applied.
  zq::scaleToBigSmall3(armature, 0.05f, 0.8f, 1);
  at(1);
  EXPECT_NEAR(armature->scaleX(), 0.85f, 1e-3);
  at(2);
  EXPECT_NEAR(armature->scaleX(), 0.8f, 1e-3);
  // The instant 0.1 of popout is a logical scale, its steps native ones.
  armature->stopAllActions();
  zq::popout(armature, 0.1f, 1.0f);
  EXPECT_NEAR(armature->scaleX(), 0.1f * SCALE_FACTOR, 1e-4);
  // The registry is one shared instance that outlives this test, so the entry is taken out again
  // for the tests that follow.
  registry.removeArmatureFileInfo(file);
}

// ---- building blocks ---------------------------------------------------------------------

TEST(RecipeBlocks, SequenceOfNoneOneAndSeveral) {
  // An empty list gives a null action, so a caller building its list at run time has to check the
  // result before running it.
  EXPECT_EQ(zq::sequence({}), nullptr);
  ActionPtr one = engine::DelayTime::create(0.4f);
  // A single action comes back as the same pointer, not wrapped in a sequence.
  EXPECT_EQ(zq::sequence({one}), one);
  // Show takes no time, so the total is 0.25 + 0 + 0.5 = 0.75 s.
  ActionPtr three = zq::sequence({engine::DelayTime::create(0.25f), engine::Show::create(),
                                  engine::MoveBy::create(0.5f, {1, 0})});
  ASSERT_TRUE(three);
  EXPECT_NEAR(three->duration(), 0.75f, 1e-6);
}

TEST_F(RecipeTest, SequenceRunsItsActionsInOrder) {
  NodePtr n = makeNode();
  std::vector<int> order;
  n->runAction(zq::sequence({engine::CallFunc::create([&] { order.push_back(1); }),
                             engine::DelayTime::create(0.5f),
                             engine::CallFunc::create([&] { order.push_back(2); }),
                             engine::CallFunc::create([&] { order.push_back(3); })}));
  // Falls inside the delay: the call before it has been made, and neither of the two behind it.
  at(0.25f);
  EXPECT_EQ(order, std::vector<int>{1});
  at(0.6f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(RecipeBlocks, CreateWithoutArgsIsTheActionItself) {
  ActionPtr a = engine::MoveBy::create(1, {10, 0});
  EXPECT_EQ(zq::create(a), a);
  // A delay of zero counts as none. The same pointer comes back, not a sequence with an empty wait
  // in front.
  EXPECT_EQ(zq::create(a, {.delay = 0.0f}), a);
}

TEST_F(RecipeTest, CreateWithDelayAndCompletionWaitsRunsThenCalls) {
  NodePtr n = makeNode();
  int calls = 0;
  ActionPtr a = engine::MoveBy::create(1, {100, 0});
  ActionPtr built = zq::create(a, {.delay = 0.5f, .onComplete = [&] { ++calls; }});
  // Delay and completion need a sequence around the action, so the result is a new object; the
  // duration is 0.5 + 1 s, as the completion call takes no time.
  ASSERT_NE(built, a);
  EXPECT_NEAR(built->duration(), 1.5f, 1e-6);
  n->runAction(built);
  // The end of the delay, where the move has not yet left its start.
  at(0.5f);
  EXPECT_NEAR(n->position().x, X0, 1e-3);
  at(1.5f - 2 * kFrame);
  EXPECT_EQ(calls, 0);
  at(1.5f + kFrame);
  EXPECT_NEAR(n->position().x, X0 + 100, 1e-3);
  EXPECT_EQ(calls, 1);
}

TEST(RecipeBlocks, CreateWithEasingWrapsTheAction) {
  ActionPtr a = engine::MoveBy::create(1, {10, 0});
  // The cast fails with null if create() returned the bare action. The inner() check then shows
  // that the curve wraps the very action passed in and not a copy.
  auto eased = std::dynamic_pointer_cast<engine::Ease>(
      zq::create(a, {.easing = zq::EasingChoice("IN", 3.0f)}));
  ASSERT_TRUE(eased);
  EXPECT_EQ(eased->kind(), engine::EaseKind::In);
  EXPECT_FLOAT_EQ(eased->param(), 3.0f);
  EXPECT_EQ(eased->inner(), a);
}

struct EasingCase {
  const char* name;
  // Empty means that no parameter is passed, in which case expectedParam is the default of the
  // curve.
  std::optional<float> param;
  engine::EaseKind kind;
  // Zero for the curves that take no parameter, even when one was given.
  float expectedParam;
};

class EasingByName : public ::testing::TestWithParam<EasingCase> {};

TEST_P(EasingByName, WrapsInTheNamedCurve) {
  const EasingCase& c = GetParam();
  ActionPtr a = engine::MoveBy::create(1, {10, 0});
  auto eased = std::dynamic_pointer_cast<engine::Ease>(zq::newEasing(a, c.name, c.param));
  ASSERT_TRUE(eased) << c.name;
  EXPECT_EQ(eased->kind(), c.kind);
  EXPECT_FLOAT_EQ(eased->param(), c.expectedParam);
  EXPECT_EQ(eased->inner(), a);
}

using K = engine::EaseKind;
// Without a parameter the elastic curves fall back to 0.3 and IN and INOUT to 1. The last rows
// cover the name lookup: case does not matter and a leading CCEase is accepted, so "sineout",
// "SineOut" and "CCEaseSineOut" give the same curve.
INSTANTIATE_TEST_SUITE_P(
    Recipes, EasingByName,
    ::testing::Values(
        EasingCase{"BACKIN", {}, K::BackIn, 0}, EasingCase{"BACKINOUT", {}, K::BackInOut, 0},
        EasingCase{"BACKOUT", {}, K::BackOut, 0}, EasingCase{"BOUNCEIN", {}, K::BounceIn, 0},
        EasingCase{"BOUNCEINOUT", {}, K::BounceInOut, 0},
        EasingCase{"BOUNCEOUT", {}, K::BounceOut, 0},
        EasingCase{"ELASTICIN", {}, K::ElasticIn, 0.3f},
        EasingCase{"ELASTICINOUT", 0.5f, K::ElasticInOut, 0.5f},
        EasingCase{"ELASTICOUT", {}, K::ElasticOut, 0.3f},
        EasingCase{"EXPONENTIALIN", {}, K::ExponentialIn, 0},
        EasingCase{"EXPONENTIALINOUT", {}, K::ExponentialInOut, 0},
        EasingCase{"EXPONENTIALOUT", {}, K::ExponentialOut, 0}, EasingCase{"IN", 2.0f, K::In, 2},
        EasingCase{"IN", {}, K::In, 1}, EasingCase{"INOUT", {}, K::InOut, 1},
        EasingCase{"OUT", 4.0f, K::Out, 4}, EasingCase{"SINEIN", {}, K::SineIn, 0},
        EasingCase{"SINEINOUT", {}, K::SineInOut, 0}, EasingCase{"SINEOUT", {}, K::SineOut, 0},
        EasingCase{"sineout", {}, K::SineOut, 0}, EasingCase{"SineOut", {}, K::SineOut, 0},
        EasingCase{"CCEaseSineOut", {}, K::SineOut, 0},
        // A parameter given to a curve without one is not used.
        EasingCase{"SINEIN", 5.0f, K::SineIn, 0}));

TEST(RecipeBlocks, TheEasingTableHoldsEveryNameAndTheThreePlainForms) {
  for (const char* name : {"BOUNCE", "ELASTIC", "RATEACTION"}) {
    EXPECT_TRUE(
        std::dynamic_pointer_cast<engine::Ease>(zq::newEasing(engine::DelayTime::create(1), name)))
        << name;
  }
  // The three In, Out and InOut forms of the back, bounce, elastic, exponential, sine and plain
  // rate curves make 18 names, and the three in the loop above bring them to 21. Adding a name to
  // the table means raising this count.
  EXPECT_EQ(zq::ACTION_EASING.size(), 21u);
}

TEST(RecipeBlocks, AnUnknownEasingLeavesTheActionUnchanged) {
  ActionPtr a = engine::MoveBy::create(1, {10, 0});
  // An unknown or empty name is no error: the action comes back as the same pointer and would run
  // without easing.
  EXPECT_EQ(zq::newEasing(a, "WOBBLE"), a);
  EXPECT_EQ(zq::newEasing(a, ""), a);
  EXPECT_EQ(zq::create(a, {.easing = zq::EasingChoice("nothing")}), a);
}

// Checks two properties after a run: the one the runner drives and one it must leave alone. In
// scaleToBoth the second is the other axis, which has to follow as well.
struct RunnerCase {
  const char* name;
  std::function<ActionPtr(const NodePtr&)> run;
  Prop prop;
  float value;
  Prop kept;
  float keptValue;
};

class Runner : public RecipeTest, public ::testing::WithParamInterface<RunnerCase> {};

TEST_P(Runner, ReachesItsTargetAndKeepsTheOtherValue) {
  const RunnerCase& c = GetParam();
  NodePtr n = makeNode();
  // Starting between the limits makes both clamped fades travel: to 255 for a requested 300 and to
  // 0 for a requested -20.
  n->setOpacity(100);
  // Each runner returns the action it started, and a null result would mean that nothing runs.
  ASSERT_TRUE(c.run(n));
  at(0.5f);
  EXPECT_NEAR(read(*n, c.prop), c.value, 1e-3);
  EXPECT_NEAR(read(*n, c.kept), c.keptValue, 1e-3);
}

// Each runner here takes 0.5 s, the moment the test reads. An option left out keeps its axis: a
// move given only x leaves y at 300. Opacity is clamped to 0 to 255 and rounded, so 99.6 ends at
// 100, where cutting off the fraction would give 99.
INSTANTIATE_TEST_SUITE_P(
    Recipes, Runner,
    ::testing::Values(
        RunnerCase{"moveToOnlyX", [](auto n) { return zq::moveTo(n, {.time = 0.5f, .x = 50.0f}); },
                   Prop::X, 50, Prop::Y, Y0},
        RunnerCase{"moveToOnlyY", [](auto n) { return zq::moveTo(n, {.time = 0.5f, .y = 50.0f}); },
                   Prop::Y, 50, Prop::X, X0},
        RunnerCase{"moveByOnlyY", [](auto n) { return zq::moveBy(n, {.time = 0.5f, .y = -20.0f}); },
                   Prop::Y, Y0 - 20, Prop::X, X0},
        RunnerCase{"rotateTo",
                   [](auto n) { return zq::rotateTo(n, {.time = 0.5f, .rotate = 45.0f}); },
                   Prop::Rotation, 45, Prop::X, X0},
        RunnerCase{"fadeToAbove",
                   [](auto n) { return zq::fadeTo(n, {.time = 0.5f, .opacity = 300.0f}); },
                   Prop::Opacity, 255, Prop::X, X0},
        RunnerCase{"fadeToBelow",
                   [](auto n) { return zq::fadeTo(n, {.time = 0.5f, .opacity = -20.0f}); },
                   Prop::Opacity, 0, Prop::X, X0},
        RunnerCase{"fadeToFraction",
                   [](auto n) { return zq::fadeTo(n, {.time = 0.5f, .opacity = 99.6f}); },
                   Prop::Opacity, 100, Prop::X, X0},
        RunnerCase{"scaleToBoth",
                   [](auto n) { return zq::scaleTo(n, {.time = 0.5f, .scale = 2.0f}); },
                   Prop::ScaleX, 2, Prop::ScaleY, 2},
        RunnerCase{"scaleToOnlyX",
                   [](auto n) { return zq::scaleTo(n, {.time = 0.5f, .scaleX = 3.0f}); },
                   Prop::ScaleX, 3, Prop::ScaleY, 1},
        RunnerCase{"scaleToOnlyY",
                   [](auto n) { return zq::scaleTo(n, {.time = 0.5f, .scaleY = 0.5f}); },
                   Prop::ScaleY, 0.5f, Prop::ScaleX, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipeTest, RunnersHonourEasingDelayAndCompletion) {
  NodePtr n = makeNode();
  int calls = 0;
  // The fields follow the declaration order of the options, which designated initializers require.
  zq::moveBy(n, {.easing = zq::EasingChoice("SINEINOUT"),
                 .delay = 1.0f,
                 .onComplete = [&] { ++calls; },
                 .time = 1.0f,
                 .x = 100.0f});
  at(1);
  EXPECT_NEAR(n->position().x, X0, 1e-3);
  // Half a second after the delay, the middle of the move. SINEINOUT is symmetric about its
  // middle, so half the time gives half the way, 50 units.
  at(1.5f);
  EXPECT_NEAR(n->position().x, X0 + 50, 0.5f);
  at(2 + kFrame);
  EXPECT_NEAR(n->position().x, X0 + 100, 1e-3);
  EXPECT_EQ(calls, 1);
}

TEST(RecipeBlocks, ExecuteAndRunnersAssertOnAMissingNode) {
  // This test has no fixture, so it brings its own driver, whose log is searched at the end.
  testsupport::Driver driver;
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"execute", [] { zq::execute(nullptr, engine::DelayTime::create(1)); }},
      {"rotateTo", [] { zq::rotateTo(nullptr, {.time = 1.0f, .rotate = 1.0f}); }},
      {"moveTo", [] { zq::moveTo(nullptr, {.time = 1.0f}); }},
      {"moveBy", [] { zq::moveBy(nullptr, {.time = 1.0f}); }},
      {"fadeTo", [] { zq::fadeTo(nullptr, {.time = 1.0f}); }},
      {"scaleTo", [] { zq::scaleTo(nullptr, {.time = 1.0f, .scale = 1.0f}); }},
  };
  for (const auto& [name, call] : calls) {
    // A call that returns normally reaches ADD_FAILURE, which records the failure and lets the
    // loop go on to the remaining names. The message carries the name of the function called, for
    // example "zq::moveTo() - target is not a node", so a runner that left the check to execute()
    // would fail here.
    try {
      call();
      ADD_FAILURE() << name << " did not assert";
    } catch (const GameAssertError& e) {
      EXPECT_EQ(std::string(e.what()), "zq::" + name + "() - target is not a node");
    }
  }
  EXPECT_TRUE(driver.logContains("target is not a node"));
}

TEST_F(RecipeTest, ScaleToWithoutAnyScaleRunsNothing) {
  NodePtr n = makeNode();
  // With none of the three scale fields set there is no target, so scaleTo returns null and starts
  // no action.
  EXPECT_EQ(zq::scaleTo(n, {.time = 1.0f}), nullptr);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(RecipeTest, ManagerCallsStopPauseAndResumeANodesActions) {
  NodePtr n = makeNode();
  zq::lrMoveBy(n, 1, 60);
  at(0.5f);
  // Paused after 0.5 s of motion and resumed at 1 s, the action has run for 1 s in all when the
  // clock shows 1.5 s. That is its first turning point, 60 units to the right.
  zq::pauseTarget(n);
  const float x = n->position().x;
  at(1);
  EXPECT_EQ(n->position().x, x);
  zq::resumeTarget(n);
  at(1.5f);
  // One frame of this motion is 60 * kFrame units on average, so the tolerance leaves room for the
  // frames around the pause and the resume.
  EXPECT_NEAR(n->position().x, X0 + 60, 1.5f);
  zq::stopTarget(n);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  // The manager calls accept a null node and do nothing, unlike execute() and the runners, which
  // assert.
  zq::stopTarget(nullptr);
  zq::pauseTarget(nullptr);
  zq::resumeTarget(nullptr);
}

// Only the actions (delayed calls included) stop: the node still takes touches and keys and
// its per-frame update goes on.
TEST_F(RecipeTest, PauseTargetLeavesTouchesKeysAndTheUpdateRunning) {
  NodePtr n = makeNode();
  // With this anchor the node covers x 200 to 300 and y 300 to 340, so the tap at (250, 320) lands
  // inside it.
  n->setAnchorPoint({0, 0});
  int touches = 0, keys = 0, updates = 0, delayed = 0;
  // Returns true for each event, because the count is already above zero after the increment. The
  // one tap then arrives as two events, its beginning and its end.
  n->setTouchHandler([&touches](const engine::TouchEvent&) { return ++touches > 0; });
  n->setTouchEnabled(true);
  n->setKeyHandler([&keys](const std::string&, const std::string&) { ++keys; });
  n->scheduleUpdate([&updates](float) { ++updates; });
  n->scheduleOnce([&delayed] { ++delayed; }, 0.1f);
  zq::pauseTarget(n);
  // Taken after the pause, so the growth measured below comes entirely from frames in which the
  // actions stood still.
  const int updatesBefore = updates;
  driver_.tap(engine::Vec2{250, 320});
  driver_.pressBack();
  // Five times the 0.1 s that the delayed call was set to wait, so a delay that went on counting
  // would have fired by now.
  driver_.advance(0.5f);
  EXPECT_EQ(touches, 2) << "began and ended";
  EXPECT_EQ(keys, 1);
  EXPECT_GT(updates, updatesBefore + 20);
  EXPECT_EQ(delayed, 0) << "the delayed call is an action: it waits";
  zq::resumeTarget(n);
  // Longer than the whole 0.1 s delay. The call comes due whether or not any of its wait had
  // already passed before the pause.
  driver_.advance(0.2f);
  EXPECT_EQ(delayed, 1);
}

TEST_F(RecipeTest, PlayAnimationOnceWithDelayRemovalAndCompletion) {
  NodePtr n = makeNode();
  std::vector<float> shown;
  auto animation =
      engine::Animate::create(2, 0.5f, [&](int) { shown.push_back(float(frames_) * kFrame); });
  bool done = false;
  zq::playAnimationOnce(
      n, animation, true, [&] { done = true; }, 1);
  // The node is hidden as soon as the call returns, before any frame is stepped, and stays so
  // until the delay is over.
  EXPECT_FALSE(n->isVisible());
  at(1 - 2 * kFrame);
  EXPECT_FALSE(n->isVisible());
  at(1 + kFrame);
  EXPECT_TRUE(n->isVisible());
  at(2 + 2 * kFrame);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(done);
  // Removal takes the node out of the scene, but the test's own pointer keeps the object alive for
  // this check.
  EXPECT_EQ(n->parent(), nullptr);
}

TEST_F(RecipeTest, PlayAnimationForeverWaitsItsDelayBeforeEveryCycle) {
  NodePtr n = makeNode();
  std::vector<float> firstFrames;
  auto animation = engine::Animate::create(2, 0.5f, [&](int i) {
    // Animation frame 0 marks the start of a cycle, so the list holds one entry for each cycle.
    if (i == 0) firstFrames.push_back(float(frames_ - 1) * kFrame);
  });
  zq::playAnimationForever(n, animation, 1);
  EXPECT_FALSE(n->isVisible());
  at(0.95f);
  EXPECT_FALSE(n->isVisible());
  EXPECT_TRUE(firstFrames.empty());
  // A cycle is the 1 s delay plus 1 s of animation, so cycles start at 1, 3 and 5 s. Stopping at
  // 5.1 s catches the third start and stays well ahead of the one at 7 s.
  at(5.1f);
  EXPECT_TRUE(n->isVisible());
  ASSERT_EQ(firstFrames.size(), 3u);
  EXPECT_NEAR(firstFrames[0], 1, 2 * kFrame);
  EXPECT_NEAR(firstFrames[1], 3, 2 * kFrame);
  EXPECT_NEAR(firstFrames[2], 5, 2 * kFrame);
}

TEST_F(RecipeTest, PlayAnimationForeverWithoutDelayLoopsAtOnce) {
  NodePtr n = makeNode();
  int firsts = 0;
  zq::playAnimationForever(n, engine::Animate::create(2, 0.5f, [&](int i) { firsts += i == 0; }));
  EXPECT_TRUE(n->isVisible());
  at(3.5f);
  // Without a delay a cycle lasts 1 s, and starts at 0, 1, 2 and 3 s give four by 3.5 s.
  EXPECT_EQ(firsts, 4);
}

// ---- crossings and sprite fields ------------------------------------------------------------

TEST_F(RecipeTest, CloudCrossingTimings) {
  NodePtr cloud = makeNode();
  cloud->setContentSize({100, 40});
  cloud->setPosition(500, 400);
  // Direction 1 flies left at 10 units per second. From x 500 to -200 is 700 units, so the cloud
  // arrives at 70 s and has covered half, down to x 150, at 35 s.
  zq::cloudFlyRepeat(cloud, 1, 10);
  at(35);
  EXPECT_NEAR(cloud->position().x, 150, 0.5f);
  at(70);
  EXPECT_NEAR(cloud->position().x, -200, 0.5f);
  at(70.4f);
  EXPECT_NEAR(cloud->position().x, -200, 0.5f) << "waits out of sight";
  // After half a second out of sight the cloud jumps to the right end. The extra frame puts the
  // check just behind the jump.
  at(70.5f + kFrame);
  EXPECT_NEAR(cloud->position().x, 1587, 0.5f);
  // Every further crossing covers 1787 units: 178.7 s at 10 units per second.
  at(70.5f + 178.7f);
  EXPECT_NEAR(cloud->position().x, -200, 0.5f);
  at(70.5f + 178.7f + 0.5f + kFrame);
  EXPECT_NEAR(cloud->position().x, 1587, 0.5f);
  EXPECT_EQ(cloud->position().y, 400);
}

// One crossing recipe: it flies to target, stands there out of sight, then jumps to reentry on the
// opposite side. Both positions are x values.
struct CrossCase {
  const char* name;
  std::function<void(const NodePtr&)> start;
  float arrive;  // time of the first arrival out of sight
  float target;
  float reenter;  // time of the first re-entry
  float reentry;
};

class Crossing : public RecipeTest, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(Crossing, ArrivesOutOfSightAndReentersFromTheOtherSide) {
  const CrossCase& c = GetParam();
  NodePtr n = makeNode();
  n->setContentSize({100, 40});
  // The arrival times in the table are counted from x 500, except for the bird, whose start
  // function moves the node to x 200 first.
  n->setPosition(500, 400);
  c.start(n);
  at(c.arrive);
  EXPECT_NEAR(n->position().x, c.target, 0.5f);
  // Still at the target two frames before the re-entry, which proves that the wait lasts its full
  // length.
  at(c.reenter - 2 * kFrame);
  EXPECT_NEAR(n->position().x, c.target, 0.5f);
  at(c.reenter + kFrame);
  EXPECT_NEAR(n->position().x, c.reentry, 0.5f);
}

// Direction 2 flies right: from 500 to 1587 is 1087 units, 108.7 s at 10 units per second, plus a
// wait of 0.5 s. With an own field width of 1000 the target is 1200, and 700 units at 20 per
// second take 35 s. The bird needs 400 / 10 = 40 s.
INSTANTIATE_TEST_SUITE_P(
    Recipes, Crossing,
    ::testing::Values(
        CrossCase{"rightwards", [](auto n) { zq::cloudFlyRepeat(n, 2, 10); }, 108.7f, 1587, 109.2f,
                  -200},
        CrossCase{"defaultSpeed", [](auto n) { zq::cloudFlyRepeat(n, 1); }, 70, -200, 70.5f, 1587},
        CrossCase{"ownField", [](auto n) { zq::cloudFlyRepeat2(n, 2, 20, 1000); }, 35, 1200, 35.5f,
                  -200},
        // A 40-s crossing in a 60-s period waits 20 s out of sight.
        CrossCase{"birdPeriod",
                  [](auto n) { n->setPositionX(200), zq::birdFlyInterval(n, 1, 10, 60); }, 40, -200,
                  60, 1587}));

TEST_F(RecipeTest, BirdWithAPeriodShorterThanItsCrossingDoesNotWait) {
  NodePtr n = makeNode();
  n->setContentSize({100, 40});
  n->setPosition(200, 400);
  // From x 200 to -200 takes 40 s, more than the period of 30 s, so no waiting time is left and
  // the bird is on the other side within two frames of arriving.
  zq::birdFlyInterval(n, 1, 10, 30);
  at(40);
  EXPECT_NEAR(n->position().x, -200, 0.5f);
  at(40 + 2 * kFrame);
  EXPECT_NEAR(n->position().x, 1587, 0.5f);
}

TEST_F(RecipeTest, BalloonCrossesFirstAtARandomSpeedThenAtTen) {
  NodePtr n = makeNode();
  n->setContentSize({100, 40});
  n->setPosition(500, 400);
  engine::Random replay(driver_.seed());
  const float r = float(replay.range(10, 20));
  // The first crossing of 700 units takes 3.5 s for each step of r: 35 s for r = 10 and 70 s for r
  // = 20, which is 20 down to 10 units per second.
  const float first = 70.0f * r / 20.0f;
  zq::ballonFlyRepeat(n, 1);
  at(first);
  EXPECT_NEAR(n->position().x, -200, 0.5f);
  at(first + 0.5f + kFrame);
  EXPECT_NEAR(n->position().x, 1587, 0.5f);
  // The next crossing has the full 1787 units at the fixed 10 per second, whatever r was.
  at(first + 0.5f + 178.7f);
  EXPECT_NEAR(n->position().x, -200, 0.5f);
}

TEST_F(RecipeTest, ScreenScrollWrapsLeftwardsToTheRightEdge) {
  NodePtr n = makeNode();
  n->setContentSize({100, 40});
  n->setPosition(-80, 100);  // anchor (0, 0): the right edge is at x + 100
  zq::loopMoveInScreen(n, -50);
  const float W = CONFIG_SCREEN_WIDTH;
  // The right edge is followed in world coordinates: the point 100 units along the node's own x
  // axis. It starts at 20 and moves left at 50 units per second.
  float lastRight = n->convertToWorldSpace({100, 0}).x;
  bool wrapped = false;
  // The limit on the number of frames ends the loop if no wrap comes, and the assertion after it
  // then reports that.
  for (int i = 0; i < 120 && !wrapped; ++i) {
    driver_.step();
    const float right = n->convertToWorldSpace({100, 0}).x;
    // The node moves left, so an edge that suddenly lies further right can only be the wrap. The
    // edge must have passed 0 the frame before, and it returns at W + 100, which puts the node's
    // left side exactly at the screen's right edge.
    if (right > lastRight) {
      wrapped = true;
      EXPECT_LT(lastRight, 0);
      EXPECT_NEAR(right, W + 100, 1e-3);
    }
    lastRight = right;
  }
  ASSERT_TRUE(wrapped);
  driver_.step(30);
  EXPECT_NEAR(n->convertToWorldSpace({100, 0}).x, W + 100 - 30 * 50 * kFrame, 0.1f)
      << "keeps moving left";
}

TEST_F(RecipeTest, ScreenScrollWrapsRightwardsToTheLeftEdge) {
  NodePtr n = makeNode();
  n->setContentSize({100, 40});
  const float W = CONFIG_SCREEN_WIDTH;
  n->setPosition(W - 5, 100);  // right edge at W + 95
  zq::loopMoveInScreen(n, 50);
  bool wrapped = false;
  for (int i = 0; i < 120 && !wrapped; ++i) {
    driver_.step();
    // The node starts at W - 5 and moves right, so an x below W - 10 means that it has wrapped.
    // Its right edge must then be at 0, just outside the left side of the screen.
    if (n->position().x < W - 10) {
      wrapped = true;
      EXPECT_NEAR(n->convertToWorldSpace({100, 0}).x, 0, 1e-3);
    }
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(RecipeTest, ScreenScrollEndsWithItsChild) {
  NodePtr n = makeNode();
  zq::loopMoveInScreen(n, 50);
  // The recipe adds one child to the node, and the scrolling lives in that child. A caller that
  // clears the node's children therefore ends the scroll as well, and the node stays where it is.
  ASSERT_EQ(n->children().size(), 1u);
  n->removeAllChildren();
  const float x = n->position().x;
  driver_.step(10);
  EXPECT_EQ(n->position().x, x);
}

TEST_F(RecipeTest, LoopMoveInBgAndBubbleRise) {
  NodePtr bg = makeNode();
  // The run of 100 units at 50 per second takes 2 s and begins at x 0, not at the node's own x of
  // 200. At 3 s the second run is halfway, at x 50 again.
  zq::loopMoveInBg(bg, {0, 50}, {100, 50}, 50);
  NodePtr bubble = makeNode();
  engine::Random replay(driver_.seed());
  // The rise takes between 4 and 10 s, drawn once. The match needs loopMoveInBg, called earlier,
  // to draw nothing from the generator.
  const float t = float(replay.range(40, 100)) / 10.0f;
  zq::bubbleRise(bubble, {200, 600});
  at(1);
  EXPECT_NEAR(bg->position().x, 50, 0.5f);
  at(2);
  EXPECT_NEAR(bg->position().x, 100, 0.5f);
  at(3);
  EXPECT_NEAR(bg->position().x, 50, 1.0f) << "placed back at the start for the next run";
  at(t - 2 * kFrame);
  EXPECT_NEAR(bubble->position().y, 600, 3);
  // Just after the end of the rise the bubble is back near its first height of 300, at the start
  // of the next one.
  at(t + 2 * kFrame);
  EXPECT_NEAR(bubble->position().y, Y0, 2);
}

TEST_F(RecipeTest, BlownBubblesLeaveEvenlyOverOneSecondAndGo) {
  NodePtr parent = makeNode();
  NodePtr timer = makeNode();
  zq::blowBubble({"a.png", "b.png"}, parent, 3, 4, timer, 100, 100, 400, 500);
  // Four bubbles over one second leave 0.25 s apart, each checked shortly before and after it is
  // due. The first flight takes over 4 s, so none has gone by 1 s and the counts just grow.
  const std::vector<std::pair<float, size_t>> counts = {
      {0.25f - 2 * kFrame, 0}, {0.25f + kFrame, 1}, {0.5f - 2 * kFrame, 1}, {0.5f + kFrame, 2},
      {0.75f + kFrame, 3},     {1 - 2 * kFrame, 3}, {1 + kFrame, 4}};
  for (auto [t, count] : counts) {
    at(t);
    EXPECT_EQ(parent->children().size(), count) << "at " << t;
  }
  for (const NodePtr& b : parent->children()) {
    EXPECT_EQ(b->localZOrder(), 3);
    // The scale is drawn between 10 / 72 and 30 / 72, about 0.139 to 0.417. The small margins
    // absorb float rounding.
    EXPECT_GE(b->scaleX(), 10.0f / 72 - 1e-4);
    EXPECT_LE(b->scaleX(), 30.0f / 72 + 1e-4);
  }
  // Each flight takes 500 / 120 s, then a fade of 0.15 s and removal.
  at(1 + 500.0f / 120 + 0.15f + 3 * kFrame);
  EXPECT_TRUE(parent->children().empty());
}

TEST_F(RecipeTest, FullScreenBubblesSpreadAndRearm) {
  NodePtr parent = makeNode();
  zq::allScreenBubble("bubble.png", parent, 7);
  // All 20 bubbles exist as soon as the call returns, already placed and still transparent, before
  // any frame has run.
  ASSERT_EQ(parent->children().size(), 20u);
  std::vector<Vec2> starts;
  for (const NodePtr& b : parent->children()) {
    EXPECT_EQ(b->localZOrder(), 7);
    EXPECT_GE(b->position().x, 1);
    EXPECT_LE(b->position().x, 1136);
    EXPECT_GE(b->scaleX(), 0.2f - 1e-4);
    EXPECT_LE(b->scaleX(), 0.6f + 1e-4);
    EXPECT_EQ(b->opacity(), 0);
    starts.push_back(b->position());
  }
  const NodePtr first = parent->children().front();
  // The flight time follows from the drawn start height: from y 390 it is (740 - 390) / 7 = 50 s.
  const float rise = (740 - starts.front().y) / 7;
  at(1);
  EXPECT_EQ(first->opacity(), 255);
  at(rise - 2 * kFrame);
  EXPECT_NEAR(first->position().y, 740, 0.5f);
  at(rise + 2 * kFrame);
  // The new start height is at most 640, a clear 100 units below the 740 where the flight ended,
  // so this comparison tells the two cycles apart.
  EXPECT_LT(first->position().y, 641) << "a new cycle starts somewhere on the screen";
}

TEST_F(RecipeTest, FallingFieldDriftsDownAndLeft) {
  NodePtr parent = makeNode();
  zq::floatInScreen(parent, "leaf.png", 4, 5, {}, 10);
  ASSERT_EQ(parent->children().size(), 5u);
  const NodePtr s = parent->children().front();
  const Vec2 start = s->position();
  EXPECT_EQ(s->opacity(), 120);
  EXPECT_GE(s->scaleX(), 0.4f - 1e-4);
  EXPECT_LE(s->scaleX(), 0.6f + 1e-4);
  EXPECT_GE(start.y, 320);
  EXPECT_LE(start.y, 960);
  // The fall time follows from the start height alone, at 640 units in 4 s: from y 800 it is 800 /
  // 160 = 5 s. The end height is drawn between 0 and a third of the screen, so the time does not
  // depend on where the sprite ends.
  const float fall = start.y / (640.0f / 4);
  at(fall);
  EXPECT_NEAR(s->position().x, start.x - 100, 0.5f);
  EXPECT_GE(s->position().y, -0.5f);
  EXPECT_LE(s->position().y, 640.0f / 3 + 0.5f);
  // Half a second after the fall the sprite is back at exactly its first position, so its start is
  // drawn once and kept for later cycles.
  at(fall + 0.5f + 2 * kFrame);
  EXPECT_EQ(s->position(), start);
}

TEST_F(RecipeTest, RisingFieldRisesFromTheLowerHalf) {
  NodePtr parent = makeNode();
  zq::bubbleInScreen(parent, "bubble.png", 100, 6, 200, 5);
  ASSERT_EQ(parent->children().size(), 6u);
  for (const NodePtr& s : parent->children()) {
    EXPECT_EQ(s->opacity(), 200);
    EXPECT_LE(s->position().y, 320);
    EXPECT_GE(s->scaleX(), 0.8f - 1e-4);
  }
  const NodePtr s = parent->children().front();
  const Vec2 start = s->position();
  // Follow the first sprite until it stops rising: the end lies in the upper half within
  // 100 units of the start's x.
  Vec2 last = start;
  // The end point is random, so it is found by watching for two equal positions in a row. The
  // first frame leaves the sprite at its start, and the comparison with start keeps that from
  // counting as the end. When the loop breaks, last holds the resting place.
  for (int i = 0; i < 60 * 12; ++i) {
    driver_.step();
    if (s->position() == last && s->position() != start) break;
    last = s->position();
  }
  EXPECT_GE(last.y, 320 - 0.5f);
  EXPECT_LE(last.y, 640 + 0.5f);
  EXPECT_LE(std::fabs(last.x - start.x), 100.5f);
}

TEST_F(RecipeTest, FloatInScreen2PlaysItsSoundOncePerCycleOfItsFirstSprite) {
  zqtest::TempResources res;
  zqtest::RecordedAudio audio;
  // Puts a short tone under the path that the recipe plays, so the sound it asks for can be found.
  res.copyFixture("audio/tone.ogg", "music_en/sleep/sysj_11.ogg");
  NodePtr parent = makeNode();
  zq::floatInScreen2(parent, {"a.png", "b.png"}, 4, 3, {}, 10);
  ASSERT_EQ(parent->children().size(), 3u);
  const NodePtr first = parent->children().front();
  EXPECT_GE(first->position().y, 640);
  // The fall covers the start height at 160 units per second and is followed by a pause of 1 s.
  // From y 800 a cycle is 5 + 1 = 6 s.
  const float cycle = first->position().y / (640.0f / 4) + 1.0f;
  auto plays = [&] {
    int n = 0;
    // Counts over everything recorded so far, so the expected numbers add up from cycle to cycle.
    // Matching part of the path makes the directory in front of it irrelevant.
    for (const auto& r : audio.backend->records())
      n += r.what == engine::AudioRecord::What::PlayEffect &&
           r.path.find("sysj_11.ogg") != std::string::npos;
    return n;
  };
  // Works like at(), but also advances the recorded audio with each step, which at() does not do.
  // It shares frames_ with the fixture, so times are again absolute and must go forward.
  auto runTo = [&](float t) {
    while (frames_ < int(std::lround(t / kFrame)) + 1) {
      driver_.step();
      audio.frame();
      ++frames_;
    }
  };
  runTo(0.5f);
  EXPECT_EQ(plays(), 1);
  runTo(cycle - 0.2f);
  // Shortly before the cycle ends there is still one play, although three sprites are falling: the
  // sound goes with the first sprite alone.
  EXPECT_EQ(plays(), 1);
  runTo(cycle + 0.5f);
  EXPECT_EQ(plays(), 2);
  runTo(2 * cycle + 0.5f);
  EXPECT_EQ(plays(), 3);
}

}  // namespace
