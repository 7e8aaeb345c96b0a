// The hint hand on the placeholder hand armature: its three hint modes over virtual time,
// the random choice of rows, the scale of each showing and its removal.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "src/app/tips/HandTip.h"
#include "tests/app/test_armaturetype_support.h"

using armtest::HandArmatureTest;
using engine::Vec2;

namespace {

// Starts the hint hand in one of its modes, moves a virtual clock and checks place, opacity, scale
// and animation at chosen moments. hand() builds it from rows, checks that it has an armature and
// puts it on the running fixture's scene. Each test then begins a showing and advances the driver;
// times in the tests add up from that start. Showings that repeat do so 6 s after they began, so
// most advances end just past a known moment.
class HandTipTest : public HandArmatureTest {
 protected:
  std::shared_ptr<HandTip> hand(std::vector<HandTip::Row> rows) {
    auto h = HandTip::create(std::move(rows));
    EXPECT_TRUE(h->hasArmature());
    scene->addChild(h);
    return h;
  }
  // A row is a start point and an end point. The three starts differ, so a position alone tells
  // which row was picked.
  static constexpr HandTip::Row kRowA{{100, 100}, {300, 100}};
  static constexpr HandTip::Row kRowB{{200, 400}, {200, 200}};
  static constexpr HandTip::Row kRowC{{700, 300}, {900, 350}};
};

}  // namespace

TEST_F(HandTipTest, HiddenUntilShown) {
  auto h = hand({kRowA});
  step();
  EXPECT_FALSE(h->isVisible());
  EXPECT_EQ(h->config().size(), 1u);
}

TEST_F(HandTipTest, MovingHintTimeline) {
  auto h = hand({kRowA});
  h->fingerMoved();
  EXPECT_TRUE(h->isVisible());
  EXPECT_EQ(h->position(), kRowA.per_pos);
  EXPECT_EQ(h->opacity(), 0);
  driver.advance(0.12f);
  EXPECT_EQ(h->opacity(), 255) << "faded in over 0.1 s";
  // 0.12 + 0.93 = 1.05 s: past the 1 s move, but before the fade-out at 1.5 s.
  driver.advance(0.93f);
  EXPECT_EQ(h->position(), kRowA.after_pos) << "moved in 1 s";
  EXPECT_EQ(h->opacity(), 255);
  driver.advance(1.3f);  // 2.35 s: faded out over 0.8 s from 1.5 s
  EXPECT_EQ(h->opacity(), 0);
  EXPECT_FALSE(h->armature()->animation().isPlaying()) << "no animation plays";
  driver.advance(3.7f);  // just past 6 s: the next showing
  EXPECT_LT(h->position().x, kRowA.after_pos.x) << "back near the starting point";
  EXPECT_TRUE(h->hasPendingRepeat());
}

TEST_F(HandTipTest, TappingHintPlaysThenStopsOnFrameZero) {
  auto h = hand({kRowA});
  h->fingerSeqAct(0.5f);
  EXPECT_FLOAT_EQ(h->getScale(), 0.5f);
  EXPECT_EQ(h->getCurrentMovementID(), "belmira_xzyx_sj");
  EXPECT_FLOAT_EQ(h->getSpeedScale(), 0.8f);
  driver.advance(1.0f);
  EXPECT_TRUE(h->armature()->animation().isPlaying());
  driver.advance(1.55f);  // past 2.5 s
  EXPECT_FALSE(h->armature()->animation().isPlaying());
  EXPECT_EQ(h->armature()->animation().currentFrame(), 0);
  driver.advance(0.85f);  // past 3.3 s
  EXPECT_EQ(h->opacity(), 0);
  driver.advance(2.7f);  // past 6 s: again, at the default scale
  EXPECT_TRUE(h->armature()->animation().isPlaying());
  EXPECT_FLOAT_EQ(h->getScale(), 0.8f);
}

TEST_F(HandTipTest, EveryShowingSetsItsOwnScale) {
  auto h = hand({kRowA});
  // A scale set beforehand is replaced, not multiplied: the result is 0.6, not 1.2.
  h->setScale(2.0);
  h->fingerMoved(0.6f);
  EXPECT_FLOAT_EQ(h->getScale(), 0.6f);
  driver.advance(6.05f);
  EXPECT_FLOAT_EQ(h->getScale(), 0.8f) << "the repeat uses the default scale";
}

TEST_F(HandTipTest, RowsArePickedAgainForEachRepeat) {
  {
    auto h = hand({kRowB});
    std::set<std::pair<float, float>> starts;
    h->fingerMoved();
    // The first sample is exactly at the start point; later ones may have moved a little. Row B
    // runs straight down from y 400 to 200, so x stays fixed and y can only be lower.
    for (int i = 0; i < 5; ++i) {
      starts.insert({h->position().x, h->position().y});
      driver.advance(6.0f);
      step();
    }
    // Each sample is taken right after a showing began (at most a few frames of movement).
    for (const auto& [x, y] : starts) {
      EXPECT_NEAR(x, kRowB.per_pos.x, 1e-3f);
      EXPECT_LE(y, kRowB.per_pos.y);
      EXPECT_GT(y, kRowB.per_pos.y - 20);
    }
    // The next block uses the same scene, so this hand leaves first.
    h->removeFromParent();
  }
  {
    const HandTip::Row rows[] = {kRowA, kRowB, kRowC};
    auto h = hand({kRowA, kRowB, kRowC});
    std::set<int> picked;
    h->fingerStatic();
    // Even picks would miss some row in 30 draws only about once in 64,000 runs.
    for (int i = 0; i < 30; ++i) {
      Vec2 p = h->position();
      int which = -1;
      for (int r = 0; r < 3; ++r)
        if (p == rows[r].per_pos) which = r;
      ASSERT_GE(which, 0) << "the hand shows up at a configured point";
      picked.insert(which);
      h->fingerStatic();
    }
    EXPECT_EQ(picked.size(), 3u) << "30 picks among 3 rows reach every row";
  }
}

TEST_F(HandTipTest, RestingHintStaysWithoutAnimationOrRepeat) {
  auto h = hand({kRowC});
  h->fingerStatic(0.6f);
  // Long enough for two 6 s periods, so a repeat would have shown itself.
  driver.advance(13.0f);
  EXPECT_TRUE(h->isVisible());
  EXPECT_EQ(h->opacity(), 255);
  EXPECT_EQ(h->position(), kRowC.per_pos);
  EXPECT_FLOAT_EQ(h->getScale(), 0.6f);
  EXPECT_FALSE(h->hasPendingRepeat());
  EXPECT_FALSE(h->armature()->animation().isPlaying());
}

TEST_F(HandTipTest, RestingAfterMovingKeepsThePendingRepeat) {
  auto h = hand({kRowA});
  h->fingerMoved();
  driver.advance(2.5f);
  // The resting hint puts the hand back at its start but leaves the moving hint's timer running:
  // 2.5 + 3.6 = 6.1 s triggers it.
  h->fingerStatic(0.6f);
  EXPECT_EQ(h->position(), kRowA.per_pos);
  EXPECT_TRUE(h->hasPendingRepeat());
  driver.advance(3.6f);  // past 6 s from the moving hint
  driver.advance(1.0f);
  EXPECT_EQ(h->position(), kRowA.after_pos) << "the moving hint came back";
}

TEST_F(HandTipTest, DeletingEndsTheHintForGood) {
  // Deletion is tried during the wait for the repeat (3 s) and in the middle of the move (0.5 s).
  for (bool midMove : {false, true}) {
    auto h = hand({kRowA});
    h->fingerMoved();
    driver.advance(midMove ? 0.5f : 3.0f);
    h->fingerDel();
    EXPECT_FALSE(h->hasPendingRepeat());
    driver.advance(0.1f);
    EXPECT_EQ(h->parent(), scene.get()) << "still there during the wait";
    driver.advance(0.12f);
    EXPECT_EQ(h->parent(), nullptr) << "gone 0.2 s later";
    EXPECT_FALSE(h->isVisible());
    Vec2 at = h->position();
    // Outlasts the 6 s period, so a timer that survived the removal would move the hand. The
    // test's own pointer keeps the node alive for these checks.
    driver.advance(10.0f);
    EXPECT_EQ(h->parent(), nullptr);
    EXPECT_EQ(h->position(), at) << "the move under way ended with the removal";
    EXPECT_EQ(h->numberOfRunningActions(), 0);
  }
}
