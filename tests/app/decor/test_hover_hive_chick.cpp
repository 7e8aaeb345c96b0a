// The hoverers, the seagull, the beehive and the hatching chick on the gallery's armatures:
// the 8.8-s loop back to the birth point, the seagull's clear window, the hive's ignored
// second tap and its timings, the chick's phases and its restart on re-entry.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/utils/decor/Animal_Chick.h"
#include "src/app/utils/decor/Bee1Mgr.h"
#include "src/app/utils/decor/Bee2.h"
#include "src/app/utils/decor/Haiou.h"
#include "src/app/utils/decor/PiaoChong1.h"
#include "src/config.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kSlack = 3 * kFrame;

class HoverHiveChick : public ::testing::Test {
 protected:
  DecorDriver driver{"GalleryCreatures"};
};

// Opacity of a wrapped or plain armature as a child sees it: the armature inside.
uint8_t shownOpacity(const engine::NodePtr& node) {
  return node->children().empty() ? node->opacity() : node->children().front()->opacity();
}

}  // namespace

TEST_F(HoverHiveChick, AHovererComesBackExactlyToItsBirthPointEvery8Point8Seconds) {
  struct Case {
    const char* name;
    bool flipX;
  };
  for (const Case& c : {Case{"bee as drawn", false}, Case{"bee mirrored", true}}) {
    SCOPED_TRACE(c.name);
    CritterRecord r = galleryRecord(300, 200);
    r.flipX = c.flipX;
    r.delayTime = 1.5f;
    auto bee = Bee2::create(r);
    EXPECT_EQ(bee->scaleX() < 0, c.flipX) << "only a set flipX mirrors";
    EXPECT_FLOAT_EQ(std::fabs(bee->getScaleX()), 1) << "the armature's own scale";
    driver.place(bee);
    const double born = driver.now() - kFrame;
    driver.watch("bee", bee);
    EXPECT_EQ(bee->opacity(), 0);
    driver.runTo(born + 1.5 - kSlack);
    EXPECT_EQ(bee->opacity(), 0) << "hidden through its start delay";
    driver.runTo(born + 1.5 + 2 + kSlack);
    EXPECT_EQ(bee->opacity(), 255);
    // The first loop starts 2.5 s after the appearance, each next one 8.8 s later (a new
    // sequence takes its first step a frame after the last one ends).
    const double first = born + 1.5 + 2.5;
    std::vector<std::pair<double, Vec2>> track;
    while (driver.now() < first + 3 * HoverLoopCritter::kLoopSeconds) {
      driver.step();
      track.emplace_back(driver.now(), bee->position());
    }
    float highest = 0;
    for (const auto& [at, p] : track) highest = std::max(highest, p.y);
    double start = driver.startedAt("bee", "quib_CJgy2_beefly");
    EXPECT_NEAR(start, first, kSlack);
    for (int loop = 0; loop < 3; ++loop) {
      SCOPED_TRACE(testing::Message() << "loop " << loop);
      const double landing = driver.startedAt("bee", "quib_CJgy2_beeland", start);
      EXPECT_NEAR(landing - start, 5.8, kSlack);
      for (const auto& [at, p] : track) {
        if (at > start + 3 + kSlack && at < start + 3.8 - kSlack) {
          EXPECT_EQ(p, (Vec2{300, 250})) << "hovering at " << at - start;
        }
        if (at > landing + kFrame && at < start + HoverLoopCritter::kLoopSeconds - kSlack) {
          EXPECT_EQ(p, (Vec2{300, 200})) << "back home at " << at - start;
        }
      }
      const double next = driver.startedAt("bee", "quib_CJgy2_beefly", landing);
      if (loop < 2) {
        EXPECT_NEAR(next - start, HoverLoopCritter::kLoopSeconds, kSlack);
      }
      start = next;
    }
    EXPECT_EQ(highest, 250) << "never above the birth point + 50";
    bee->removeFromParent();
  }
}

TEST_F(HoverHiveChick, TheLadybirdKeepsItsOwnRecordAndPlaysItsSecondMovementAfterOneSecond) {
  CritterRecord other = galleryRecord(900, 500, 0, 0, 0, true);
  other.preScale = 2;
  auto ladybird = PiaoChong1::create(other);
  EXPECT_EQ(ladybird->bornPoint(), (Vec2{280, 100}));
  EXPECT_FLOAT_EQ(ladybird->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(ladybird->getScaleY(), 0.8f);
  driver.place(ladybird);
  const double born = driver.now() - kFrame;
  driver.watch("pc", ladybird);
  driver.runTo(born + 2.5 + 8.8 + 1);
  const double start = driver.startedAt("pc", "zjm_pc01");
  EXPECT_NEAR(start, born + 2.5, kSlack) << "no start delay";
  EXPECT_NEAR(driver.startedAt("pc", "zjm_pc02"), start + 1, kSlack);
  EXPECT_NEAR(driver.startedAt("pc", "zjm_pc03"), start + 5.8, kSlack);
  EXPECT_NEAR(driver.startedAt("pc", "zjm_pc01", start + 1), start + 8.8, kSlack);
  EXPECT_GT(ladybird->scaleX(), 0) << "never mirrored";

  // Restarted elsewhere: it appears there at once and loops around that point.
  ladybird->stopAllActions();
  ladybird->restartMoveType1(400, 300);
  driver.step(2);
  EXPECT_EQ(ladybird->position(), (Vec2{400, 300}));
  driver.advance(2.5f + 3.4f);
  EXPECT_EQ(ladybird->position(), (Vec2{400, 350}));
}

TEST_F(HoverHiveChick, TheSeagullIsGoneFromNineToTenSecondsThenSnapsBackAndFadesIn) {
  auto gull = Haiou::create({0.5f, 0.25f, 1.5f});
  EXPECT_EQ(gull->position(), (Vec2{CONFIG_SCREEN_WIDTH * 0.5f, CONFIG_SCREEN_HEIGHT * 0.25f}));
  EXPECT_FLOAT_EQ(gull->getScale(), 1.5f);
  EXPECT_EQ(gull->getCurrentMovementID(), "BH_haiou");
  driver.place(gull);
  const double start = driver.now() - kFrame;
  for (int period = 0; period < 2; ++period) {
    const double at = start + period * Haiou::kPeriod;
    SCOPED_TRACE(testing::Message() << "period " << period);
    driver.runTo(at + 4.5);
    EXPECT_GT(gull->getScaleX(), 0.5f);
    EXPECT_LT(gull->getScaleX(), 1.0f);
    driver.runTo(at + 9 + kSlack);
    while (driver.now() < at + 10 - kSlack) {
      ASSERT_EQ(gull->getScaleX(), 0);
      ASSERT_EQ(gull->getScaleY(), 0);
      ASSERT_EQ(gull->opacity(), 0);
      driver.step();
    }
    driver.runTo(at + 10 + kSlack);
    EXPECT_FLOAT_EQ(gull->getScaleX(), 1.5f) << "back at full size";
    EXPECT_LT(gull->opacity(), 40) << "while still transparent";
    uint8_t brightest = 0;
    while (driver.now() < at + 11.5 + kSlack) {
      driver.step();
      brightest = std::max(brightest, gull->opacity());
    }
    EXPECT_EQ(brightest, 255) << "fully opaque at the period's end";
    EXPECT_LT(gull->getScaleX(), 1.5f) << "and off again";
  }
}

namespace {

// The settings of a hive at (500, 300) with its bees: the first spins, the second does not.
BeeHiveRecord hiveSettings(int beeCount, int mgrType = Bee1Mgr::TYPE_HIVE) {
  BeeHiveRecord settings{mgrType, {500, 300, 0}, {}};
  for (int i = 0; i < beeCount; ++i) {
    CritterRecord bee = galleryRecord(420 + 160.0f * float(i), 380, 900, 560 - 100.0f * float(i));
    bee.moveType = i == 0 ? Bee1::SPINNING : 0;
    bee.preScale = 0.8f;
    bee.zorder = 2;
    settings.beesConfig.push_back(bee);
  }
  return settings;
}

// That hive built on a layer of its own by a manager the test holds.
struct Hive {
  engine::NodePtr layer = engine::Node::create();
  std::shared_ptr<Bee1Mgr> manager = Bee1Mgr::create();

  explicit Hive(int beeCount, int mgrType = Bee1Mgr::TYPE_HIVE) {
    manager->genBees(layer, hiveSettings(beeCount, mgrType));
  }
};

}  // namespace

TEST_F(HoverHiveChick, TheHiveSendsItsBeesAwayAndBackAndIgnoresTapsForTenSeconds) {
  Hive hive(2);
  driver.place(hive.layer);
  ASSERT_TRUE(hive.manager->hive());
  ASSERT_EQ(hive.manager->bees().size(), 2u);
  const auto spinner = hive.manager->bees()[0];
  const auto still = hive.manager->bees()[1];
  EXPECT_EQ(hive.layer->children().size(), 3u);
  EXPECT_EQ(spinner->getAnimation()->currentMovementID(), "bee_fly");
  EXPECT_FLOAT_EQ(spinner->scaleX(), 0.8f);
  const float stillAngle = still->rotation();
  EXPECT_FALSE(still->spinning());
  EXPECT_TRUE(spinner->spinning());
  // The spinner turns within 8 s; the other bee keeps its angle.
  const float spinStart = spinner->rotation();
  driver.advance(8.5f);
  EXPECT_NE(spinner->rotation(), spinStart);
  EXPECT_EQ(spinner->rotation() - spinStart,
            std::round((spinner->rotation() - spinStart) / 10) * 10);
  EXPECT_EQ(still->rotation(), stillAngle);

  // A touch that begins on the hive and is lifted off it still sends the bees.
  const Vec2 onHive = DecorDriver::centreOf(hive.manager->hive());
  driver.drag(onHive, {onHive.x + 400, onHive.y - 250});
  const double tap = driver.now() - kFrame;
  EXPECT_EQ(hive.manager->state(), Bee1Mgr::STATE_FLYING);
  EXPECT_EQ(still->rotation(), -45);
  EXPECT_FALSE(spinner->spinning());
  EXPECT_EQ(spinner->rotation(), -45);
  driver.runTo(tap + 3);
  driver.tap(onHive);
  EXPECT_EQ(hive.manager->state(), Bee1Mgr::STATE_FLYING) << "a second tap does nothing";
  driver.runTo(tap + 7 + kSlack);
  EXPECT_EQ(still->position(), (Vec2{900, 460}));
  EXPECT_EQ(shownOpacity(still), 0) << "invisible at 7 s";
  driver.runTo(tap + 8 + kSlack);
  EXPECT_EQ(still->position(), (Vec2{580, 380})) << "back at its place at 8 s";
  EXPECT_LT(shownOpacity(still), 60);
  EXPECT_TRUE(still->spinning()) << "from now on it spins too";
  driver.runTo(tap + 9 + kSlack);
  EXPECT_EQ(shownOpacity(still), 255);
  EXPECT_EQ(hive.manager->state(), Bee1Mgr::STATE_FLYING);
  driver.runTo(tap + 10 + kSlack);
  EXPECT_EQ(hive.manager->state(), Bee1Mgr::STATE_NORMAL) << "re-armed at 10 s";
  driver.tap(onHive);
  EXPECT_EQ(hive.manager->state(), Bee1Mgr::STATE_FLYING);
  EXPECT_EQ(spinner->rotation(), -45) << "sent away again";
}

TEST_F(HoverHiveChick, AHiveOfAnotherKindBuildsNothingAndAnEmptyOneOnlySwitchesItsState) {
  Hive other(2, 2);
  driver.place(other.layer);
  EXPECT_FALSE(other.manager->hive());
  EXPECT_TRUE(other.manager->bees().empty());
  EXPECT_TRUE(other.layer->children().empty());

  Hive empty(0);
  driver.place(empty.layer);
  ASSERT_TRUE(empty.manager->hive());
  driver.tap(DecorDriver::centreOf(empty.manager->hive()));
  EXPECT_EQ(empty.manager->state(), Bee1Mgr::STATE_FLYING);
  driver.advance(10.1f);
  EXPECT_EQ(empty.manager->state(), Bee1Mgr::STATE_NORMAL);
}

TEST_F(HoverHiveChick, AHiveWhoseManagerTheCallerDroppedSendsItsBeesAndRearms) {
  engine::NodePtr layer = engine::Node::create();
  driver.place(layer);
  Bee1Mgr::create()->genBees(layer, hiveSettings(1));
  ASSERT_EQ(layer->children().size(), 2u);
  const engine::NodePtr picture = layer->children()[0];
  const engine::NodePtr bee = layer->children()[1];
  driver.tap(DecorDriver::centreOf(picture));
  EXPECT_EQ(bee->rotation(), -45) << "the tap sends the bee away";
  driver.advance(10.5f);
  bee->setRotation(0);
  driver.tap(DecorDriver::centreOf(picture));
  EXPECT_EQ(bee->rotation(), -45) << "re-armed: the next tap sends it again";
}

TEST_F(HoverHiveChick, AHiveManagerIsReleasedWhenItsNodeLeavesTheStageAndItsHiveThenDoesNothing) {
  Hive hive(1);
  driver.place(hive.layer);
  std::weak_ptr<Bee1Mgr> watched = hive.manager;
  const engine::NodePtr picture = hive.manager->hive();
  const engine::NodePtr bee = hive.manager->bees()[0];
  hive.manager.reset();
  EXPECT_FALSE(watched.expired()) << "its node keeps it";
  driver.tap(DecorDriver::centreOf(picture));
  EXPECT_EQ(bee->rotation(), -45);

  // Leaving while the bees fly: the manager goes, with its pending re-arm.
  hive.layer->removeFromParent();
  EXPECT_TRUE(watched.expired());
  driver.place(hive.layer);
  driver.advance(10.5f);
  bee->setRotation(0);
  driver.tap(DecorDriver::centreOf(picture));
  driver.step(2);
  EXPECT_EQ(bee->rotation(), 0) << "the hive's handler finds no manager";
  EXPECT_EQ(picture->parent(), hive.layer.get()) << "the picture stays shown";
}

namespace {

// Steps until the chick's egg is full-grown (state egg), within the growth's 1.5 s.
void growEgg(DecorDriver& driver, const std::shared_ptr<Chick>& chick) {
  ASSERT_TRUE(driver.runUntil([&] { return chick->state() == Chick::STATE_EGG; },
                              Chick::kGrowSeconds + kSlack));
}

}  // namespace

TEST_F(HoverHiveChick, TheChickHatchesAtTheFrameEventWandersAndMakesWayForANewEgg) {
  auto chick = Chick::create({1.2f});
  chick->setPosition(500, 200);
  EXPECT_FALSE(chick->egg()->isVisible());
  EXPECT_FALSE(chick->chick()->isVisible());
  driver.place(chick);
  const double entered = driver.now() - kFrame;
  // Growing: the egg shows, stopped on the hatching's first frame, from 0.1 to 1.2.
  EXPECT_TRUE(chick->egg()->isVisible());
  EXPECT_EQ(chick->state(), Chick::STATE_NONE);
  EXPECT_EQ(chick->egg()->getCurrentMovementID(), "dan_donghua");
  EXPECT_LT(chick->egg()->getScaleX(), 0.2f);
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  EXPECT_EQ(chick->state(), Chick::STATE_NONE) << "a tap while it grows does nothing";
  EXPECT_EQ(driver.played(Chick::kHatchSound), 0);
  growEgg(driver, chick);
  EXPECT_NEAR(driver.now() - entered, 1.5, kSlack);
  EXPECT_FLOAT_EQ(chick->egg()->getScaleX(), 1.2f);

  // The tap hatches: sound, hatching movement, state birth; later taps do nothing.
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  const double tapped = driver.now();
  EXPECT_EQ(chick->state(), Chick::STATE_BIRTH);
  driver.step(2);
  EXPECT_EQ(driver.played(Chick::kHatchSound), 1);
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  EXPECT_EQ(driver.played(Chick::kHatchSound), 1);
  // The chick shows at the frame event, before the hatching ends; the egg hides at its end.
  ASSERT_TRUE(driver.runUntil([&] { return chick->chick()->isVisible(); }, 2));
  EXPECT_TRUE(chick->egg()->isVisible()) << "the hatching still plays";
  EXPECT_EQ(chick->chick()->opacity(), 255);
  EXPECT_EQ(chick->chick()->getCurrentMovementID(), "xiaoji_zoulu");
  const double hatched = driver.now();
  ASSERT_TRUE(driver.runUntil([&] { return !chick->egg()->isVisible(); }, 1));
  EXPECT_GT(driver.now(), hatched);
  EXPECT_LT(hatched - tapped, 1.4);

  // It walks, stands, pecks; each walk stays within a quarter screen and 10 units of height.
  driver.watch("chick", chick->chick());
  Vec2 from = chick->chick()->position();
  bool walked = false;
  const float quarter = CONFIG_SCREEN_WIDTH / 4;
  ASSERT_TRUE(driver.runUntil(
      [&] {
        if (chick->chick()->getCurrentMovementID() == "xiaoji_zuomi" && !walked) {
          walked = true;
          const Vec2 to = chick->chick()->position();
          EXPECT_LE(std::fabs(to.x - from.x), quarter + 1e-2);
          EXPECT_LE(std::fabs(to.y - from.y), 10 + 1e-2);
          EXPECT_EQ(chick->chick()->scaleX() < 0, to.x > from.x) << "mirrored walking right";
        }
        return !chick->chick()->isVisible();
      },
      18 + 1));
  EXPECT_TRUE(walked);
  const double gone = driver.now();
  EXPECT_GE(gone - hatched, 6 + 0.5 - kSlack) << "lives 6 to 18 s, then fades 0.5 s";
  EXPECT_LE(gone - hatched, 18 + 0.5 + kSlack);
  // A new egg at once, the chick back at the origin, still.
  EXPECT_EQ(chick->state(), Chick::STATE_NONE);
  EXPECT_TRUE(chick->egg()->isVisible());
  EXPECT_EQ(chick->chick()->position(), (Vec2{0, 0}));
  EXPECT_EQ(chick->chick()->numberOfRunningActions(), 0);
  // The next chick starts at the origin, fully opaque.
  growEgg(driver, chick);
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  ASSERT_TRUE(driver.runUntil([&] { return chick->chick()->isVisible(); }, 2));
  EXPECT_EQ(chick->chick()->opacity(), 255);
  EXPECT_EQ(shownOpacity(chick->chick()), 255);
  EXPECT_LT(chick->chick()->position().length(), 40 / 60.0f * 2);
}

TEST_F(HoverHiveChick, ARenteredChickStartsOneFreshCycle) {
  auto chick = Chick::create({1});
  driver.place(chick);
  growEgg(driver, chick);
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  ASSERT_TRUE(driver.runUntil([&] { return chick->chick()->isVisible(); }, 2));
  driver.advance(1);
  // Leaves and enters again while the chick lives: a new egg grows, nothing of the old
  // cycle is left running.
  chick->removeFromParent();
  driver.place(chick);
  EXPECT_EQ(chick->state(), Chick::STATE_NONE);
  EXPECT_FALSE(chick->chick()->isVisible());
  EXPECT_EQ(chick->chick()->numberOfRunningActions(), 0);
  EXPECT_EQ(chick->numberOfRunningActions(), 0) << "no life timer pending";
  // Left as an egg for longer than any chick lives: it stays an egg.
  growEgg(driver, chick);
  for (int i = 0; i < 20 * 60; ++i) {
    driver.step();
    ASSERT_EQ(chick->state(), Chick::STATE_EGG) << "at " << driver.now();
    ASSERT_FALSE(chick->chick()->isVisible());
  }
  // Re-entered while the egg grows: the growth restarts once, from 0.1.
  chick->removeFromParent();
  driver.place(chick);
  driver.advance(1);
  chick->removeFromParent();
  driver.place(chick);
  EXPECT_LT(chick->egg()->getScaleX(), 0.2f);
  EXPECT_EQ(chick->egg()->numberOfRunningActions(), 1);
  growEgg(driver, chick);
}
