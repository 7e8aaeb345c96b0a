// A callback that throws ends only itself: the error reaches the error hook and the frame
// loop, the other callbacks and later frames go on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/action/Actions.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// Collects error messages for as long as it lives and then puts the earlier hook back. The
// installed lambda points at this very object, so it must stay in place and must not be copied
// while the hook is set.
struct HookCapture {
  std::vector<std::string> messages;
  ErrorHook previous;
  HookCapture() {
    previous = setErrorHook([this](const std::string& m) { messages.push_back(m); });
  }
  ~HookCapture() { setErrorHook(previous); }
};

// With the default anchor the box starts at `p` and extends 100 units right and up, so a box at
// (0, 0) contains the point (50, 50).
NodePtr boxAt(const ScenePtr& scene, Vec2 p) {
  auto n = Node::create();
  n->setContentSize({100, 100});
  n->setPosition(p);
  scene->addChild(n);
  return n;
}

}  // namespace

struct ThrowCase {
  const char* name;
  // Installs a throwing callback on `n` and makes it run (through the driver).
  std::function<void(testsupport::Driver&, const NodePtr& n)> provoke;
};

class ErrorHookBoundary : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ErrorHookBoundary, ThrowIsReportedOnceAndTheLoopGoesOn) {
  // Declared before the driver and therefore destroyed after it, so the hook is still in place
  // while the driver shuts down.
  HookCapture hook;
  testsupport::Driver d;
  auto scene = Scene::create();
  d.run(scene);
  auto n = boxAt(scene, {0, 0});
  // A bystander action that must keep running through the error.
  auto other = boxAt(scene, {300, 300});
  int ticks = 0;
  // An interval of 0 makes this run on every frame. Some cases step the driver themselves while
  // provoking the error, so the count is checked as at least 3.
  other->schedule([&](float) { ++ticks; }, 0);

  GetParam().provoke(d, n);
  d.step(3);

  // Exactly one message is expected even after several more frames. The assertion stops the test
  // here if there is none, because the next line reads the first element.
  ASSERT_EQ(hook.messages.size(), 1u) << GetParam().name;
  EXPECT_EQ(hook.messages[0], "boom");
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(d.scene() == scene);
}

static const ThrowCase kCases[] = {
    {"touch handler",
     [](testsupport::Driver& d, const NodePtr& n) {
       // The return type is spelled out because the body only throws; it would otherwise be
       // deduced as void and not fit a handler that returns bool.
       n->setTouchHandler([](const TouchEvent&) -> bool { throw std::runtime_error("boom"); });
       n->setTouchEnabled(true);
       d.tap(Vec2{50, 50});
     }},
    {"key handler",
     [](testsupport::Driver& d, const NodePtr& n) {
       n->setKeyHandler(
           [](const std::string&, const std::string&) { throw std::runtime_error("boom"); });
       d.pressBack();
     }},
    {"call action",
     [](testsupport::Driver&, const NodePtr& n) {
       n->runAction(CallFunc::create([] { throw std::runtime_error("boom"); }));
     }},
    {"delayed call",
     [](testsupport::Driver&, const NodePtr& n) {
       // The delay is shorter than one frame of 1/60 s, so the call falls due within the three
       // steps that follow.
       n->scheduleOnce([] { throw std::runtime_error("boom"); }, 0.01f);
     }},
    {"per-frame update",
     [](testsupport::Driver&, const NodePtr& n) {
       bool thrown = false;
       // The flag is stored inside the lambda, which is why it is mutable. Only the first frame
       // throws; without the flag, later frames could report again and break the check for a
       // single message.
       n->scheduleUpdate([thrown](float) mutable {
         if (thrown) return;
         thrown = true;
         throw std::runtime_error("boom");
       });
     }},
    {"background completion",
     [](testsupport::Driver&, const NodePtr&) {
       // The background work does nothing; it is the completion that throws.
       runAsync([] {}, [] { throw std::runtime_error("boom"); });
     }},
};

INSTANTIATE_TEST_SUITE_P(Boundaries, ErrorHookBoundary, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string s = info.param.name;
                           // Test names may hold only letters, digits and underscores, so
                           // "per-frame update" becomes "per_frame_update". The cast keeps isalnum
                           // defined for characters with a negative value.
                           for (char& c : s)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return s;
                         });

TEST(ErrorHook, WithoutAHookTheErrorIsOneLogLine) {
  testsupport::Driver d;
  auto scene = Scene::create();
  d.run(scene);
  // No hook is installed by this test, so the message has to be found in the driver's log instead.
  scene->runAction(CallFunc::create([] { throw std::runtime_error("boom"); }));
  d.step(2);
  EXPECT_TRUE(d.logContains("boom"));
}

// An error reported where it was raised ends its handler silently; any other error is
// reported once, by the innermost guard.
TEST(ErrorHook, ReportedErrorEndsItsHandlerWithoutASecondReport) {
  HookCapture hook;
  EXPECT_FALSE(runGuarded([] { throw ReportedError("already told"); }));
  EXPECT_TRUE(hook.messages.empty());
  // The inner guard catches its own error and returns, so the lambda goes on to throw the second
  // one. The outer guard then reports only that, which gives two messages in the order raised.
  EXPECT_FALSE(runGuarded([] {
    runGuarded([] { throw std::runtime_error("inner"); });
    throw std::runtime_error("outer");
  }));
  EXPECT_EQ(hook.messages, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_TRUE(runGuarded([] {}));
}

// The touch phase travels as a typed value beside its name.
TEST(TouchPhase, EveryEventCarriesItsPhaseAndTheMatchingName) {
  testsupport::Driver driver;
  auto scene = Scene::create();
  NodePtr n = boxAt(scene, {0, 0});
  std::vector<std::pair<TouchPhase, std::string>> seen;
  n->setTouchHandler([&seen](const TouchEvent& e) {
    seen.emplace_back(e.phase, e.name);
    return true;
  });
  n->setTouchEnabled(true);
  driver.run(scene);
  driver.dragAlong({{50, 50}, {60, 60}}, 1);
  // The release at (400, 400) lies outside the 100 x 100 box, so the node gets a cancel in place
  // of an end; the move to that point is still delivered. The first gesture stayed inside and
  // ended normally.
  driver.drag({50, 50}, {400, 400}, 1);
  const std::vector<std::pair<TouchPhase, std::string>> expected = {
      {TouchPhase::Began, "began"}, {TouchPhase::Moved, "moved"},
      {TouchPhase::Ended, "ended"}, {TouchPhase::Began, "began"},
      {TouchPhase::Moved, "moved"}, {TouchPhase::Cancelled, "cancelled"}};
  EXPECT_EQ(seen, expected);
}
