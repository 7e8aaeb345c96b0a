// The director: running and replacing scenes (immediate and through a transition), the
// order of the frame step, queued input, the virtual clock and reset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// Life-cycle log shared by LifeScene and TestTransition. It is a global and keeps its entries from
// one test to the next, so a test that reads it clears it first and then compares the whole
// sequence or its last entry.
std::vector<std::string> gLife;

struct LifeScene : Scene {
  explicit LifeScene(std::string n) { setName(std::move(n)); }
  // The base class runs first, so the entry is logged once the scene's own enter work is done;
  // onExit follows the same order.
  void onEnter() override {
    Scene::onEnter();
    gLife.push_back(name() + ":enter");
  }
  void onExit() override {
    Scene::onExit();
    gLife.push_back(name() + ":exit");
  }
};

std::shared_ptr<LifeScene> life(const std::string& n) { return std::make_shared<LifeScene>(n); }

// Finishes after `seconds`, logging what the director asks of it.
struct TestTransition : Transition {
  explicit TestTransition(float seconds) : seconds_(seconds) {}
  void start(ScenePtr from, ScenePtr to) override {
    // `from` is null when no scene was running and is logged as "none"; `to` is dereferenced
    // unchecked, so it must be a scene.
    gLife.push_back("start:" + (from ? from->name() : "none") + "->" + to->name());
  }
  bool update(float dt) override {
    elapsed_ += dt;
    ++updates;
    // True tells the director that the transition is over. Time adds up from dt alone, so 0.5 s
    // takes about 30 updates at 60 frames a second, give or take one for float rounding.
    return elapsed_ >= seconds_;
  }
  void draw(Renderer&) override {}
  float duration() const override { return seconds_; }
  int updates = 0;

 private:
  float seconds_, elapsed_ = 0;
};

TEST(DirectorScenes, FirstSceneRunsAtOnceLaterOnesAtTheNextStep) {
  testsupport::Driver d;
  gLife.clear();
  auto a = life("a"), b = life("b");
  d.director().runWithScene(a);
  EXPECT_EQ(d.director().runningScene(), a);
  EXPECT_TRUE(a->isRunning());
  // With a scene already running, the replacement is only noted here: `a` stays the running scene
  // until the step below, which exits it before `b` enters.
  d.director().replaceScene(b);
  EXPECT_EQ(d.director().runningScene(), a);
  d.step();
  EXPECT_EQ(d.director().runningScene(), b);
  EXPECT_EQ(gLife, (std::vector<std::string>{"a:enter", "a:exit", "b:enter"}));
  EXPECT_FALSE(a->isRunning());
}

TEST(DirectorScenes, ReplacedSceneIsCleanedUpSoItsPendingCallsNeverRun) {
  testsupport::Driver d;
  auto a = Scene::create(), b = Scene::create();
  d.run(a);
  int calls = 0;
  a->scheduleOnce([&] { ++calls; }, 0.1f);
  auto child = Node::create();
  a->addChild(child);
  child->runAction(MoveBy::create(1, {10, 0}));
  d.director().replaceScene(b);
  // Sixty frames make one second, ten times the 0.1 s delay, so the call would have had its turn
  // if the cleanup had left it scheduled.
  d.step(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(child->numberOfRunningActions(), 0);
}

TEST(DirectorScenes, ReplacementAskedFromAnActionAppliesAtTheStartOfTheNextStep) {
  testsupport::Driver d;
  gLife.clear();
  auto a = life("a"), b = life("b");
  d.run(a);
  // The delay ends after about three frames and the replacement is asked for in the middle of the
  // sequence. "rest of a" comes before "a:exit" in the log because the old scene finishes its
  // frame; the swap waits for the next of the ten steps.
  a->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                   d.director().replaceScene(b);
                                   gLife.push_back("asked");
                                 }),
                                 CallFunc::create([&] { gLife.push_back("rest of a"); })}));
  d.step(10);
  EXPECT_EQ(gLife,
            (std::vector<std::string>{"a:enter", "asked", "rest of a", "a:exit", "b:enter"}));
}

TEST(DirectorScenes, TransitionEntersAtTheStartExitsAtTheEndAndBlocksTouches) {
  testsupport::Driver d;
  gLife.clear();
  auto a = life("a"), b = life("b");
  d.run(a);
  int taps = 0;
  auto button = Node::create();
  // The button covers the whole 1136 x 640 design area, so a tap at (100, 100) hits it whenever
  // touches are let through.
  button->setContentSize({1136, 640});
  button->setTouchHandler([&](const TouchEvent& e) {
    // The comparison adds 1 for "began" and 0 for other phases, so one tap counts once although it
    // also sends a release.
    taps += e.name == "began";
    return true;
  });
  button->setTouchEnabled(true);
  b->addChild(button);
  auto t = std::make_shared<TestTransition>(0.5f);
  d.director().replaceScene(b, t);
  d.step();
  EXPECT_TRUE(d.director().isInTransition());
  // Both scenes are live during the transition: `b` has entered before start() is called, and `a`
  // has not exited. runningScene() goes on naming `a` until the transition ends.
  EXPECT_EQ(gLife, (std::vector<std::string>{"a:enter", "b:enter", "start:a->b"}));
  EXPECT_TRUE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  EXPECT_EQ(d.director().runningScene(), a);
  EXPECT_FALSE(d.director().touchDispatcher().isEnabled());
  d.tap(Vec2{100, 100});
  EXPECT_EQ(taps, 0);
  // Thirty frames are the full 0.5 s; with the frames already run this is enough to finish the
  // transition even if rounding costs one more update.
  d.step(30);
  EXPECT_FALSE(d.director().isInTransition());
  EXPECT_EQ(d.director().runningScene(), b);
  EXPECT_EQ(gLife.back(), "a:exit");
  EXPECT_FALSE(a->isRunning());
  // The tolerance of two frames accepts 28 to 32 updates around the ideal 30.
  EXPECT_NEAR(float(t->updates) / 60, 0.5f, 2.0f / 60);
  d.tap(Vec2{100, 100});
  EXPECT_EQ(taps, 1);
}

TEST(DirectorScenes, TransitionWithNothingRunningAndOneCutShort) {
  testsupport::Driver d;
  gLife.clear();
  auto a = life("a"), b = life("b"), c = life("c");
  d.director().replaceScene(a, std::make_shared<TestTransition>(1));
  d.step();
  EXPECT_EQ(gLife, (std::vector<std::string>{"a:enter", "start:none->a"}));
  // About six frames, or 0.1 s, of the one-second transition have run, so the next replacement
  // arrives while it is still going on.
  d.step(5);
  d.director().replaceScene(b, std::make_shared<TestTransition>(1));
  d.step();
  // The first change is finished at once, then the second starts from its scene.
  EXPECT_EQ(d.director().incomingScene(), b);
  // The log names `a` as the scene being left, so the unfinished change to `a` was completed
  // before the second transition started.
  EXPECT_EQ(gLife.back(), "start:a->b");
  // A replacement without a transition also cuts short the one in progress. Both older scenes must
  // end up exited, and touches must be enabled again although the second transition never ran its
  // full second.
  d.director().replaceScene(c);
  d.step();
  EXPECT_EQ(d.director().runningScene(), c);
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  EXPECT_TRUE(d.director().touchDispatcher().isEnabled());
}

TEST(DirectorStep, RunsCompletionsReplacementInputActionsUpdatesTransitionAndHookInThatOrder) {
  testsupport::Driver d;
  std::vector<std::string> order;
  auto a = Scene::create(), b = Scene::create();
  d.run(a);
  auto node = Node::create();
  node->setContentSize({2000, 2000});
  node->setTouchHandler([&](const TouchEvent&) {
    order.push_back("input");
    return true;
  });
  node->setTouchEnabled(true);
  b->addChild(node);
  node->runAction(CallFunc::create([&] { order.push_back("action"); }));
  node->scheduleUpdate([&](float) {
    // The size check stops the log from growing if further frames run; the single step below adds
    // five entries, well under the limit of eight.
    if (order.size() < 8) order.push_back("update");
  });
  runAsync([] {}, [&] { order.push_back("completion"); });
  d.director().setDrawHook([&] {
    if (order.size() < 8) order.push_back("draw");
  });
  d.director().touchBegan({10, 10});  // queued before the replacement: reaches the new scene
  d.director().replaceScene(b);
  // Exactly one frame is run, straight on the director, so the five entries all come from the same
  // step and their order is the order inside it.
  d.director().step(1.0f / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"completion", "input", "action", "update", "draw"}));
}

TEST(DirectorStep, QueuedInputIsDeliveredInOrderOnlyByStep) {
  testsupport::Driver d;
  auto s = Scene::create();
  d.run(s);
  std::vector<std::string> seen;
  auto n = Node::create();
  n->setContentSize({100, 100});
  n->setTouchHandler([&](const TouchEvent& e) {
    seen.push_back(e.name);
    return true;
  });
  n->setTouchEnabled(true);
  // Key and state are joined without a separator, so pressing "back" is logged as "backPressed".
  n->setKeyHandler([&](const std::string& k, const std::string& t) { seen.push_back(k + t); });
  s->addChild(n);
  d.director().touchBegan({5, 5});
  d.director().touchMoved({6, 6});
  d.director().keyPressed("back");
  d.director().touchEnded({7, 7});
  EXPECT_TRUE(seen.empty());
  d.step();
  // The key press keeps its place between the move and the release, so touches and keys come out
  // in one common order and not grouped by kind.
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "backPressed", "ended"}));
  d.director().dispatchTouchBegan({5, 5});  // the immediate form
  EXPECT_EQ(seen.back(), "began");
}

TEST(DirectorStep, ClockCountsVirtualTimeAndIgnoresBadDt) {
  testsupport::Driver d;
  d.run(Scene::create());
  // run() has already taken one frame, so 59 more make 60, and 60 frames of 1/60 s make one
  // second.
  d.step(59);
  EXPECT_NEAR(d.director().totalTime(), 1.0, 1e-4);
  EXPECT_EQ(d.director().frameCount(), 60u);
  d.director().step(std::numeric_limits<float>::quiet_NaN());
  d.director().step(-1);
  // A NaN or negative dt adds no time, yet the two calls still count as frames: 60 becomes 62.
  EXPECT_NEAR(d.director().totalTime(), 1.0, 1e-4);
  EXPECT_EQ(d.director().frameCount(), 62u);
}

TEST(DirectorStep, ResetDropsSceneActionsInputAndHook) {
  testsupport::Driver d;
  auto s = Scene::create();
  d.run(s);
  int hooks = 0, calls = 0;
  d.director().setDrawHook([&] { ++hooks; });
  auto n = Node::create();
  s->addChild(n);
  n->scheduleOnce([&] { ++calls; }, 0.1f);
  d.director().touchBegan({1, 1});
  d.director().setDesignSize({2000, 1000});
  d.director().reset();
  EXPECT_EQ(d.director().runningScene(), nullptr);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  // The design size set above does not survive the reset; it returns to the default of 1136 x 640.
  EXPECT_EQ(d.director().winSize(), Size(1136, 640));
  EXPECT_EQ(d.director().totalTime(), 0);
  // Half a second passes, well beyond the 0.1 s delay, so a surviving call or draw hook would show
  // in the counters.
  d.step(30);
  EXPECT_EQ(hooks, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s->isRunning());
}

TEST(DirectorStep, DesignSizeSetsNewScenesAndRejectsBadSizes) {
  testsupport::Driver d;
  d.director().setDesignSize({960, 640});
  EXPECT_EQ(Scene::create()->contentSize(), Size(960, 640));
  // A zero width and a NaN width are both refused with a log line, and the last good size, 960 x
  // 640, stays in force.
  d.director().setDesignSize({0, 640});
  d.director().setDesignSize({std::numeric_limits<float>::quiet_NaN(), 1});
  EXPECT_EQ(d.director().winSize(), Size(960, 640));
  EXPECT_TRUE(d.logContains("design size"));
}

TEST(DriverBasics, SeedsFromTheTestNameAndCapturesTheLog) {
  uint64_t s1, s2;
  {
    testsupport::Driver d;
    s1 = d.seed();
    logError("hello from the test");
    EXPECT_TRUE(d.logContains("hello from the test"));
  }
  {
    testsupport::Driver d;
    s2 = d.seed();
    // The first driver ended with its block, so this one starts with a log of its own; the seed is
    // equal because both were made in the same test.
    EXPECT_FALSE(d.logContains("hello from the test"));
    testsupport::Driver e(7);
    EXPECT_EQ(e.seed(), 7u);
  }
  EXPECT_EQ(s1, s2);
}

TEST(DriverBasics, TapOnANodeHitsTheCentreOfItsBoxAndFindSearchesTheScene) {
  testsupport::Driver d;
  auto s = Scene::create();
  auto holder = Node::create();
  holder->setPosition(200, 100);
  auto n = Node::create();
  n->setName("target");
  n->setContentSize({40, 40});
  n->setPosition(10, 10);
  holder->addChild(n);
  s->addChild(holder);
  d.run(s);
  // Starts at a point the tap cannot produce, so a handler that never ran fails the checks below.
  Vec2 hit{-1, -1};
  n->setTouchHandler([&](const TouchEvent& e) {
    hit = {e.x, e.y};
    return true;
  });
  n->setTouchEnabled(true);
  d.tap(d.find("target"));
  // The parent's offset, the node's own position and half its size add up: 200 + 10 + 20 = 230
  // across and 100 + 10 + 20 = 130 up.
  EXPECT_FLOAT_EQ(hit.x, 230);
  EXPECT_FLOAT_EQ(hit.y, 130);
  EXPECT_EQ(d.find("nothing"), nullptr);
}

}  // namespace
