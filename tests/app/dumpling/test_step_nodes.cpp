// The fold step and the boil step as plain nodes, each hosted on its own by a small test host
// scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/director/Director.h"
#include "src/app/dumpling/BoilDumpling.h"
#include "src/app/dumpling/WrapDumpling.h"
#include "tests/support/DumplingHost.h"
#include "tests/support/DumplingPlay.h"

namespace {

using testsupport::GameDriver;
namespace play = testsupport::dumpling;

// Checks the two boil nodes and the fold node outside their game scenes, through play helpers that
// act on a running game. The fixture is a template over the node type: its game is set up with a
// factory for that type, and its set-up waits for the host scene and takes the node out of it. The
// tests then drive the node by touches and game time, and read its public pieces, the host's
// physics world and the host's count of returns. Boiling has a fixed order: water, stove, tray,
// drops, the wait for cooked, then the switch again to serve.
template <class NodeT>
class Hosted : public ::testing::Test {
 protected:
  void SetUp() override {
    game.boot();
    host = game.waitForSceneOf<play::StepHost>(15);
    ASSERT_TRUE(host);
    node = std::dynamic_pointer_cast<NodeT>(host->node);
    ASSERT_TRUE(node);
  }
  engine::PhysicsWorld& world() { return host->physicsWorld(); }
  // Water in, the stove on, the tray in.
  void boil() {
    // Each stage needs the one before it, so a failed pour returns here before the switch is
    // tapped.
    ASSERT_TRUE(play::pourWater(game));
    play::tapSwitch(game);
    ASSERT_TRUE(play::waitForTray(game));
  }
  // Needs boil() first, because the pieces are dragged from the tray.
  void dropAll() {
    for (int i = 1; i <= 5; ++i) play::dropDumpling(game, i);
  }

  GameDriver game{play::hostOptions("StepHost", [] { return NodeT::create(); })};
  std::shared_ptr<play::StepHost> host;
  std::shared_ptr<NodeT> node;
};

using Wrap = Hosted<WrapDumpling>;
using Boil = Hosted<BoilDumpling>;
using Boil2 = Hosted<BoilDumpling2>;

TEST_F(Wrap, FiveDumplingsWithoutASoundThenTheBowlStaysShutAndNothingFollows) {
  EXPECT_EQ(node->jzXian->position(), (engine::Vec2{320, 200})) << "no shift, 50 lower";
  node->showhandTip();
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(play::fill(game, k)) << k;
    EXPECT_FALSE(node->jzXian->isTouchEnabled()) << "locked by its touch at the drop";
    play::fold(game);
    // The fold opens the bowl again after dumplings 1 to 4 only; after the fifth it stays locked.
    EXPECT_EQ(node->jzXian->isTouchEnabled(), k < 5) << k;
    game.advance(1.1f);
    // Finished dumplings stand in a row 80 apart: the first at x 545, the third at 705, the fifth
    // at 865.
    EXPECT_EQ(node->dumpling[size_t(k)]->position(),
              (engine::Vec2{545 + 80.0f * float(k - 1), 373}));
  }
  // The long wait gives a late unlock, scene change or sound time to show up before the checks.
  game.advance(10);
  EXPECT_FALSE(node->jzXian->isTouchEnabled());
  EXPECT_EQ(game.sceneName(), "StepHost");
  EXPECT_EQ(game.effectsSince(0), std::vector<std::string>{});
}

TEST_F(Boil, FiveDumplingsInThePotFromTheStartAndEachDropShowsACookedArmature) {
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(node->dumplingBody[size_t(i)]->isVisible()) << i;
  EXPECT_EQ(world().bodyCount(), 6u) << "five pot dumplings and the paddle";
  boil();
  const engine::Vec2 at = play::centre() + engine::Vec2{25, 3};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_FALSE(node->cookedDumpling[size_t(n)]->isVisible()) << n;
    // Drops run from piece 5 down to 1, so the armature must follow the order of the drops and not
    // the piece's number: the second drop is piece 4 but shows armature 2.
    play::dropDumpling(game, 6 - n);
    EXPECT_TRUE(node->cookedDumpling[size_t(n)]->isVisible()) << "the n-th drop shows armature n";
    EXPECT_EQ(node->cookedDumpling[size_t(n)]->position(), at);
  }
  EXPECT_EQ(node->getDumpling().size(), 5u);
}

TEST_F(Boil, ServesWithoutTouchingThePhysicsAndNeverReturns) {
  boil();
  dropAll();
  ASSERT_TRUE(play::waitForCooked(game));
  EXPECT_EQ(node->potkg->rotation(), 180);
  // Switched on by hand so that the later check can tell a world left alone from one that serving
  // stopped.
  world().setAutoStep(true);
  play::tapSwitch(game);
  ASSERT_TRUE(game.stepUntil(
      [&] {
        return node->jzWan->position().x < 2000 && node->jzWan->isVisible() &&
               node->jzWan->rotation() == 90;
      },
      5));
  game.advance(4);
  const engine::Size screen = engine::Director::instance().winSize();
  EXPECT_EQ(node->cookedDumpling[1]->position(),
            (engine::Vec2{screen.width - 300, screen.height / 2 + 85}));
  EXPECT_FALSE(node->rockerNode->isVisible());
  EXPECT_TRUE(world().isAutoStep()) << "serving leaves the world as it was";
  // With the 4 s above this makes 10 s, well past the four seconds after which BoilDumpling2 calls
  // its host.
  game.advance(6);
  EXPECT_EQ(host->returns, 0);
  EXPECT_EQ(game.sceneName(), "StepHost");
}

TEST_F(Boil2, TheLadleTurnsFromTheStartBeforeAnyDumplingIsIn) {
  EXPECT_TRUE(node->rockerNode->getRockerBtn()->isVisible());
  // Starts from off, so that real time afterwards can only come from the turn of the ladle.
  world().setAutoStep(false);
  play::turnLadle(game, 90);
  EXPECT_TRUE(world().isAutoStep());
  EXPECT_FALSE(node->arrowNode->isVisible());
}

TEST_F(Boil2, TheJugComesInTwoSecondsAfterConstruction) {
  const float ready = engine::Director::instance().winSize().width - 110;
  EXPECT_GT(node->water->position().x, ready + 1);
  // Two seconds of delay, and 0.6 s more for the jug to reach its place.
  game.advance(2.6f);
  EXPECT_NEAR(node->water->position().x, ready, 0.01f);
}

TEST_F(Boil2, ServingStopsTheWorldAndCallsTheHostBackAfterFourSeconds) {
  boil();
  dropAll();
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(node->dumplingBody[size_t(i)]->isVisible()) << i;
  EXPECT_TRUE(node->arrowNode->isVisible());
  ASSERT_TRUE(play::waitForCooked(game));
  EXPECT_EQ(node->potkg->rotation(), -90);
  world().setAutoStep(true);
  play::tapSwitch(game);
  // The ladle's hiding is the zero point for the timing below: no return after 3.8 s, exactly one
  // after 4.1 s.
  ASSERT_TRUE(game.stepUntil([&] { return !node->rockerNode->isVisible(); }, 5));
  EXPECT_FALSE(world().isAutoStep());
  game.advance(3.8f);
  EXPECT_EQ(host->returns, 0);
  game.advance(0.3f);
  EXPECT_EQ(host->returns, 1);
}

TEST_F(Boil2, PlaysNoSoundOrVoice) {
  boil();
  dropAll();
  EXPECT_EQ(game.effectsSince(0), std::vector<std::string>{});
}

// A pot dumpling's box is (w - 30) x 0.6 by (h - 40) x 0.6 of its picture.
TEST_F(Boil, APictureWithNoRoomForTheBoxGetsNoBodyAndOneErrorLine) {
  struct Case {
    engine::Size picture;
    bool body;
  };
  // The box is 48 x 24 for 110 x 80 and 0.6 x 0.6 for 31 x 41. A width of 30 or a height of 40
  // gives a side of zero. For 20 x 20 both sides are negative, -6 and -12, so their product is
  // positive and a check of the area alone would let it through.
  const Case cases[] = {{{110, 80}, true},  {{31, 41}, true},  {{30, 80}, false},
                        {{110, 40}, false}, {{20, 20}, false}, {{0, 0}, false}};
  for (const Case& c : cases) {
    engine::SpritePtr d = engine::Sprite::create("phone_en_pic/dumpling/4cook_jz_17.png");
    d->setContentSize(c.picture);
    host->addChild(d);
    // Cleared after the sprite is made and added, so that only lines from addPotBody are counted.
    game.clearLog();
    // Bodies from earlier cases may still be in the world, so each case compares with its own
    // starting count.
    const size_t bodies = world().bodyCount();
    engine::PhysicsBodyPtr body = BoilDumpling::addPotBody(world(), d);
    EXPECT_EQ(body != nullptr, c.body) << c.picture.width << " x " << c.picture.height;
    EXPECT_EQ(world().bodyCount(), bodies + (c.body ? 1 : 0));
    EXPECT_EQ(game.logLines().size(), c.body ? 0u : 1u) << c.picture.width;
  }
}

class Bare : public ::testing::Test {
 protected:
  GameDriver game{play::hostOptions("BareHost", [] { return BoilDumpling2::create(); })};
};

TEST_F(Bare, AHostWithoutAWorldOrCallsLogsAndTheNodeDoesNothingWithThem) {
  game.boot();
  ASSERT_TRUE(game.waitForScene("BareHost", 15));
  auto node = std::dynamic_pointer_cast<BoilDumpling2>(game.find("BoilDumpling2"));
  ASSERT_TRUE(node);
  EXPECT_TRUE(game.logContains("PhysicsWorldHost"));
  play::turnLadle(game, 90);
  EXPECT_TRUE(game.logContains("RockerCalls"));
  node->moveJzWanMove2();
  // Passes the four-second delay, since the host's interface is looked for only when the return is
  // due.
  game.advance(4.1f);
  EXPECT_TRUE(game.logContains("BoilHostCalls"));
  EXPECT_EQ(game.sceneName(), "BareHost");
}

}  // namespace
