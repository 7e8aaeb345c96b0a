// The three dumpling stages on their own: the rolling strokes and the sheets, the filling
// and folding, the jug, the drops and the cooking; and the calls into a scene that lacks
// what a piece needs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/director/Director.h"
#include "src/app/dumpling/Rocker.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "tests/app/dumpling/DumplingTest.h"
#include "tests/support/DumplingPlay.h"

namespace {

using testsupport::GameDriver;
namespace play = testsupport::dumpling;

// Starts a game directly in one dumpling stage, then plays it with drags, taps and elapsed time
// and reads the stage's own fields to see what happened. A fixture for each stage passes its
// module name and scene type to this template, whose SetUp boots the game and keeps the running
// scene. If the scene does not appear, the assertion there fails and the test body is skipped.
// Gestures come from the shared play helpers, and tests that need exact paths or timing drag
// directly. The last test does without the template, because it replaces the stage with an empty
// scene.
template <class Stage>
class StageTest : public ::testing::Test {
 protected:
  explicit StageTest(const char* module) : game(dumplingtest::stage(module)) {}
  void SetUp() override {
    game.boot();
    scene = game.waitForSceneOf<Stage>(15);
    ASSERT_TRUE(scene);
  }
  engine::Vec2 c() const { return play::centre(); }
  // Declared before `scene`, so on destruction the test lets go of the stage before the game is
  // torn down.
  GameDriver game;
  std::shared_ptr<Stage> scene;
};

class Rolling : public StageTest<DumplingScene> {
 protected:
  Rolling() : StageTest("DumplingScene") {}
  // Presses the pin where it stands and moves it through the x values, then lifts.
  void sweep(std::initializer_list<float> xs, int stepsPerLeg = 6) {
    const engine::Vec2 pin = scene->rollingPin->position();
    std::vector<engine::Vec2> points = {{pin.x, c().y}};
    for (float x : xs) points.push_back({c().x + x, c().y});
    game.dragAlong(points, stepsPerLeg);
  }
  // The pin back right of the dough, with no stroke begun or counted.
  void park() {
    // With this flag off, the drag to 300 is not taken as a stroke; 300 is well clear of the
    // dough, whose edge is at 108. The counters are reset after the drag so that nothing from it
    // remains. The number of sheets is left as it was.
    scene->pinTouchFlag = false;
    sweep({300});
    scene->pinTouchFlag = true;
    scene->pinNum = 0;
    scene->pinFlag = true;
  }
};

TEST_F(Rolling, TheGrabAreaCoversItsPlaceOnThePinAndOnlyItTakesThePin) {
  const engine::Rect area = scene->pinArea->cascadeBoundingBoxWorld();
  // The area is measured from the pin, not the screen: 75 wide and 288.75 high, with its middle
  // slightly left of and below the pin's position.
  const float pinX = scene->rollingPin->position().x;
  EXPECT_NEAR(area.minX(), pinX - 41.25f, 0.01);
  EXPECT_NEAR(area.maxX(), pinX + 33.75f, 0.01);
  EXPECT_NEAR(area.minY(), c().y - 153.75f, 0.01);
  EXPECT_NEAR(area.maxY(), c().y + 135, 0.01);
  // On the pin's picture but outside the grab area: nothing moves, the hint stays.
  game.drag({pinX + 100, c().y}, {c().x - 200, c().y});
  EXPECT_FLOAT_EQ(scene->rollingPin->position().x, pinX);
  EXPECT_TRUE(scene->handTip2);
  EXPECT_TRUE(scene->tipArrow->isVisible());
}

TEST_F(Rolling, StrokesCountOnlyWhenLongEnoughAndAfterReEnteringTheDough) {
  struct Case {
    const char* what;
    std::initializer_list<float> xs;
    int strokes;
  };
  // The dough is 216 units wide: a stroke is 221 from where the pin entered it.
  const Case cases[] = {
      {"back and forth inside the dough", {80, -80, 80, -80, 80}, 0},
      {"one sweep across", {80, -160}, 1},
      {"on past the dough without re-entering", {80, -160, -300, -160}, 1},
      {"back in and across again", {80, -160, -50, 200}, 2},
  };
  for (const Case& k : cases) {
    // Each case starts with no strokes, so one case's rolling cannot add to the next.
    park();
    const int before = scene->skinNum;
    sweep(k.xs);
    // The second stroke completes a sheet, so a higher sheet number is read as two strokes instead
    // of trusting the stroke counter.
    EXPECT_EQ(scene->skinNum > before ? 2 : scene->pinNum, k.strokes) << k.what;
    if (scene->skinNum > before) game.advance(1.5f);
  }
  EXPECT_FALSE(scene->handTip2) << "the pin hint went at the first grab";
  EXPECT_FALSE(scene->tipArrow->isVisible());
}

TEST_F(Rolling, ASheetOutsideTheBowlComesBackAndOneInTheBowlTakesNoMoreTouches) {
  ASSERT_TRUE(play::rollSheet(game, 1));
  const zq::PictureNodePtr& sheet = scene->skinSprite[1];
  EXPECT_TRUE(scene->handTip->isVisible()) << "the drag hint shows 1.3 s after the first sheet";
  // The drop point is up and to the right, while the bowl is to the left, so the sheet must return
  // to its place on the board.
  game.drag(sheet->position(), {c().x + 300, c().y + 200});
  EXPECT_EQ(sheet->position(), (engine::Vec2{c().x - 1, c().y - 3}));
  EXPECT_FALSE(scene->handTip) << "grabbing a sheet ends the drag hint";
  play::sheetToBowl(game, 1);
  EXPECT_EQ(sheet->position(), (engine::Vec2{c().x - 320, c().y + 115}));
  EXPECT_FALSE(sheet->isTouchEnabled());
  EXPECT_TRUE(scene->dumplingWrapper->isVisible()) << "the dough is back 0.3 s later";
}

TEST_F(Rolling, TheHandOverComesTwoPointOneSecondsAfterTheFifthSheet) {
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(play::rollSheet(game, k));
    play::sheetToBowl(game, k);
  }
  ASSERT_TRUE(play::rollSheet(game, 5));
  // The fifth sheet is dragged directly instead of through the helper, so the two seconds below
  // are counted from its drop.
  game.drag(scene->skinSprite[5]->position(), scene->skinBowl->position());
  game.advance(2.0f);
  EXPECT_FALSE(game.director().isInTransition());
  // This is the path that makes two strokes, and so a sheet, in the stroke test; here it must add
  // none.
  sweep({80, -160, -50, 200});
  EXPECT_EQ(scene->skinNum, 5) << "no sixth sheet";
  EXPECT_TRUE(game.waitForSceneOf<DumplingScene2>(3));
}

// Once the child's touches have moved the kitchen on, the play helpers of the stages left
// behind (and of those still to come) find none of their nodes: each fails the test with the
// node's name instead of touching a null node.
TEST_F(Rolling, PlayHelpersWithoutTheirNodeFailWithItsName) {
  // The boiling stage's helpers before it comes.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(play::pourWater(game)), "\"water\"");
  EXPECT_NONFATAL_FAILURE(play::tapSwitch(game), "\"potkg\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(play::waitForTray(game)), "\"jzWan\"");
  EXPECT_NONFATAL_FAILURE(play::dropDumpling(game, 1), "\"dumpling1\"");
  // Those of the stages that are over.
  ASSERT_TRUE(play::playRolling(game));
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(play::rollSheet(game, 1)), "\"rollingPin\"");
  EXPECT_NONFATAL_FAILURE(play::sheetToBowl(game, 1), "\"skinSprite1\"");
  ASSERT_TRUE(play::playFilling(game));
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(play::fill(game, 2)), "\"jzXian\"");
  EXPECT_NONFATAL_FAILURE(play::fold(game), "\"jzSkin1\"");
}

TEST_F(Rolling, TheBoilForwardsGiveNothingWithoutAHostedNode) {
  EXPECT_TRUE(scene->getDumpling().empty());
  const auto [arrows, hint] = scene->getArrowNodeAndHandTip();
  EXPECT_FALSE(arrows);
  EXPECT_FALSE(hint);
}

class Filling : public StageTest<DumplingScene2> {
 protected:
  Filling() : StageTest("DumplingScene2") {}
};

TEST_F(Filling, TheBowlAndTheSheetsTakeTouchesOnlyInTurn) {
  const engine::Vec2 stack = GameDriver::centreOf(game.find("jzSkin1"));
  game.tap(stack);
  // Both counts have to be zero: the tap at the stack may reach neither sheet 1 nor sheet 5.
  EXPECT_EQ(scene->num[5] + scene->num[1], 0) << "no fold before a filling";
  ASSERT_TRUE(play::fill(game, 1));
  // While the filling waits, the bowl is not taken: no spoon.
  game.press(GameDriver::centreOf(scene->jzXian));
  EXPECT_FALSE(scene->spoon->isVisible());
  game.release(GameDriver::centreOf(scene->jzXian));
  play::fold(game, 1);
  EXPECT_EQ(scene->jzSkin[1]->opacity(), 0);
  // One tap and then three make the four folds that finish a sheet. The first already made it
  // transparent, so opacity must not decide whether it takes touches.
  play::fold(game, 3);
  EXPECT_EQ(scene->num[1], 4) << "a transparent sheet still takes the taps";
  EXPECT_FALSE(scene->jzSkin[1]->isVisible());
  // The sheets' box holds after sheet 1 is gone, and the taps reach sheet 2 under the rest.
  ASSERT_TRUE(play::fill(game, 2));
  play::fold(game);
  EXPECT_EQ(scene->num[2], 4);
}

TEST_F(Filling, DumplingsLandInTheBowlLeftToRightEightyApart) {
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(play::fill(game, k));
    play::fold(game);
    // The pause lets each dumpling finish its flight before the next sheet is filled; the
    // positions below are compared exactly.
    game.advance(1.1f);
  }
  // The offsets before ADD_BG_WIDTH run from 545 for the first dumpling to 865 for the fifth.
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(scene->dumpling[size_t(k)]->position(),
              (engine::Vec2{545 + ADD_BG_WIDTH + 80.0f * float(k - 1), 423}))
        << k;
  EXPECT_FALSE(scene->jzXianTouchFlag) << "the bowl stays locked after the fifth";
}

class Boiling : public StageTest<DumplingScene3> {
 protected:
  Boiling() : StageTest("DumplingScene3") {}
  // The order matters: water first, then the switch, then the wait for the tray. It returns void
  // because the fatal assertions require that.
  void toTray() {
    ASSERT_TRUE(play::pourWater(game));
    play::tapSwitch(game);
    ASSERT_TRUE(play::waitForTray(game));
  }
};

TEST_F(Boiling, AJugDroppedOutsideComesBackStillAndOneOnThePotPoursOnce) {
  const engine::Size screen = engine::Director::instance().winSize();
  game.advance(1.6f);
  // The drag starts on the separate touch node, and the picture of the jug is what must return to
  // its place.
  game.drag(GameDriver::centreOf(scene->waterTouchNode), {100, 100});
  EXPECT_EQ(scene->water->position(), (engine::Vec2{screen.width - 110, c().y}));
  EXPECT_FLOAT_EQ(scene->water->getScale(), 0.9f);
  game.advance(1.5f);
  EXPECT_FLOAT_EQ(scene->water->getScale(), 0.9f) << "no more pulse";
  EXPECT_FALSE(scene->potkg->isVisible());
  ASSERT_TRUE(play::pourWater(game));
  // With its touch node off, the jug cannot be taken for a second pour.
  EXPECT_FALSE(scene->waterTouchNode->isTouchEnabled());
}

TEST_F(Boiling, TheNthDropGoesToSpotNAndAMissReturnsToTheTray) {
  toTray();
  const engine::Vec2 trayPlace = scene->dumpling[3]->position();
  // The miss comes first, so the checks below also show that it used up no spot: the next drop is
  // still number 1.
  game.drag(GameDriver::centreOf(scene->dumpling[3]), {100, 100});
  EXPECT_EQ(scene->dumpling[3]->position(), trayPlace);
  play::dropDumpling(game, 3);
  EXPECT_TRUE(scene->dumplingBody[1]->isVisible()) << "the first drop fills spot 1";
  EXPECT_FALSE(scene->dumplingBody[3]->isVisible());
  EXPECT_FALSE(scene->dumpling[3]->isVisible());
  EXPECT_EQ(scene->touchJzNum, 1);
}

TEST_F(Boiling, CookingEndsTenSecondsAfterTheFifthDropWithoutTheLadle) {
  toTray();
  for (int i = 1; i <= 5; ++i) play::dropDumpling(game, i);
  game.advance(9.4f);
  // The cooked picture turns from transparent to opaque between 9.4 and 9.6 s after the last drop
  // helper returns. The ladle is not touched, so time alone brings this about.
  EXPECT_EQ(scene->dumplingSprite[1]->opacity(), 0);
  game.advance(0.2f);
  EXPECT_EQ(scene->dumplingSprite[1]->opacity(), 255);
  EXPECT_FALSE(scene->potkg->isVisible());
  game.advance(4);
  EXPECT_TRUE(scene->potkg->isVisible());
  EXPECT_FLOAT_EQ(scene->potkg->rotation(), -90);
}

// A ladle in a scene that offers neither a world nor the ladle's calls.
TEST(LadleHost, ASceneWithoutWorldOrCallsLogsAndNothingHappens) {
  GameDriver game(dumplingtest::stage("DumplingScene"));
  game.boot();
  ASSERT_TRUE(game.waitForSceneOf<DumplingScene>(15));
  auto bare = engine::Scene::create();
  auto ladle = dumpling::Rocker::create();
  bare->addChild(ladle);
  // The log is cleared before the switch, so the counts below leave out lines from the stage's own
  // start.
  game.clearLog();
  game.director().replaceScene(bare);
  game.step(2);
  const engine::Vec2 pivot = play::centre() + engine::Vec2{22, 30};
  // The half turn from 90 to -90 degrees around the pivot is clockwise, which the ladle reports as
  // a rotation of 180.
  game.arc(pivot, 70, 90, -90, 12);
  game.advance(1);
  const auto& lines = game.logLines();
  auto count = [&](const char* what) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("RockerCalls"), 1) << "one line at the touch-down";
  // The world is looked up more than once during the turn, so a single line shows that the message
  // is not repeated.
  EXPECT_EQ(count("PhysicsWorldHost"), 1) << "one line for the world, however often it is asked";
  EXPECT_NEAR(ladle->getRockerBtn()->rotation(), 180, 0.01) << "the ladle still turns";
  // Without a world there is nothing to create a body in, so the ladle has none though its picture
  // turns.
  EXPECT_FALSE(ladle->paddleBody());
}

}  // namespace
