// The headless driver's gestures, frame size and scene wait.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "tests/support/Driver.h"

namespace {

using engine::Vec2;

// One touch event as the pad received it, so that tests can check phases and points separately.
struct Seen {
  std::string phase;
  Vec2 at;
};

class DriverGestures : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = engine::Scene::create();
    pad_ = engine::Node::create();
    // The pad reaches from (-500, -500) to (1500, 1500), so the points used by the gestures all
    // fall inside it and no event is lost at an edge.
    pad_->setContentSize({2000, 2000});
    pad_->setPosition({-500, -500});
    pad_->setTouchHandler([this](const engine::TouchEvent& e) {
      seen_.push_back({e.name, {e.x, e.y}});
      return true;
    });
    pad_->setTouchEnabled(true);
    scene->addChild(pad_);
    driver_.run(scene);
  }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const Seen& s : seen_) out.push_back(s.phase);
    return out;
  }

  testsupport::Driver driver_;
  engine::NodePtr pad_;
  std::vector<Seen> seen_;
};

TEST_F(DriverGestures, DragAlongAPolylineVisitsEveryCorner) {
  // Two moves per segment over two segments give four moves, between one press and one release.
  driver_.dragAlong({{0, 0}, {100, 0}, {100, 50}}, 2);
  EXPECT_EQ(phases(),
            (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
  // The last corner appears twice: the final move arrives there and the release happens at the
  // same point.
  const std::vector<Vec2> expected = {{0, 0}, {50, 0}, {100, 0}, {100, 25}, {100, 50}, {100, 50}};
  ASSERT_EQ(seen_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(seen_[i].at.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(seen_[i].at.y, expected[i].y) << i;
  }
  seen_.clear();
  driver_.dragAlong({{7, 8}});
  EXPECT_EQ(phases(), (std::vector<std::string>{"began", "ended"})) << "one point is a tap";
  seen_.clear();
  driver_.dragAlong({});
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DriverGestures, ArcStaysOnItsCircleAndTurnsTheWayAsked) {
  const Vec2 centre{400, 300};
  // A half turn clockwise from the top: the points pass the right-hand side.
  driver_.arc(centre, 100, 90, -90, 4);
  // Four moves plus the press and the release. The half turn is cut into steps of 45 degrees, so
  // index 2 is at angle 0, which is (500, 300), and index 4 is at -90, which is (400, 200).
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_.front().phase, "began");
  EXPECT_EQ(seen_.back().phase, "ended");
  for (const Seen& s : seen_)
    EXPECT_NEAR(std::hypot(s.at.x - centre.x, s.at.y - centre.y), 100, 1e-3);
  EXPECT_NEAR(seen_[0].at.y, 400, 1e-3);
  EXPECT_NEAR(seen_[2].at.x, 500, 1e-3) << "halfway it is at the right";
  EXPECT_NEAR(seen_[4].at.y, 200, 1e-3);
  // More than a whole turn: it goes round again.
  seen_.clear();
  // 720 degrees in 8 moves is 90 per move, so moves 4 and 8 land on the starting point (450, 300),
  // as do the press and the release.
  driver_.arc(centre, 50, 0, 720, 8);
  int atStart = 0;
  for (const Seen& s : seen_)
    atStart += std::abs(s.at.x - 450) < 1e-3 && std::abs(s.at.y - 300) < 1e-3;
  EXPECT_EQ(atStart, 4) << "press, after one turn, after two turns, release";
}

TEST(DriverFrame, FrameSizeSetsTheDesignWidthByItsAspect) {
  {
    testsupport::Driver driver;
    driver.setFrameSize({1024, 768});
    // The design height stays at 640 and the width follows the frame's aspect: 1024 * 640 / 768 is
    // about 853.3.
    EXPECT_NEAR(driver.director().winSize().width, 1024.0f * 640 / 768, 1e-3);
    EXPECT_FLOAT_EQ(driver.director().winSize().height, 640);
    EXPECT_FLOAT_EQ(engine::frameSize().width, 1024);
  }
  EXPECT_FLOAT_EQ(engine::frameSize().width, 1136) << "the next test starts at the default";
}

TEST(DriverScenes, WaitForSceneStepsUntilTheNamedSceneRunsWithoutTransition) {
  testsupport::Driver driver;
  auto first = engine::Scene::create();
  first->setName("First");
  driver.run(first);
  // The scene is already running, so even a wait of zero seconds succeeds.
  EXPECT_TRUE(driver.waitForScene("First", 0));
  auto second = engine::Scene::create();
  second->setName("Second");
  second->scheduleOnce([] {}, 0);
  // The lambda holds its own reference to the second scene, which keeps it alive until the call
  // fires.
  first->scheduleOnce([second] { engine::Director::instance().replaceScene(second); }, 0.5f);
  // A quarter of a second is shorter than the 0.5 s delay, so this wait runs out. The call stays
  // pending, and the next wait of up to one second reaches it.
  EXPECT_FALSE(driver.waitForScene("Second", 0.25f));
  EXPECT_TRUE(driver.waitForScene("Second", 1));
  EXPECT_EQ(driver.sceneName(), "Second");
  EXPECT_FALSE(driver.waitForScene("Third", 0.5f));
}

}  // namespace
