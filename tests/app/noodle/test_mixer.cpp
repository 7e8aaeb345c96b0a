// The kneading mixer: the crank's presses, its turn, the stop that sends the kneading back
// to its first frame, and the done crank.
#include <cmath>
#include <numbers>

#include "tests/app/noodle/noodle_support.h"

namespace {

using noodletest::NoodleGame;

class Mixer : public NoodleGame {
 public:
  void SetUp() override {
    NoodleGame::SetUp();
    toKneading();
  }
  engine::ArmatureAnimation& kneading() { return animationOf(*mixer().mixMachine); }
  // The point at `degrees` and `radius` about the crank's pivot.
  engine::Vec2 around(float degrees, float radius) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    return kitchen->crankPivot() + engine::Vec2{std::cos(radians), std::sin(radians)} * radius;
  }
};

TEST(MixerBefore, TheCrankTakesNoPressBeforeTheDoughHasFallenIn) {
  struct Game : noodletest::NoodleGame {
    void TestBody() override {}
  } t;
  t.SetUp();
  t.toStirring();
  t.kitchen->stir(6);
  ASSERT_TRUE(t.game->stepUntil([&] { return t.mixer().rockerBtn->isVisible(); }));
  ASSERT_TRUE(t.mixer().flourGruop->isVisible()) << "the dough has not fallen in yet";
  const size_t mark = t.game->audioMark();
  t.kitchen->turnCrank(0.5f);
  EXPECT_EQ(t.game->effectsPlayed("cook_yx/mt_1.ogg", mark), 0);
  EXPECT_EQ(t.mixer().rockerBtn->rotation(), 0);
  EXPECT_TRUE(t.mixer().mixFlag);
  t.TearDown();
}

TEST_F(Mixer, TheCrankFollowsTheFingersAngleAtAnyDistance) {
  game->press(around(90, 25));
  for (float radius : {5.f, 25.f, 300.f}) {
    for (float degrees : {90.f, 0.f, -45.f, 170.f}) {
      SCOPED_TRACE(std::to_string(radius) + " at " + std::to_string(degrees));
      game->move(around(degrees, radius));
      EXPECT_NEAR(mixer().rockerBtn->rotation(), -degrees - 85, 1e-2);
    }
  }
  game->release(around(170, 300));
}

TEST_F(Mixer, StoppingHalfASecondSendsTheKneadingBackToItsFirstFrame) {
  kitchen->turnCrank(1, false);
  EXPECT_EQ(kneading().currentMovementID(), "cook_mt_jbj02");
  EXPECT_GT(kneading().currentFrame(), 0);
  game->advance(0.5f);
  EXPECT_EQ(kneading().currentFrame(), 0);
  EXPECT_FALSE(kneading().isPlaying());
  // The next turn plays it again from its start at half speed.
  const engine::Vec2 at = around(90 + 60, 25);
  game->move(at + engine::Vec2{0, 3});
  game->step(10);
  EXPECT_TRUE(kneading().isPlaying());
  EXPECT_EQ(kneading().speedScale(), MaxFlour::kneadSpeed);
  game->release(at);
}

TEST_F(Mixer, OnlyAnUnbrokenTurnKneadsTheDough) {
  // Turns broken by lifts never reach the end of the kneading movement.
  for (int i = 0; i < 6; ++i) kitchen->turnCrank(1);
  EXPECT_NE(mixer().curState, MaxFlour::oking);
  kitchen->turnCrank(6);
  EXPECT_EQ(mixer().rockerBtn->tag(), MaxFlour::doneTag);
  EXPECT_TRUE(kitchen->waitForBottles());
}

TEST_F(Mixer, TheDoneCrankTurnsNothingAndItsLiftsHoldNothing) {
  // Turned until the kneading movement has just ended.
  game->press(around(90, 25));
  float degrees = 90;
  for (int frame = 0; frame < 60 * 8 && mixer().curState != MaxFlour::oking; ++frame)
    game->move(around(degrees += testsupport::NoodleKitchen::degreesPerFrame, 25));
  ASSERT_EQ(mixer().curState, MaxFlour::oking);
  game->release(around(degrees, 25));
  const float rotation = mixer().rockerBtn->rotation();
  // The child keeps turning the done crank, with lifts in between, during the finishing
  // movement.
  ASSERT_EQ(kneading().currentMovementID(), "cook_mt_jbj02_2");
  for (int i = 0; i < 3; ++i) {
    kitchen->turnCrank(0.1f);
    EXPECT_EQ(mixer().rockerBtn->rotation(), rotation);
  }
  EXPECT_EQ(kneading().currentMovementID(), "cook_mt_jbj02_2");
  EXPECT_TRUE(kneading().isPlaying()) << "a lift on the done crank holds nothing";
  // The finishing movements run to their end and the kitchen moves on.
  EXPECT_TRUE(kitchen->waitForBottles());
}

TEST_F(Mixer, TheCrankSoundPlaysOnceAndTheFinishCutsIt) {
  const size_t mark = game->audioMark();
  kitchen->turnCrank(0.5f);
  kitchen->turnCrank(0.5f);
  EXPECT_EQ(game->effectsPlayed("cook_yx/mt_1.ogg", mark), 1);
  kitchen->turnCrank(6);
  ASSERT_TRUE(game->stepUntil([&] { return game->effectsPlayed("cook_sy/sy_24.ogg") > 0; }, 5));
  game->advance(0.1f);
  for (const auto& [id, file] : game->audio().effectsPlaying())
    EXPECT_TRUE(file.ends_with("sy_24.ogg") || file.ends_with("cc_6.ogg")) << file;
}

}  // namespace
