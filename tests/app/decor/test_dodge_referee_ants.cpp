// The peek-a-boo animal, the referee and the ant groups on the gallery's armatures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/utils/decor/DodgeAnimal.h"
#include "src/app/utils/decor/Mayi1Mgr.h"
#include "src/app/utils/decor/Referee.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

constexpr double kFrame = 1.0 / 60;
// Four frames, about 0.067 s, allowed on either side of an expected time.
constexpr double kSlack = 4 * kFrame;

// Filled by position: the armature, the way it is drawn facing, then the movements. The order has
// to match DodgeRecord, and the tests look these same strings up in the log.
DodgeRecord fox() {
  return {"game_peek_fox", "left",    "fox_stand", "fox_move",  "fox_tan",
          "fox_hello",     "fox_duo", "fox_dian1", "fox_dian2", "fox_jump"};
}

// The birth y is passed again as the destination's, so the ant walks level.
CritterRecord ant(float x, float y, float destx, float speed) {
  CritterRecord r = galleryRecord(x, y, destx, y, speed);
  r.zorder = 2;
  return r;
}

// A walking ant's origin moves, so this has to be taken at the moment of the tap.
Vec2 worldOrigin(const engine::NodePtr& node) { return node->convertToWorldSpace({0, 0}); }

class Decor : public ::testing::Test {
 protected:
  // The touch events that reach a full-screen node under everything, forwarded to `forward`.
  engine::NodePtr owner(std::function<void(const engine::TouchEvent&)> forward) {
    auto node = engine::Node::create();
    node->setContentSize({2000, 2000});
    node->setPosition(-500, -500);
    node->setTouchHandler([this, forward](const engine::TouchEvent& e) {
      if (e.name == "began") ++beneath;
      // Calling an empty std::function throws, and one test passes `{}` because it only needs the
      // count.
      if (forward) forward(e);
      return true;
    });
    node->setTouchEnabled(true);
    // Below the animals placed at 1, so it sees just the touches they let through.
    driver.place(node, -10);
    return node;
  }

  DecorDriver driver{"GalleryWalkers"};
  // Touch-downs that reached the node made by owner().
  int beneath = 0;
};

}  // namespace

// Follows one quiet round, idle, peek, greeting, hiding and idle, then the start of the next, with
// the default hide time and with 2 s.
TEST_F(Decor, TheAnimalPeeksAfterItsHideTimeGreetsAndHidesAgain) {
  for (float hide : {DodgeAnimal::DEFAULT_HIDETIME, 2.0f}) {
    SCOPED_TRACE(hide);
    auto animal = hide == DodgeAnimal::DEFAULT_HIDETIME ? DodgeAnimal::create(fox())
                                                        : DodgeAnimal::create(fox(), hide);
    // The first hide time is counted from creation, so the clock is read before the animal is
    // placed.
    const double made = driver.now();
    driver.place(animal, 1);
    driver.watch("fox", animal);
    EXPECT_EQ(animal->getCurrentMovementID(), "fox_stand");
    ASSERT_TRUE(driver.runUntil([&] { return animal->getCurrentMovementID() == "fox_tan"; }, 6));
    EXPECT_FALSE(animal->hasTantouTimer()) << "the timer that fired is gone";
    animal->stopTantouTimer();  // nothing to stop
    driver.runTo(made + hide + 8);
    EXPECT_NEAR(driver.startedAt("fox", "fox_tan"), made + hide, kSlack);
    const double hello = driver.startedAt("fox", "fox_hello");
    const double duo = driver.startedAt("fox", "fox_duo");
    // Searched from the hiding on, because the animal also stood idle at the start.
    const double stand = driver.startedAt("fox", "fox_stand", duo);
    EXPECT_GT(hello, made + hide);
    EXPECT_GT(duo, hello);
    ASSERT_GT(stand, duo);
    driver.runTo(stand + hide + 1);
    // The second peek is timed from the return to idle, not from the first peek.
    EXPECT_NEAR(driver.startedAt("fox", "fox_tan", stand), stand + hide, kSlack)
        << "the next peek a full hide time later";
    animal->removeFromParent();
  }
}

// A poke leads through "fox_dian1" and "fox_dian2" to the jump, then to idle, where a new hide
// time begins.
TEST_F(Decor, ATouchDownWhileIdlingPokesTheAnimalAndAJumpPassesTouchesOn) {
  owner({});
  auto animal = DodgeAnimal::create(fox(), 3);
  const double made = driver.now();
  driver.place(animal, 1);
  driver.watch("fox", animal);
  const Vec2 at = worldOrigin(animal->getTouchNode()) + Vec2{10, 10};
  // One second in, well before the peek due at 3 s.
  driver.runTo(made + 1);
  // Pressed without a release, to show that the touch-down alone is the poke.
  driver.press(at);
  driver.step();
  EXPECT_TRUE(animal->isDian1());
  EXPECT_FALSE(animal->hasTantouTimer()) << "the coming peek is cancelled";
  EXPECT_EQ(beneath, 1) << "the animal claims nothing";
  driver.release(at);
  ASSERT_TRUE(driver.runUntil([&] { return animal->isJump(); }, 3));
  EXPECT_GT(driver.startedAt("fox", "fox_dian2"), made + 1);
  driver.tap(at);
  EXPECT_TRUE(animal->isJump()) << "a touch-down during the jump does nothing";
  EXPECT_EQ(beneath, 2) << "and reaches the nodes under the animal";
  ASSERT_TRUE(driver.runUntil([&] { return animal->getCurrentMovementID() == "fox_stand"; }, 3));
  // The change is seen one frame after it happens.
  const double idle = driver.now() - kFrame;
  EXPECT_NEAR(idle - driver.startedAt("fox", "fox_jump"),
              DecorDriver::movementSeconds(*animal->armature(), "fox_jump"), kSlack)
      << "idle after the jump's first loop";
  // The peek cancelled by the poke never showed up later, during the poke or the jump.
  EXPECT_EQ(driver.startedAt("fox", "fox_tan"), -1);
  // The full 3 s run again from this idle; nothing is left over from the cancelled timer.
  driver.runTo(idle + 3 + kSlack);
  EXPECT_NEAR(driver.startedAt("fox", "fox_tan"), idle + 3, kSlack);
}

// The animal is drawn facing left, so "right" is a negative x scale. Repeating a direction must
// leave the scale alone: a second flip would turn the animal back while dir() still said "right".
TEST_F(Decor, TheAnimalTurnsOnlyWhenTheDirectionChanges) {
  auto animal = DodgeAnimal::create(fox());
  EXPECT_EQ(animal->dir(), "left");
  animal->setDir("right");
  EXPECT_LT(animal->scaleX(), 0);
  animal->setDir("right");
  EXPECT_LT(animal->scaleX(), 0) << "mirrored once";
  animal->setDir("left");
  EXPECT_GT(animal->scaleX(), 0);
  EXPECT_EQ(animal->dir(), "left");
}

// The second line comes ten frames into the first. Idle is then due one full "BH_cp03" after the
// second line began; an ending left over from the first line would bring it at another time.
TEST_F(Decor, TheRefereesLineReplacesTheOnePlayingAndIdleFollows) {
  auto referee = Referee::create();
  driver.place(referee, 1);
  driver.watch("referee", referee);
  EXPECT_EQ(referee->getCurrentMovementID(), "BH_cp01");
  referee->sayStart1();
  driver.step(10);
  referee->sayRightWin();
  const double said = driver.now();
  EXPECT_EQ(referee->getCurrentMovementID(), "BH_cp03");
  ASSERT_TRUE(driver.runUntil([&] { return referee->getCurrentMovementID() == "BH_cp01"; }, 4));
  EXPECT_NEAR(driver.now() - kFrame - said,
              DecorDriver::movementSeconds(*referee->armature(), "BH_cp03"), kSlack);
  referee->daiji2();
  ASSERT_TRUE(driver.runUntil([&] { return referee->getCurrentMovementID() == "BH_cp01"; }, 4))
      << "the second idle leads to the first";
}

TEST_F(Decor, AReleaseOnOneAntMakesItsWholeGroupCry) {
  auto layer = engine::Node::create();
  driver.place(layer);
  Mayi1Mgr ants;
  // The braces hold the group's type, the number of ants it needs and their records.
  ants.genMayis(layer, {Mayi1Mgr::TYPE_THREE_SEQ,
                        3,
                        {ant(100, 100, 300, 20), ant(130, 150, 300, 20), ant(700, 400, 900, 20)}});
  // The handler keeps a bare pointer to a local, so touches may be sent only while `ants` is in
  // scope.
  Mayi1Mgr* manager = &ants;
  owner([manager](const engine::TouchEvent& e) { manager->touchEvent(e); });
  ASSERT_EQ(ants.groups().size(), 1u);
  const auto& group = ants.groups()[0];
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0]->localZOrder(), 2);

  driver.runTo(driver.now() + 4);  // walking
  // The first ant cries alone first; a second later a release on the second ant.
  group[0]->touched();
  const double first = driver.now();
  // Sixty frames are the one second that separates the two cries.
  driver.step(60);
  driver.tap(worldOrigin(group[1]));
  const double second = driver.now() - kFrame;
  for (const auto& a : group) EXPECT_EQ(a->state(), Mayi1::STATE_CRY);
  // Ant 0 is 4 s into its own cry but only about 3 s past the group's. It walks again now, so the
  // group's cry did not restart the one already running; the others go on until second + 4.
  driver.runTo(first + 4 + kSlack);
  EXPECT_EQ(group[0]->state(), Mayi1::STATE_MOVE) << "undisturbed: 4 s after its own cry";
  EXPECT_EQ(group[1]->state(), Mayi1::STATE_CRY);
  driver.runTo(second + 4 + kSlack);
  for (const auto& a : group) EXPECT_EQ(a->state(), Mayi1::STATE_MOVE);
}

// The first tap is far from both ants; the second hits the spot of a hidden one, where a visible
// ant would set off the group.
TEST_F(Decor, AReleaseOnNoAntOrOnlyAnInvisibleOneDoesNothing) {
  auto layer = engine::Node::create();
  driver.place(layer);
  Mayi1Mgr ants;
  ants.genMayis(layer,
                {Mayi1Mgr::TYPE_THREE_SEQ, 2, {ant(100, 100, 300, 20), ant(400, 100, 600, 20)}});
  Mayi1Mgr* manager = &ants;
  owner([manager](const engine::TouchEvent& e) { manager->touchEvent(e); });
  const auto& group = ants.groups()[0];
  driver.tap({800, 500});
  group[1]->setVisible(false);
  driver.tap(worldOrigin(group[1]));
  // Only crying is ruled out, since the ants may be resting or walking by now.
  for (const auto& a : group) EXPECT_NE(a->state(), Mayi1::STATE_CRY);
}

// 200 units at 20 a second make a trip of 10 s, which starts after the 4 s of crying.
TEST_F(Decor, AnAntTappedAtItsBirthPointCriesThenWalksItsWholeTrip) {
  auto layer = engine::Node::create();
  driver.place(layer);
  auto a = Mayi1::create(ant(100, 100, 300, 20));
  const double made = driver.now();
  layer->addChild(a);
  // After one second the ant is still resting at its birth point.
  driver.runTo(made + 1);
  a->touched();
  const double cried = driver.now();
  EXPECT_EQ(a->state(), Mayi1::STATE_CRY);
  driver.runTo(cried + 4 + 5);
  // 5 s x 20 = 100 units from x 100; the tolerance of 2 is a tenth of a second of walking.
  EXPECT_NEAR(a->position().x, 200, 2) << "halfway through its 10-s trip";
  driver.runTo(cried + 4 + 10 + kSlack);
  // The trip goes one way: at its end the ant is put back at 100 instead of staying at 300.
  EXPECT_FLOAT_EQ(a->position().x, 100) << "back at its birth point";
  EXPECT_EQ(a->state(), Mayi1::STATE_STAND);
}

// 10 units at 20 a second would take 0.5 s, under the one second a walk needs.
TEST_F(Decor, AnAntCloserThanOneSecondOnlyRests) {
  auto layer = engine::Node::create();
  driver.place(layer);
  auto a = Mayi1::create(ant(100, 100, 110, 20));
  const double made = driver.now();
  layer->addChild(a);
  // Samples 3 s apart, so that a walk starting after a later rest would show as well.
  for (double t : {1.5, 4.5, 7.5}) {
    driver.runTo(made + t);
    EXPECT_FLOAT_EQ(a->position().x, 100);
    EXPECT_EQ(a->state(), Mayi1::STATE_STAND);
  }
}

TEST_F(Decor, GroupsOfAnotherTypeOrShortOfRecordsMakeNoAnts) {
  auto layer = engine::Node::create();
  driver.place(layer);
  Mayi1Mgr ants;
  // Type 2 is not a type the manager builds, even with enough records.
  ants.genMayis(layer, {2, 1, {ant(100, 100, 300, 20)}});
  EXPECT_TRUE(ants.groups().empty());
  // Cleared so that the message found below can only come from the next call.
  driver.clearLog();
  ants.genMayis(layer, {Mayi1Mgr::TYPE_THREE_SEQ, 3, {ant(100, 100, 300, 20)}});
  EXPECT_TRUE(ants.groups().empty());
  EXPECT_TRUE(driver.logContains("Mayi1Mgr: a group of 3 ants"));
  // The one record that was given did not become an ant either: a short group is dropped whole.
  EXPECT_TRUE(layer->children().empty());

  // An ant of another moveType, or with no speed, stays unplaced and still.
  CritterRecord still = ant(100, 100, 300, 20);
  still.moveType = 0;
  auto a = Mayi1::create(still);
  // A trip lasts distance over speed, so a speed of 0 gives no usable time.
  auto slow = Mayi1::create(ant(100, 100, 300, 0));
  layer->addChild(a);
  layer->addChild(slow);
  driver.step(30);
  // A touch does not make an unstarted ant cry.
  a->touched();
  slow->touched();
  EXPECT_EQ(a->state(), Mayi1::STATE_STAND);
  EXPECT_EQ(slow->state(), Mayi1::STATE_STAND);
  // The record's x of 100 was not applied.
  EXPECT_FLOAT_EQ(a->position().x, 0);
  EXPECT_EQ(a->numberOfRunningActions(), 0);
}
