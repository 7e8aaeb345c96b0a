// The kitchens' hint hand on the placeholder hand armature: the tap and drag cycles over
// virtual time, a point drawn anew each cycle, the end, and its guards (no points, a missing
// offset).
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "src/app/gameobject/HandTip.h"
#include "tests/app/test_armaturetype_support.h"

using armtest::HandArmatureTest;
using engine::Vec2;

namespace {

// Places hint hands in a scene and stops virtual time at chosen points of their cycles to read
// opacity, position and scale. Tap and drag cycles both last six seconds and repeat by themselves
// until the hand is ended. The hand() helper only creates and adds one, so a test starts it with
// fingerSeqAct or fingerMoved, while HandTip::show creates and starts in one call. HandTip::end
// and fingerDel let it fade and leave its parent.
class KitchenHand : public HandArmatureTest {
 protected:
  std::shared_ptr<kitchen::HandTip> hand(std::vector<Vec2> points, std::vector<Vec2> offsets = {}) {
    auto h = kitchen::HandTip::create(std::move(points), std::move(offsets));
    // A non-fatal check, because ASSERT works only in functions that return void.
    EXPECT_TRUE(h->hasArmature());
    scene->addChild(h, 10);
    return h;
  }
  // The hand's opacity at each of these times (seconds from now, increasing).
  std::vector<int> opacityAt(const std::shared_ptr<kitchen::HandTip>& h,
                             const std::vector<float>& times) {
    std::vector<int> seen;
    float now = 0;
    for (float t : times) {
      // The times count from the call, so only the difference is advanced: 0.15 and then 2.4 gives
      // a step of 2.25 s. The list has to be in rising order.
      driver.advance(t - now);
      now = t;
      seen.push_back(h->opacity());
    }
    return seen;
  }
};

TEST_F(KitchenHand, TapCycleIsTransparentFrom3_3To6Seconds) {
  auto h = hand({{190, -100}});
  h->fingerSeqAct();
  EXPECT_TRUE(h->isVisible());
  EXPECT_FLOAT_EQ(h->getScale(), kitchen::HandTip::kScale);
  EXPECT_EQ(h->getCurrentMovementID(), "belmira_xzyx_sj");
  EXPECT_FLOAT_EQ(h->getSpeedScale(), 0.8f);
  // The samples sit just inside the changes: 3.35 s is right after the fade-out, 5.95 s right
  // before the new cycle, and 6.15 s is 0.15 s into that cycle, when the hand is opaque again.
  const std::vector<int> seen = opacityAt(h, {0.15f, 2.4f, 3.35f, 4.5f, 5.95f, 6.15f});
  EXPECT_EQ(seen, (std::vector<int>{255, 255, 0, 0, 0, 255}));
  EXPECT_TRUE(h->armature()->animation().isPlaying()) << "the next cycle taps again";
}

TEST_F(KitchenHand, DragCycleSlidesByTheOffsetAndIsTransparentFrom2_3To6Seconds) {
  auto h = hand({{80, 350}}, {{-250, -60}});
  h->fingerMoved();
  // The slide is over by 1.05 s: 80 - 250 gives -170 and 350 - 60 gives 290.
  driver.advance(1.05f);
  EXPECT_EQ(h->position(), (Vec2{-170, 290}));
  EXPECT_FALSE(h->armature()->animation().isPlaying()) << "the drag hint plays no movement";
  // From 1.05 s on: 1.4 s, 2.35 s, 5.9 s and 6.15 s of the cycle.
  const std::vector<int> seen = opacityAt(h, {0.35f, 1.3f, 4.85f, 5.1f});
  EXPECT_EQ(seen, (std::vector<int>{255, 0, 0, 255}));
  EXPECT_FLOAT_EQ(h->getScale(), kitchen::HandTip::kScale);
}

TEST_F(KitchenHand, AMissingOffsetSlidesBy70ToTheRight) {
  // Two points and one offset: the second point has none.
  auto h = hand({{100, 100}, {300, 200}}, {{0, 50}});
  std::set<std::pair<float, float>> ends;
  // The point is drawn at random, so twelve rounds are played to make both turn up.
  for (int cycle = 0; cycle < 12; ++cycle) {
    h->fingerMoved();
    driver.advance(1.05f);
    ends.insert({h->position().x, h->position().y});
    // Without this the waiting repeat of this round would run on beside the next fingerMoved.
    h->stopAllActions();
  }
  // The first point moves by its own offset, (100, 100) to (100, 150). The second falls back to 70
  // to the right, (300, 200) to (370, 200).
  EXPECT_EQ(ends, (std::set<std::pair<float, float>>{{100, 150}, {370, 200}}));
}

TEST_F(KitchenHand, APointIsDrawnAnewEachCycle) {
  const std::vector<Vec2> points = {{80, 430}, {160, 430}, {90, 300}, {170, 300}, {90, 160}};
  auto h = hand(points);
  h->fingerSeqAct();
  std::set<std::pair<float, float>> seen;
  for (int cycle = 0; cycle < 30; ++cycle) {
    // Read at the start of each cycle, when the hand stands on the point just drawn; the six
    // seconds below lead to the next draw.
    seen.insert({h->position().x, h->position().y});
    driver.advance(6.0f);
  }
  EXPECT_EQ(seen.size(), points.size()) << "30 cycles reach every point";
  for (const auto& [x, y] : seen)
    EXPECT_NE(std::find(points.begin(), points.end(), Vec2{x, y}), points.end());

  auto single = hand({{190, -100}});
  single->fingerSeqAct();
  for (int cycle = 0; cycle < 3; ++cycle) {
    EXPECT_EQ(single->position(), (Vec2{190, -100}));
    driver.advance(6.0f);
  }
}

TEST_F(KitchenHand, EndedDuringItsFadeInOrSlideItIsGone0_2SecondsLater) {
  // 0.05 s falls in the fade-in and 0.6 s in the slide, so the end has to cut off both stages.
  for (float at : {0.05f, 0.6f}) {
    auto h = hand({{80, 350}}, {{-250, -60}});
    h->fingerMoved();
    driver.advance(at);
    h->fingerDel();
    EXPECT_FALSE(h->hasPendingRepeat());
    // Removal is due 0.2 s after fingerDel, and the checks at 0.15 s and 0.25 s enclose it. The
    // test's own pointer keeps the hand alive, so its parent can still be read afterwards.
    driver.advance(0.15f);
    EXPECT_EQ(h->parent(), scene.get()) << "still fading at " << at;
    driver.advance(0.1f);
    EXPECT_EQ(h->parent(), nullptr) << "gone after " << at;
    // Seven seconds is longer than a cycle; a repeat that survived the end would show up in it.
    driver.advance(7);
    EXPECT_EQ(h->parent(), nullptr) << "never back";
  }
}

TEST_F(KitchenHand, NoPointsLogsAndShowsNothing) {
  auto h = hand({});
  h->fingerSeqAct();
  h->fingerMoved();
  EXPECT_TRUE(driver.logContains("HandTip: no points to show the hand at"));
  EXPECT_FALSE(h->isVisible());
  EXPECT_FALSE(h->hasPendingRepeat());
  driver.advance(7);
  EXPECT_FALSE(h->isVisible());
}

TEST_F(KitchenHand, ShowStartsTheKindAskedForAndEndForgetsTheHand) {
  engine::NodePtr parent = engine::Node::create();
  scene->addChild(parent);
  auto tap = kitchen::HandTip::show(*parent, 10, "tap", kitchen::HandTip::Kind::Tap, {{1, 2}});
  auto drag = kitchen::HandTip::show(*parent, 10, "drag", kitchen::HandTip::Kind::Drag, {{1, 2}});
  EXPECT_EQ(parent->childByName("tap"), tap);
  EXPECT_EQ(tap->localZOrder(), 10);
  EXPECT_TRUE(tap->armature()->animation().isPlaying());
  EXPECT_FALSE(drag->armature()->animation().isPlaying());
  kitchen::HandTip::end(tap);
  // end() clears the caller's pointer at once while the hand is still fading under its parent, so
  // the checks below look for it by name.
  EXPECT_EQ(tap, nullptr);
  kitchen::HandTip::end(tap);  // nothing held: nothing happens
  driver.advance(0.25f);
  EXPECT_EQ(parent->childByName("tap"), nullptr);
  EXPECT_NE(parent->childByName("drag"), nullptr);
}

}  // namespace
