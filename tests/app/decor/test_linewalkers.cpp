// The line walkers on the gallery's armatures: trips and their timing, the tap reactions
// and the states that refuse them, the duck's quack rule, the jumping fish, and walkers
// whose speed cannot make a trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "src/app/utils/decor/ChongZi1.h"
#include "src/app/utils/decor/Fish1.h"
#include "src/app/utils/decor/Fish2.h"
#include "src/app/utils/decor/Yazi1.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

// Sends insects, fish and ducks along their trips in simulated time and checks state, movement,
// sound and position at computed moments. A test creates a critter from a gallery record, takes
// its start time from the fixture, then runs the clock to offsets from that time, so small errors
// do not add up from check to check. Where the moment of a movement matters, the driver must watch
// the armature before the clock runs on, and the recorded starts are queried afterwards. Taps go
// through the driver to the critter's touch node, and a refused tap shows as an unchanged state or
// sound count.
constexpr double kFrame = 1.0 / 60;
// Four frames, about 0.067 s, cover the frames lost between the steps of a plan and those a tap
// takes.
constexpr double kSlack = 4 * kFrame;

class LineWalkers : public ::testing::Test {
 protected:
  // Places the critter and returns the time its trip plan started.
  double start(const std::shared_ptr<LineWalkerCritter>& critter) {
    driver.place(critter, 1);
    return driver.now() - kFrame;
  }
  // Aims at where the touch node is now, so a critter can be hit in mid-trip. The clock moves on
  // by at least two frames, so callers read the time of the tap after this returns.
  void tap(const std::shared_ptr<LineWalkerCritter>& critter) {
    driver.tap(DecorDriver::centreOf(critter->getTouchNode()));
    driver.step(2);  // the sound's file loads
  }
  // Either file may be the cry, so the sum counts cries whichever was played. The count runs on
  // through the whole test.
  int deathCries() {
    return driver.played("common/death_1.ogg") + driver.played("common/death_2.ogg");
  }

  DecorDriver driver{"GalleryWalkers"};
};

}  // namespace

// The record asks for 100 units at 30 per second. Steps are 1 s and 30 units long, so three steps
// reach only 90 and the fourth carries the insect past 400 to 500 - 4 * 30 = 380.
TEST_F(LineWalkers, TheInsectsTripLasts21AndAHalfSecondsAndEnds120FromItsBirth) {
  auto insect = ChongZi1::create(galleryRecord(500, 300, 400, 300, 30, true));
  EXPECT_FLOAT_EQ(insect->position().x, 500);
  EXPECT_EQ(insect->opacity(), 0);
  EXPECT_LT(insect->getScaleX(), 0) << "mirrored when flipX is set";
  const double t0 = start(insect);
  driver.watch("insect", insect);
  driver.runTo(t0 + 22);
  // Three steps with a laugh after each, then a fourth step.
  for (double at : {3.0, 6.5, 10.0, 13.5})
    EXPECT_NEAR(driver.startedAt("insect", "xiaochon_move", t0 + at - kSlack), t0 + at, kSlack);
  for (double at : {4.0, 7.5, 11.0})
    EXPECT_NEAR(driver.startedAt("insect", "xiaochon_xiao", t0 + at - kSlack), t0 + at, kSlack);
  // The search gives -1 when nothing started after that time: the fourth step is followed by the
  // fade, not by a laugh.
  EXPECT_EQ(driver.startedAt("insect", "xiaochon_xiao", t0 + 12), -1);
  // Back at the birth point, appearing again, 21.5 s after the start.
  EXPECT_FLOAT_EQ(insect->position().x, 500);
  EXPECT_EQ(insect->state(), ChongZi1::STATE_STAND);

  // Where it ended: the fade began 4 s after the last step began.
  auto again = ChongZi1::create(galleryRecord(500, 300, 400, 300, 30, true));
  // The clock is already past the first insect's fade, so a second insect is needed to look at the
  // end of a trip.
  const double t1 = start(again);
  driver.runTo(t1 + 17.5 + kSlack);
  EXPECT_EQ(again->state(), ChongZi1::STATE_STAND);
  EXPECT_NEAR(again->position().x, 380, 1e-3);
  driver.runTo(t1 + 21.5 - kSlack);
  // It must stay at 380 until the fade is over; the jump back to 500 comes only at 21.5 s.
  EXPECT_NEAR(again->position().x, 380, 1e-3);
  driver.runTo(t1 + 21.5 + kSlack);
  EXPECT_FLOAT_EQ(again->position().x, 500);
}

TEST_F(LineWalkers, TheInsectTakesTapsOnlyWhileSteppingOrLaughingAndStepsOnAnew) {
  auto insect = ChongZi1::create(galleryRecord(500, 300, 400, 300, 30, true));
  const double t0 = start(insect);
  driver.runTo(t0 + 1);
  tap(insect);  // appearing
  driver.runTo(t0 + 2.9);
  tap(insect);  // waiting to start
  EXPECT_EQ(deathCries(), 0);
  // The first laugh runs from 4 to 6.5 s, so 4.5 s is well inside it.
  driver.runTo(t0 + 4.5);
  ASSERT_EQ(insect->state(), ChongZi1::STATE_SMILE);
  tap(insect);
  const double tapped = driver.now();
  EXPECT_EQ(insect->state(), ChongZi1::STATE_CRY);
  EXPECT_EQ(insect->getCurrentMovementID(), "xiaochon_jump");
  EXPECT_EQ(deathCries(), 1);
  tap(insect);
  EXPECT_EQ(deathCries(), 1) << "not while crying";
  const float x = insect->position().x;
  EXPECT_NEAR(x, 470, 1e-3);
  // 4 s later it steps on: 70 to go is two steps with laughs and a last one, so it ends
  // three steps further, and fades 4 s after that last step began.
  driver.runTo(tapped + 4 + kSlack);
  EXPECT_EQ(insect->state(), ChongZi1::STATE_MOVE);
  // This comes to 15 s after the tap: 4 s of crying, two rounds of step and laugh at 3.5 s, and 4
  // s from the start of the last step.
  const double fade = tapped + 4 + 2 * 3.5 + 4;
  driver.runTo(fade + kSlack);
  EXPECT_EQ(insect->state(), ChongZi1::STATE_STAND);
  // Three more steps from 470 end at 380, the same place as a trip without a tap.
  EXPECT_NEAR(insect->position().x, x - 90, 1e-3);
  tap(insect);  // fading out
  EXPECT_EQ(deathCries(), 1);
}

TEST_F(LineWalkers, ASwimCycleLastsItsWholeSecondsAndFiveMore) {
  // 200 at 40 per second: T = 5; the fade ends with the arrival; the start over 2 s later.
  auto fish = Fish1::create(galleryRecord(100, 200, 300, 260, 40, true));
  EXPECT_GT(fish->getScaleX(), 0) << "the fish is mirrored when flipX is not set";
  const double t0 = start(fish);
  driver.runTo(t0 + 3 + kSlack);
  EXPECT_EQ(fish->state(), Fish1::STATE_MOVE);
  EXPECT_EQ(fish->getCurrentMovementID(), "fish_move");
  driver.runTo(t0 + 6 + kSlack);
  EXPECT_EQ(fish->state(), Fish1::STATE_STAND) << "fading out";
  driver.runTo(t0 + 8 + kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 300);
  EXPECT_FLOAT_EQ(fish->position().y, 260);
  driver.runTo(t0 + 10 - kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 300);
  driver.runTo(t0 + 10 + kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 100);
  EXPECT_FLOAT_EQ(fish->position().y, 200);

  // Less than one second away: at the destination at once, fading at once.
  auto near = Fish1::create(galleryRecord(100, 200, 130, 200, 40, true));
  const double t1 = start(near);
  driver.runTo(t1 + 3 + kSlack);
  EXPECT_FLOAT_EQ(near->position().x, 130);
  EXPECT_EQ(near->state(), Fish1::STATE_STAND);
  driver.runTo(t1 + 7 + kSlack);
  EXPECT_FLOAT_EQ(near->position().x, 100);
}

TEST_F(LineWalkers, TheFishTappedWhileFadingJumpsAndStartsOverFourSecondsLater) {
  auto fish = Fish1::create(galleryRecord(100, 200, 300, 200, 40, true));
  const double t0 = start(fish);
  // The fade runs from 6 to 8 s, so the fish is tapped halfway through it.
  driver.runTo(t0 + 7);
  ASSERT_EQ(fish->state(), Fish1::STATE_STAND);
  tap(fish);
  const double tapped = driver.now();
  EXPECT_EQ(fish->state(), Fish1::STATE_JUMP);
  EXPECT_EQ(fish->getCurrentMovementID(), "fish_jump");
  tap(fish);
  EXPECT_EQ(fish->state(), Fish1::STATE_JUMP);
  driver.runTo(tapped + 4 - kSlack);
  // Without the tap the fish would have been back at 100 at 10 s. This moment is close to 11 s, so
  // the check also shows that the tap cancelled the old plan.
  EXPECT_NE(fish->position().x, 100);
  driver.runTo(tapped + 4 + kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 100);
  EXPECT_EQ(fish->state(), Fish1::STATE_STAND);
}

TEST_F(LineWalkers, TheDashingFishEscapesAt500PerSecondAndAgainWhileInvisible) {
  auto fish = Fish2::create(galleryRecord(800, 100, 200, 120, 40, true), 2);
  EXPECT_LT(fish->getScaleX(), 0) << "mirrored when flipX is set";
  const double t0 = start(fish);
  driver.runTo(t0 + 5);
  ASSERT_EQ(fish->getCurrentMovementID(), "Game1_2_3_yu2_dj1");
  // Two seconds of swimming at 40 per second bring it to about 720. The reading is taken before
  // the tap, but a frame of drift is under one unit and changes the dash by little more than a
  // millisecond.
  const float x = fish->position().x;
  tap(fish);
  const double tapped = driver.now() - kFrame;
  EXPECT_EQ(fish->state(), Fish2::STATE_ESCAPE);
  EXPECT_EQ(fish->getCurrentMovementID(), "Game1_2_3_yu2_dj2");
  EXPECT_EQ(driver.played("common/py_feichuqu.ogg"), 1);
  const double dash = (x - 200) / 500.0;
  // The fade takes 0.8 s and ends with the dash when the dash is long enough, otherwise it begins
  // on arrival. From 720 the dash lasts 520 / 500 = 1.04 s, so the fade begins at 0.24 s.
  const double fade = dash > 0.8 ? dash - 0.8 : dash;
  driver.runTo(tapped + dash + kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 200);
  EXPECT_FLOAT_EQ(fish->position().y, 120);
  driver.runTo(tapped + fade + 0.8 + kSlack);
  EXPECT_EQ(fish->state(), Fish2::STATE_STAND);

  // Invisible at its destination, it escapes again where it is.
  tap(fish);
  const double again = driver.now() - kFrame;
  EXPECT_EQ(driver.played("common/py_feichuqu.ogg"), 2);
  EXPECT_FLOAT_EQ(fish->position().x, 200);
  // There is no distance left to dash, yet the fish still waits 4 s from the tap before it starts
  // over at 800.
  driver.runTo(again + 4 - kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 200);
  driver.runTo(again + 4 + kSlack);
  EXPECT_FLOAT_EQ(fish->position().x, 800);
}

TEST_F(LineWalkers, TheJumpingFishIsInvisibleUntilItsFirstJumpThenJumpsEveryThreeToFive) {
  // Birth point and destination are the same, as this mode makes no trip.
  CritterRecord r = galleryRecord(400, 200, 400, 200, 1, false);
  r.moveType = Fish1::TYPE_JUMP_REPEAT;
  auto fish = Fish1::create(r);
  const double t0 = start(fish);
  // The label turns to jump at each take-off. Without the separate landed label, repeated jumps
  // would read as one long stretch, because the movement's name stays the same. The weak pointer
  // keeps the watcher from owning the fish.
  driver.watch("jumps", [weak = std::weak_ptr<Fish1>(fish)] {
    auto f = weak.lock();
    if (!f || f->opacity() == 0) return std::string("hidden");
    return f->armature()->animation().isComplete() ? std::string("landed") : std::string("jump");
  });
  driver.runTo(t0 + 40);
  std::vector<double> jumps;
  for (const auto& c : driver.changes("jumps"))
    if (c.movement == "jump") jumps.push_back(c.at - t0);
  ASSERT_GE(jumps.size(), 8u);
  EXPECT_GE(jumps[0], 2 - kSlack);
  EXPECT_LE(jumps[0], 6 + kSlack);
  EXPECT_NEAR(jumps[0], std::round(jumps[0]), kSlack) << "a whole number of seconds";
  // The first wait is 2 to 6 s and is checked above; the later gaps, measured from take-off to
  // take-off, have the narrower range.
  for (size_t i = 1; i < jumps.size(); ++i) {
    const double gap = jumps[i] - jumps[i - 1];
    EXPECT_GE(gap, 3 - kSlack);
    EXPECT_LE(gap, 5 + kSlack);
    EXPECT_NEAR(gap, std::round(gap), kSlack);
  }
  tap(std::static_pointer_cast<LineWalkerCritter>(fish));
  EXPECT_NE(fish->state(), Fish1::STATE_JUMP) << "taps do nothing in this mode";
}

TEST_F(LineWalkers, TheDuckQuacksTwiceAfterAStepAndWalksOnWhenTheQuackCompletes) {
  auto duck = Yazi1::create(galleryRecord(300, 200, 420, 200, 40, true));
  EXPECT_GT(duck->getScaleX(), 0) << "not mirrored when flipX is set";
  const double t0 = start(duck);
  driver.watch("duck", duck);
  driver.runTo(t0 + 4 + kSlack);
  EXPECT_EQ(duck->state(), Yazi1::STATE_SMILE);
  EXPECT_NEAR(duck->position().x, 340, 1e-3) << "rightwards when flipX is set";
  const double quack = driver.startedAt("duck", "Game1_2_2_yz_dj2", t0);
  // A quack that never started would be -1 and would spoil every time computed from it.
  ASSERT_GT(quack, 0);
  // The length is read from the armature, so the expected times follow the art. It must lie
  // between 0.5 s, or the second sound would be lost, and 1.8 s, or the wait would end first.
  const double quackSeconds = DecorDriver::movementSeconds(*duck->armature(), "Game1_2_2_yz_dj2");
  ASSERT_GT(quackSeconds, 0.5) << "the gallery's quack is the long kind";
  ASSERT_LT(quackSeconds, 1.8);
  driver.runTo(quack + quackSeconds + kSlack);
  EXPECT_EQ(driver.played("common/yazi.ogg"), 2);
  EXPECT_NEAR(driver.startedAt("duck", "Game1_2_2_yz_dj1", quack), quack + quackSeconds, kSlack)
      << "the walk resumes as the quack completes, before the 1.8-s wait ends";
  EXPECT_EQ(duck->state(), Yazi1::STATE_MOVE);

  // A tap while it walks: a quack of its own, and the walk goes on when it completes.
  tap(duck);
  EXPECT_EQ(duck->state(), Yazi1::STATE_SHOUT);
  const double shout = driver.now() - kFrame;
  // The second tap falls into the quack and must add nothing: two sounds after the step and two
  // for the first tap make the 4 below.
  tap(duck);
  driver.runTo(shout + quackSeconds + kSlack);
  EXPECT_EQ(driver.played("common/yazi.ogg"), 4);
  EXPECT_EQ(duck->state(), Yazi1::STATE_MOVE);
}

TEST_F(LineWalkers, ADuckTappedAfterItsLastStepFadesAndStartsOverInsteadOfWalkingOn) {
  // Born at 300, walking right to 420 in steps of 40: the last step ends at 460.
  auto duck = Yazi1::create(galleryRecord(300, 200, 420, 200, 40, true));
  const double t0 = start(duck);
  ASSERT_TRUE(driver.runUntil([&] { return duck->position().x >= 460 - 1e-3; }, 30));
  ASSERT_EQ(duck->state(), Yazi1::STATE_MOVE) << "the walk goes on for 4 s after the last step";
  tap(duck);
  ASSERT_EQ(duck->state(), Yazi1::STATE_SHOUT);
  // The quack completes past the destination: no step is left, the duck fades and comes
  // back at its birth point; it never walks farther than its last step took it.
  float farthest = 0;
  const bool back = driver.runUntil(
      [&] {
        farthest = std::max(farthest, duck->position().x);
        return duck->position().x < 301;
      },
      12);
  EXPECT_TRUE(back) << "the duck is at x " << duck->position().x << " " << driver.now() - t0
                    << " s after its start";
  EXPECT_LE(farthest, 460 + 1e-3);
  driver.runTo(driver.now() + 30);
  EXPECT_LE(duck->position().x, 460 + 1e-3);
}

TEST_F(LineWalkers, ADuckWhoseQuackIsShorterThanHalfASecondQuacksOncePerStep) {
  // The gallery's duck with its quack played four times as fast.
  ASSERT_TRUE(driver.replaceArmatureFile(
      "critters/Game1_2_2_yz/Game1_2_2_yz.ExportJson", [](nlohmann::json& data) {
        for (auto& movement : data["animation_data"][0]["mov_data"])
          if (movement["name"] == "Game1_2_2_yz_dj2") movement["sc"] = 2.0;
      }));
  auto duck = Yazi1::create(galleryRecord(300, 200, 420, 200, 40, true));
  ASSERT_LT(DecorDriver::movementSeconds(*duck->armature(), "Game1_2_2_yz_dj2"), 0.5);
  const double t0 = start(duck);
  driver.runTo(t0 + 4 + 0.6);
  EXPECT_EQ(driver.played("common/yazi.ogg"), 1) << "the second sound went with the quack";
  EXPECT_EQ(duck->state(), Yazi1::STATE_MOVE);
  // 120 to go in steps of 40: three steps with a quack each, the last step, the fade.
  driver.runTo(t0 + 9);
  EXPECT_EQ(driver.played("common/yazi.ogg"), 3) << "one sound after each step";
  EXPECT_NEAR(duck->position().x, 460, 1e-3);
}

TEST_F(LineWalkers, AWalkerWhoseSpeedIsNotAboveZeroStaysUnstarted) {
  // NaN makes every comparison false, so a test for "at or below 0" would let it through; only
  // "not above 0" catches all three values.
  for (float speed : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(speed);
    // Otherwise the messages from the previous speed would satisfy the log checks of this one.
    driver.clearLog();
    auto insect = ChongZi1::create(galleryRecord(500, 300, 400, 300, speed, true));
    auto fish = Fish2::create(galleryRecord(500, 300, 400, 300, speed, true), 2);
    EXPECT_TRUE(driver.logContains("ChongZi1: moveSpeed must be above 0"));
    EXPECT_TRUE(driver.logContains("Fish2: moveSpeed must be above 0"));
    driver.place(insect, 1);
    driver.place(fish, 1);
    EXPECT_FALSE(insect->isStarted());
    EXPECT_EQ(insect->numberOfRunningActions(), 0);
    EXPECT_EQ(insect->getCurrentMovementID(), "");
    // By now a fish with a valid speed would be swimming and would take the tap.
    driver.runTo(driver.now() + 5);
    tap(fish);
    EXPECT_EQ(fish->state(), Fish2::STATE_STAND);
    EXPECT_EQ(driver.played("common/py_feichuqu.ogg"), 0);
    // The next pair is created at the same point, so leftovers from this pass could catch its tap.
    insect->removeFromParent();
    fish->removeFromParent();
  }
}
