// The stirring spoon: what it takes, how far it reaches, and how the counted seconds run.
#include <cmath>
#include <numbers>

#include "tests/app/noodle/noodle_support.h"

namespace {

using noodletest::NoodleGame;

class Spoon : public NoodleGame {
 public:
  void SetUp() override {
    NoodleGame::SetUp();
    toStirring();
    // The spoon node's fade-in has ended.
    game->advance(1.1f);
  }
  // The point at `degrees` on the circle of `radius` round the stirring centre.
  engine::Vec2 around(float degrees, float radius = 60) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    return kitchen->stirCentre() + engine::Vec2{std::cos(radians), std::sin(radians)} * radius;
  }
  // Moves the finger (already down) round the centre from one angle to another, one move a
  // frame for `seconds`.
  void moveRound(float fromDegrees, float toDegrees, float seconds) {
    const int frames = int(std::lround(seconds / testsupport::Driver::kFrame));
    for (int i = 1; i <= frames; ++i)
      game->move(around(fromDegrees + (toDegrees - fromDegrees) * float(i) / float(frames)));
  }
  CreateArmatureEx& bowl() { return *scene().flourBowl; }
};

TEST_F(Spoon, APressOutsideTheSpoonPictureIsNotTaken) {
  const size_t mark = game->audioMark();
  // Inside the bowl and the stirring circle, but right of the spoon picture.
  game->drag(kitchen->stirCentre() + engine::Vec2{30, 0}, around(90));
  EXPECT_EQ(game->effectsPlayed("cook_yx/cc_8.ogg", mark), 0);
  EXPECT_TRUE(spoon().timeFlag);
}

TEST_F(Spoon, AFarFingerKeepsTheSpoonOnTheCircleInItsDirection) {
  for (float degrees : {0.f, 60.f, 135.f, -90.f, 179.f}) {
    SCOPED_TRACE(degrees);
    // The press lands on the spoon picture, wherever the last case left it.
    game->press(testsupport::Driver::centreOf(spoon().rockerBtn));
    game->move(around(degrees, 200));
    const engine::Vec2 at = spoon().rockerBtn->position();
    const engine::Vec2 expected = around(degrees, Rocker::rockerBgRadius);
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_EQ(spoon().getTargetPos(), at);
    EXPECT_TRUE(spoon().getAngle().first);
    game->release(around(degrees, 200));
    EXPECT_EQ(spoon().getTargetPos(), spoon().centerPos) << "the target goes back at the lift";
    EXPECT_FALSE(spoon().getAngle().first);
    EXPECT_EQ(spoon().rockerBtn->position(), at) << "the spoon stays where it was left";
  }
}

TEST_F(Spoon, CountedSecondsSurviveALiftAndTheNextPressCountsOn) {
  kitchen->stir(3.5f);
  EXPECT_EQ(spoon().time, 3);
  game->advance(2);
  EXPECT_EQ(spoon().time, 3) << "no counting while the finger is up";
  const size_t mark = game->audioMark();
  game->press(testsupport::Driver::centreOf(spoon().rockerBtn));
  moveRound(180, 540, 2.2f);
  EXPECT_EQ(spoon().time, 5);
  EXPECT_GE(game->effectsPlayed("cook_yx/cc_6.ogg", mark), 1);
  game->release(around(180));
}

TEST_F(Spoon, AfterAStopOnlyAChangeOfDirectionCountsAgain) {
  game->press(testsupport::Driver::centreOf(spoon().rockerBtn));
  // Anticlockwise from the bottom (-120) to +60 degrees in 1.5 s: no wrap, one direction.
  moveRound(-120, 60, 1.5f);
  const int counted = spoon().time;
  EXPECT_EQ(counted, 1);
  game->advance(0.5f);
  EXPECT_EQ(animationOf(bowl()).currentFrame(), 0) << "the bowl held at its first frame";
  // On in the same direction for 1.5 s: nothing is counted.
  moveRound(60, 170, 1.5f);
  EXPECT_EQ(spoon().time, counted);
  // Back the other way: counting resumes.
  const size_t mark = game->audioMark();
  moveRound(170, 0, 1.5f);
  EXPECT_EQ(game->effectsPlayed("cook_yx/cc_8.ogg", mark), 1);
  EXPECT_GT(spoon().time, counted);
  game->release(around(0));
}

TEST_F(Spoon, FiveSecondsWithTheFingerDownSparkleAtOnceAndEndAtTheLift) {
  const size_t mark = game->audioMark();
  kitchen->stir(5.5f, false);
  EXPECT_EQ(spoon().time, 5);
  // The success sound and the two sparkles' sounds.
  EXPECT_EQ(game->effectsPlayed("cook_yx/cc_6.ogg", mark), 3);
  game->advance(2);
  EXPECT_TRUE(spoon().rockerBtn->isVisible()) << "the phase ends only at the lift";
  EXPECT_FALSE(scene().maxFlourNode->isVisible());
  game->release(kitchen->stirCentre());
  EXPECT_FALSE(spoon().rockerBtn->isVisible());
  EXPECT_EQ(animationOf(bowl()).currentMovementID(), "cook_mt_wan04");
  game->advance(0.5f);
  EXPECT_GT(animationOf(bowl()).currentFrame(), 0) << "the finishing stir plays on";
  game->advance(0.6f);
  EXPECT_TRUE(scene().maxFlourNode->isVisible());
  EXPECT_FALSE(scene().flourNode->isVisible());
}

TEST_F(Spoon, AnEarlyLiftHoldsTheBowlAndTheCounter) {
  kitchen->stir(1.5f);
  EXPECT_EQ(animationOf(bowl()).currentMovementID(), "cook_mt_wan03");
  game->advance(0.5f);
  EXPECT_EQ(animationOf(bowl()).currentFrame(), 0);
  EXPECT_FALSE(animationOf(bowl()).isPlaying());
  EXPECT_TRUE(spoon().node->isPaused());
  EXPECT_TRUE(spoon().rockerBtn->isVisible());
}

TEST_F(Spoon, TheSpoonLetsGoOfABowlTheSceneDropped) {
  kitchen->stir(1);
  std::weak_ptr<CreateArmatureEx> watched = scene().flourBowl;
  scene().flourBowl->removeFromParent();
  scene().flourBowl.reset();
  EXPECT_TRUE(watched.expired()) << "the spoon keeps no bowl alive";
  // The watchdog and the spoon go on without it.
  game->advance(1);
  kitchen->stir(1);
  EXPECT_TRUE(watched.expired());
}

}  // namespace
