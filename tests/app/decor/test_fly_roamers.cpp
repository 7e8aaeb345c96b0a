// The perch-hopping flier, the butterfly, the dragonfly and the spider on the gallery's
// armatures: the hop's curve and timing, the perch rules, facing, the free-flight bounds,
// the roamers' areas and the spider's whole-number walks and pauses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/common/CommonPath.h"
#include "src/app/config/decor/AnimalConfig.h"
#include "src/app/utils/decor/Animal_Fly.h"
#include "src/app/utils/decor/Animal_Spider.h"
#include "src/app/utils/decor/Butterfly.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/Dragonfly.h"
#include "src/config.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kSeeds = 40;

FlyConfig flier() {
  return {"gallery_flier", Fly::DIR_RIGHT, "gallery_flier_stand", "gallery_flier_fly"};
}

class FlyRoamers : public ::testing::Test {
 protected:
  std::shared_ptr<Fly> placeFlier(float speed = 80) {
    auto fly = Fly::create(flier(), 1.0f / 3, speed);
    driver.place(fly, 1);
    return fly;
  }
  DecorDriver driver{"GalleryCreatures"};
};

}  // namespace

TEST_F(FlyRoamers, ALevelHopOf240RaisesItsControlPoint80AndLastsFourSeconds) {
  auto fly = placeFlier();
  fly->setPosition(100, 300);
  const Fly::FlightPath path = fly->calculateCtrlPointAndDis({340, 300}, 1.0f / 3);
  EXPECT_NEAR(path.ctrl.x, 220, 1e-3);
  EXPECT_NEAR(path.ctrl.y, 380, 1e-3);
  EXPECT_NEAR(path.length, 320, 1e-3);

  // On the clock: two perches, so the first move is that hop.
  fly->startFly({{100, 300}, {340, 300}}, 0);
  const double start = driver.now();
  EXPECT_EQ(fly->getState(), Fly::STATE_FLY);
  EXPECT_EQ(fly->getCurrentMovementID(), "gallery_flier_fly");
  // Half-way in time is half-way along the eased curve: 1/8 S + 3/8 C + 1/2 D (an action
  // takes its first step on the frame after it starts).
  driver.runTo(start + 2 + kFrame);
  EXPECT_NEAR(fly->position().x, 265, 1);
  EXPECT_NEAR(fly->position().y, 330, 1);
  driver.runTo(start + 4 - 2 * kFrame);
  EXPECT_NE(fly->position(), (Vec2{340, 300}));
  driver.runTo(start + 4 + 2 * kFrame);
  EXPECT_EQ(fly->position(), (Vec2{340, 300}));
  EXPECT_EQ(fly->getState(), Fly::STATE_REST);
  EXPECT_EQ(fly->getCurrentMovementID(), "gallery_flier_stand");
}

TEST_F(FlyRoamers, TheArcFollowsThePerpendicularBisectorAndAVerticalHopIsStraight) {
  struct Case {
    Vec2 from, to;
    Vec2 ctrl;
    float length;
  };
  const float r = 1.0f / 3;
  const float diag = std::sqrt(2.0f) * 100;
  // 45 degrees: len = 0.5 x L x r, set off at 45 degrees from the midpoint.
  const float off = 0.5f * diag * r * std::sqrt(0.5f);
  const Case cases[] = {
      {{200, 200}, {200, 400}, {200, 300}, 200},                             // vertical: straight
      {{100, 100}, {200, 200}, {150 - off, 150 + off}, diag * (1 + r / 2)},  // up and right
      {{200, 100}, {100, 200}, {150 + off, 150 + off}, diag * (1 + r / 2)},  // up and left
      {{100, -100},
       {200, -200},
       {150 - off, -150 + off},
       diag * (1 - r / 2)},  // below the axis: mirrored angle
  };
  auto fly = placeFlier();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    fly->setPosition(c.from);
    const Fly::FlightPath path = fly->calculateCtrlPointAndDis(c.to, r);
    EXPECT_NEAR(path.ctrl.x, c.ctrl.x, 1e-2);
    EXPECT_NEAR(path.ctrl.y, c.ctrl.y, 1e-2);
    EXPECT_NEAR(path.length, c.length, 1e-2);
  }
}

TEST_F(FlyRoamers, OneOrTwoPerchesEndTheCycleAndThreeNeverRepeatTheLastTwo) {
  // One perch: it sits there and nothing is scheduled.
  for (bool freedom : {false, true}) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      engine::globalRandom().reseed(seed);
      auto fly = placeFlier();
      fly->startFly({{300, 300}}, 0, freedom);
      if (!freedom) {
        EXPECT_EQ(fly->numberOfRunningActions(), 0) << "seed " << seed;
        EXPECT_EQ(fly->getState(), Fly::STATE_NONE);
      }
      fly->removeFromParent();
    }
  }
  // Two perches: one hop to the other perch, a rest, and it stays there for good.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    engine::globalRandom().reseed(seed);
    auto fly = placeFlier(2000);
    fly->startFly({{300, 300}, {500, 300}}, 0);
    ASSERT_TRUE(driver.runUntil([&] { return fly->numberOfRunningActions() == 0; }, 12));
    EXPECT_EQ(fly->position(), (Vec2{500, 300}));
    EXPECT_EQ(fly->getState(), Fly::STATE_REST);
    EXPECT_EQ(fly->getCurrentMovementID(), "gallery_flier_stand");
    fly->removeFromParent();
  }
  // With free flights and two perches the cycle ends on a perch at rest or after a free
  // flight, still in the flight movement.
  std::set<int> endings;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    engine::globalRandom().reseed(seed);
    auto fly = placeFlier(4000);
    fly->startFly({{300, 300}, {500, 300}}, 0, true);
    ASSERT_TRUE(driver.runUntil([&] { return fly->numberOfRunningActions() == 0; }, 60));
    endings.insert(fly->getState());
    if (fly->getState() == Fly::STATE_REST) {
      EXPECT_EQ(fly->position(), (Vec2{500, 300}));
      EXPECT_EQ(fly->getCurrentMovementID(), "gallery_flier_stand");
    } else {
      EXPECT_EQ(fly->getState(), Fly::STATE_FREEDOM);
      EXPECT_EQ(fly->getCurrentMovementID(), "gallery_flier_fly");
    }
    fly->removeFromParent();
  }
  EXPECT_EQ(endings.size(), 2u) << "both endings occur over the seeds";

  // Three and more perches: never the current one, never the one just left; all reached.
  for (int count : {3, 4, 6}) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      engine::globalRandom().reseed(seed);
      std::vector<Vec2> perches;
      for (int i = 0; i < count; ++i) perches.push_back({100.0f * float(i + 1), 300});
      auto fly = Fly::create(flier());
      fly->startFly(perches, 0);
      int current = fly->currentPerch();
      std::optional<int> previous = fly->previousPerch();
      std::set<int> reached;
      for (int hop = 0; hop < 30; ++hop) {
        ASSERT_TRUE(fly->getSelPoint());
        EXPECT_NE(fly->currentPerch(), current);
        if (previous) {
          EXPECT_NE(fly->currentPerch(), *previous);
        }
        EXPECT_EQ(fly->previousPerch(), current);
        previous = current;
        current = fly->currentPerch();
        reached.insert(current);
      }
      EXPECT_EQ(int(reached.size()), count) << count << " perches, seed " << seed;
    }
  }
  // On the clock with three perches: each landing differs from the last two.
  engine::globalRandom().reseed(7);
  auto fly = placeFlier(4000);
  const std::vector<Vec2> perches{{200, 300}, {400, 300}, {300, 450}};
  fly->startFly(perches, 0);
  std::vector<Vec2> landings{perches[0]};
  for (int hop = 0; hop < 5; ++hop) {
    ASSERT_TRUE(driver.runUntil([&] { return fly->getState() == Fly::STATE_REST; }, 12));
    landings.push_back(fly->position());
    ASSERT_TRUE(driver.runUntil([&] { return fly->getState() != Fly::STATE_REST; }, 12));
  }
  for (size_t i = 1; i < landings.size(); ++i) {
    EXPECT_NE(landings[i], landings[i - 1]);
    if (i >= 2) {
      EXPECT_NE(landings[i], landings[i - 2]);
    }
  }
}

TEST_F(FlyRoamers, TheFlierFacesItsTargetAndMirrorsOnlyWhenTheFacingChanges) {
  auto fly = placeFlier(4000);
  EXPECT_EQ(fly->getDir(), Fly::DIR_RIGHT);
  // A hop straight up keeps the facing.
  fly->startFly({{300, 300}, {300, 500}}, 0);
  EXPECT_EQ(fly->getDir(), Fly::DIR_RIGHT);
  EXPECT_GT(fly->scaleX(), 0);
  fly->stopAllActions();
  // Leftwards: mirrored; leftwards again: unchanged; rightwards: as drawn.
  fly->startFly({{300, 300}, {100, 300}}, 0);
  EXPECT_EQ(fly->getDir(), Fly::DIR_LEFT);
  EXPECT_LT(fly->scaleX(), 0);
  fly->setDir(Fly::DIR_LEFT);
  EXPECT_LT(fly->scaleX(), 0);
  fly->stopAllActions();
  fly->startFly({{300, 300}, {600, 300}}, 0);
  EXPECT_EQ(fly->getDir(), Fly::DIR_RIGHT);
  EXPECT_GT(fly->scaleX(), 0);
}

TEST_F(FlyRoamers, FreeFlightsStayAheadOfTheFlierOnScreenAndWithin100OfItsHeight) {
  const float W = CONFIG_SCREEN_WIDTH, H = CONFIG_SCREEN_HEIGHT;
  // The parent's origin sits at (100, 50) on screen, so the screen's corner is (-100, -50).
  auto parent = engine::Node::create();
  parent->setPosition(100, 50);
  driver.place(parent);
  auto fly = Fly::create(flier());
  parent->addChild(fly);
  struct Case {
    int dir;
    float x, y;  // in the parent's space
    float left, right;
  };
  const float L0 = -100, B0 = -50;
  const Case cases[] = {
      {Fly::DIR_LEFT, 400, 300, L0, L0 + 500},           // ahead, to the left edge
      {Fly::DIR_RIGHT, 400, 300, L0 + 500, L0 + W},      // ahead, to the right edge
      {Fly::DIR_LEFT, 50, 300, L0, L0 + W},              // on screen at 150: whole width
      {Fly::DIR_RIGHT, W - 250, 300, L0, L0 + W},        // on screen at W - 150: whole width
      {Fly::DIR_RIGHT, 400, B0 + 30, L0 + 500, L0 + W},  // near the bottom
      {Fly::DIR_LEFT, 400, B0 + H - 20, L0, L0 + 500},   // near the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << c.dir << " at " << c.x << "," << c.y);
    fly->setPosition(c.x, c.y);
    fly->setDir(c.dir);
    float low = 1e9, high = -1e9, lowX = 1e9, highX = -1e9;
    for (int i = 0; i < 400; ++i) {
      const Vec2 t = fly->freedomTarget();
      lowX = std::min(lowX, t.x);
      highX = std::max(highX, t.x);
      low = std::min(low, t.y);
      high = std::max(high, t.y);
      EXPECT_NEAR(t.x * 100, std::round(t.x * 100), 0.05) << "steps of 0.01";
    }
    EXPECT_GE(lowX, c.left - 1e-3);
    EXPECT_LE(highX, c.right + 1e-3);
    EXPECT_LT(lowX, c.left + 0.1f * (c.right - c.left)) << "the whole range is used";
    EXPECT_GT(highX, c.right - 0.1f * (c.right - c.left));
    EXPECT_GE(low, std::max(c.y - 100, B0) - 1e-3);
    EXPECT_LE(high, std::min(c.y + 100, B0 + H) + 1e-3);
  }
  // More than 100 above the screen's top there is no height to draw from: it keeps its own.
  fly->setPosition(400, B0 + H + 150);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fly->freedomTarget().y, B0 + H + 150);
}

TEST_F(FlyRoamers, AFlierWithoutSpeedOrWithAPerchOutsideItsListStaysUnstarted) {
  for (float speed : {0.0f, -5.0f, NAN}) {
    auto fly = placeFlier(speed);
    fly->setPosition(10, 10);
    fly->startFly({{300, 300}, {500, 300}}, 0);
    EXPECT_EQ(fly->position(), (Vec2{10, 10}));
    EXPECT_EQ(fly->numberOfRunningActions(), 0);
    EXPECT_TRUE(driver.logContains("Fly: moveSpeed must be above 0"));
  }
  for (int index : {-1, 2}) {
    auto fly = placeFlier();
    fly->setPosition(10, 10);
    fly->startFly({{300, 300}, {500, 300}}, index);
    EXPECT_EQ(fly->position(), (Vec2{10, 10}));
    EXPECT_EQ(fly->numberOfRunningActions(), 0);
  }
  EXPECT_TRUE(driver.logContains("Fly: start perch 2 is not one of the 2 perches"));
}

TEST_F(FlyRoamers, ButterfliesAndDragonfliesWithoutAParentScheduleNothing) {
  auto butterfly = Butterfly::create("gallery_butterfly", "gallery_butterfly_fly");
  auto dragonfly = Dragonfly::create("gallery_dragonfly", "gallery_dragonfly_fly");
  for (const std::shared_ptr<FlutterRoamer>& roamer :
       std::vector<std::shared_ptr<FlutterRoamer>>{butterfly, dragonfly}) {
    EXPECT_TRUE(roamer->hasArmature());
    roamer->setPosition(40, 50);
    roamer->start();
    roamer->loopMove();
    EXPECT_EQ(roamer->position(), (Vec2{40, 50}));
    EXPECT_EQ(roamer->numberOfRunningActions(), 0);
  }
  EXPECT_EQ(butterfly->getCurrentMovementID(), "gallery_butterfly_fly");
  // The files were registered only while the armatures were made.
  EXPECT_FALSE(decor::boneRegistry().isRegistered(
      zq::getPicPath("common/donghua/gallery_butterfly.ExportJson")));
  EXPECT_FALSE(decor::boneRegistry().isRegistered(
      zq::getPicPath("game1/donghua/gallery_dragonfly.ExportJson")));
}

TEST_F(FlyRoamers, AButterflyPicksItsTargetsOnTheScreenAndWithinItsSquare) {
  const float W = CONFIG_SCREEN_WIDTH, H = CONFIG_SCREEN_HEIGHT;
  auto butterfly = Butterfly::create("gallery_butterfly", "gallery_butterfly_fly");
  driver.place(butterfly);
  for (Vec2 at : {Vec2{0, 0}, Vec2{W, H}, Vec2{20, H - 30}, Vec2{W / 2, H / 2}}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    butterfly->setPosition(at);
    for (int i = 0; i < 300; ++i) {
      const Vec2 t = butterfly->nextTarget();
      EXPECT_GE(t.x, std::max(0.0f, at.x - 150) - 1e-3);
      EXPECT_LE(t.x, std::min(W, at.x + 150) + 1e-3);
      EXPECT_GE(t.y, std::max(0.0f, at.y - 150) - 1e-3);
      EXPECT_LE(t.y, std::min(H, at.y + 150) + 1e-3);
    }
  }
  // Started, it roams the screen for a minute in hops of at most 150 on each axis.
  butterfly->start();
  Vec2 last = butterfly->position();
  for (int frame = 0; frame < 3600; ++frame) {
    driver.step();
    const Vec2 p = butterfly->position();
    ASSERT_TRUE(p.x >= -1e-3 && p.x <= W + 1e-3 && p.y >= -1e-3 && p.y <= H + 1e-3);
    ASSERT_LE(std::fabs(p.x - last.x), 150 / 60.0f * 2);
    last = p;
  }
}

TEST_F(FlyRoamers, TheSpiderWalksToWholePointsOfItsAreaAndPausesOneToTenSeconds) {
  auto spider = Spider::create(1);
  ASSERT_TRUE(spider);
  EXPECT_EQ(spider->getConfig().armaName, AnimalConfig::getAnimal_SpiderConfig()[0].armaName);
  spider->setPosition(120, 110);
  driver.place(spider);
  // Fast walks in a small area, so the pauses are what the clock shows.
  spider->startMove({100, 100, 50, 40}, 2000);
  EXPECT_EQ(spider->getCurrentMovementID(), "gallery_spider_walk");
  std::vector<double> pauses;
  ASSERT_TRUE(driver.runUntil([&] { return spider->position() != Vec2(120, 110); }, 1));
  Vec2 last = spider->position();
  double stillSince = -1;
  while (pauses.size() < 25) {
    driver.step();
    const Vec2 p = spider->position();
    if (p == last) {
      if (stillSince < 0) stillSince = driver.now() - kFrame;
    } else if (stillSince >= 0) {
      pauses.push_back(driver.now() - kFrame - stillSince);
      // Where it paused: a whole point of the area, edges included.
      EXPECT_EQ(last.x, std::round(last.x));
      EXPECT_EQ(last.y, std::round(last.y));
      EXPECT_TRUE(last.x >= 100 && last.x <= 150 && last.y >= 100 && last.y <= 140);
      stillSince = -1;
    }
    last = p;
    ASSERT_LT(driver.now(), 400) << "the spider keeps walking";
  }
  double shortest = 1e9, longest = 0;
  for (double pause : pauses) {
    shortest = std::min(shortest, pause);
    longest = std::max(longest, pause);
  }
  EXPECT_GE(shortest, 1.0 - 2 * kFrame);
  EXPECT_LE(longest, 10.0 + 2 * kFrame);
  EXPECT_EQ(spider->getCurrentMovementID(), "gallery_spider_walk") << "no resting movement";
}

TEST_F(FlyRoamers, ASpiderOutsideTheTableOrWithoutSpeedIsRefused) {
  for (int id : {0, 2, -3}) {
    EXPECT_FALSE(Spider::create(id));
    EXPECT_TRUE(
        driver.logContains("AnimalConfig: no spider row for load id " + std::to_string(id)));
  }
  auto spider = Spider::create(1);
  ASSERT_TRUE(spider);
  driver.place(spider);
  spider->startMove({100, 100, 50, 40}, 0);
  EXPECT_EQ(spider->numberOfRunningActions(), 0);
  EXPECT_TRUE(driver.logContains("Spider: moveSpeed must be above 0"));
}
