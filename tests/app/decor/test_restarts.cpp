// Start-like entry points called again while the critter, roamer or widget already runs:
// the new cycle replaces the running one instead of running beside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/app/utils/decor/AnimalFall.h"
#include "src/app/utils/decor/Animal_Fly.h"
#include "src/app/utils/decor/Animal_Spider.h"
#include "src/app/utils/decor/Bee1.h"
#include "src/app/utils/decor/Bee2.h"
#include "src/app/utils/decor/Bird1.h"
#include "src/app/utils/decor/Butterfly.h"
#include "src/app/utils/decor/ChongZi1.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/Fish1.h"
#include "src/app/utils/decor/Fish2.h"
#include "src/app/utils/decor/Mayi1.h"
#include "src/app/utils/decor/Mouse1.h"
#include "src/app/utils/decor/PiaoChong1.h"
#include "src/app/utils/decor/Widget_Firefly.h"
#include "src/app/utils/decor/Widget_Flower.h"
#include "src/app/utils/decor/Widget_Leaf.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

// One start-like entry point: `make` builds the exhibit and starts it once (or `first`
// does, once the exhibit is placed); `again` is the entry point an owner calls a second
// time, `at` seconds later (in a phase where no fade of the first start still runs).
struct Restart {
  std::string name;
  std::function<engine::NodePtr()> make;
  // Runs twice for each case, so it has to be callable on an exhibit that it has already restarted
  // once.
  std::function<void(engine::Node&)> again;
  // Seconds on the driver's clock, waited before each of the two calls of `again`.
  double at = 3;
  // Left empty when `make` returns an exhibit that already runs its cycle. When it is set, the
  // exhibit is placed first and the baseline count is taken after this call.
  std::function<void(engine::Node&)> first = {};
};

// Each exhibit runs as many timed actions right after the second start as right after the
// first: one cycle, not two.
void expectOneCycle(DecorDriver& driver, const std::vector<Restart>& cases) {
  // All cases share one driver, so its clock runs on from case to case. A failed ASSERT returns
  // from this function, and the cases after it in the list are then not run.
  for (const Restart& c : cases) {
    SCOPED_TRACE(c.name);
    engine::NodePtr exhibit = c.make();
    ASSERT_TRUE(exhibit);
    if (c.first) {
      driver.place(exhibit, 1);
      c.first(*exhibit);
    }
    // The baseline is the number of actions straight after the first start. For an exhibit that
    // `make` started it is read before the exhibit is placed, for the others right after `first`.
    const int once = exhibit->numberOfRunningActions();
    // Without this check an exhibit that runs nothing would pass the comparisons below as 0 == 0.
    ASSERT_GT(once, 0) << "the first start runs a cycle";
    if (!c.first) driver.place(exhibit, 1);
    // Counted from the present time, so the wait is `at` seconds however long the earlier cases
    // took.
    driver.runTo(driver.now() + c.at);
    c.again(*exhibit);
    // Equality catches both failures: a cycle added beside the old one gives a higher count, and
    // one that was stopped but not fully started again gives a lower count.
    EXPECT_EQ(exhibit->numberOfRunningActions(), once);
    // And so it stays when the replacing cycle is replaced in its turn.
    driver.runTo(driver.now() + c.at);
    // The first restart replaced the cycle from creation or from `first`. This one has to replace
    // a cycle that `again` itself made, which an entry point could miss if it only clears what the
    // first start left.
    c.again(*exhibit);
    EXPECT_EQ(exhibit->numberOfRunningActions(), once);
    // Takes the exhibit out of the scene before the next case is built under the same driver.
    exhibit->removeFromParent();
  }
}

template <class T>
T& as(engine::Node& node) {
  // The cast is unchecked, so T must be the very type that the case's `make` built, or a base of
  // it. A case copied from another needs the type changed in each of its lambdas.
  return static_cast<T&>(node);
}

}  // namespace

TEST(Restarts, TheRoamersFlierHiveBeeAndHoverersRunOneCycleAfterASecondStart) {
  DecorDriver driver{"GalleryCreatures"};
  decor::reregisterArmatureFile("common/game1_3_2bee/game1_3_2bee.ExportJson");
  CritterRecord hoverer = galleryRecord(300, 300, 0, 0, 0, false);
  hoverer.delayTime = 0.5f;
  CritterRecord bee = galleryRecord(500, 300, 900, 600, 0, false);
  bee.moveType = Bee1::SPINNING;
  // The lambdas capture the records by value, so each exhibit is built from the record as it
  // stands here and later changes to `bee` or `hoverer` would not reach it.
  const std::vector<Restart> cases = {
      {"Spider",
       [] {
         auto spider = Spider::create(1);
         // The first area spans x from 100 to 300 and the second start names one from 600 to 800,
         // so the restart also changes where the spider is heading.
         spider->startMove({100, 100, 200, 200}, 20);
         return spider;
       },
       [](engine::Node& n) {
         as<Spider>(n).startMove({600, 100, 200, 200}, 20);
       }},
      {"Fly",
       [] {
         auto fly = Fly::create(
             {"gallery_flier", Fly::DIR_RIGHT, "gallery_flier_stand", "gallery_flier_fly"});
         // The second path is this triangle moved 500 to the right: (100, 300) becomes (600, 300),
         // and the other two corners follow.
         fly->startFly({{100, 300}, {340, 300}, {220, 500}}, 0, true);
         return fly;
       },
       [](engine::Node& n) {
         as<Fly>(n).startFly({{600, 300}, {840, 300}, {720, 500}}, 1);
       }},
      {"Butterfly", [] { return Butterfly::create("gallery_butterfly", "gallery_butterfly_fly"); },
       [](engine::Node& n) { as<Butterfly>(n).start(); }, 3,
       // start() needs a parent.
       [](engine::Node& n) { as<Butterfly>(n).start(); }},
      {"Bee1", [bee] { return Bee1::create(bee); }, [](engine::Node& n) { as<Bee1>(n).freeFly(); }},
      {"Bee1 flying off", [bee] { return Bee1::create(bee); },
       [](engine::Node& n) { as<Bee1>(n).touchFly(); }, 3,
       [](engine::Node& n) { as<Bee1>(n).touchFly(); }},
      {"Bee2", [hoverer] { return Bee2::create(hoverer); },
       [](engine::Node& n) { as<Bee2>(n).moveType1Start(); }, 6},
      {"PiaoChong1", [] { return PiaoChong1::create(); },
       [](engine::Node& n) { as<PiaoChong1>(n).restartMoveType1(280, 100); }, 6},
  };
  expectOneCycle(driver, cases);
}

TEST(Restarts, TheWalkersBirdMouseAndAntsRunOneCycleAfterASecondStart) {
  DecorDriver driver{"GalleryWalkers"};
  CritterRecord bird = galleryRecord(200, 400, 0, 0, 0, false);
  bird.singName = "chang";
  CritterRecord jumper = galleryRecord(450, 60, 450, 60, 1, false);
  jumper.moveType = Fish1::TYPE_JUMP_REPEAT;
  // No case here has a `first`, so create() alone must set the cycle going from its record;
  // otherwise the baseline would be 0 and the check would stop there. Fish2's restart takes the
  // point (820, 60), the same pair its record begins with.
  const std::vector<Restart> cases = {
      {"ChongZi1", [] { return ChongZi1::create(galleryRecord(430, 250, 250, 250, 30, true)); },
       [](engine::Node& n) { as<ChongZi1>(n).moveType1Start(); }, 5},
      {"Fish2", [] { return Fish2::create(galleryRecord(820, 60, 600, 60, 40, true), 2); },
       [](engine::Node& n) { as<Fish2>(n).restartMoveType1(820, 60); }, 4},
      {"Fish1 jumping", [jumper] { return Fish1::create(jumper); },
       [](engine::Node& n) { as<Fish1>(n).moveType2Start(); }},
      {"Mayi1", [] { return Mayi1::create(galleryRecord(400, 50, 900, 50, 20, false)); },
       [](engine::Node& n) { as<Mayi1>(n).moveType1Start(); }, 4},
      {"Mouse1", [] { return Mouse1::create(galleryRecord(600, 280, 0, 280, 0, false)); },
       [](engine::Node& n) { as<Mouse1>(n).type1Walk(); }, 5},
      {"Bird1", [bird] { return Bird1::create(bird); },
       [](engine::Node& n) { as<Bird1>(n).standSing(); }, 5},
  };
  expectOneCycle(driver, cases);
}

TEST(Restarts, TheGreetingAnimalRunsOneCycleAfterASecondStart) {
  DecorDriver critters{"GalleryCritters"};
  expectOneCycle(critters,
                 {{"AnimalFall", [] { return AnimalFall::create(galleryRecord(300, 200), 1); },
                   [](engine::Node& n) { as<AnimalFall>(n).startStand(); }, 1}});
}

TEST(Restarts, TheWidgetsRunOneCycleAfterASecondStart) {
  DecorDriver driver{"GalleryWidgets"};
  // One set of ranges serves both the leaf's creation and its second start, so the two cycles
  // differ only in what is drawn from them.
  LeafFall fall{{4, 6}, {40, 190, 320, 20}, {-60, 60}, {30, 60}, {}};
  const std::vector<Restart> cases = {
      {"Flower", [] { return Flower::create("widget/hua_1.png", 1.2f, 15); },
       [](engine::Node& n) { as<Flower>(n).startSwing(); }, 1},
      {"Leaf", [fall] { return Leaf::getManager().genLeaf({1}, fall); },
       [fall](engine::Node& n) {
         as<Leaf>(n).startAction(&WidgetConfig::getWidget_LeafConfig()[0], fall);
       },
       1},
      {"Firefly",
       [] {
         auto firefly = Firefly::create("yinghuocong_1.png");
         // This call belongs to the first start, so the baseline count includes what it sets
         // running.
         firefly->thinkMove();
         return firefly;
       },
       [](engine::Node& n) {
         auto& firefly = as<Firefly>(n);
         // Two entry points in a row: rest() must replace what thinkMove() has just started, or
         // the count would exceed that of a single thinkMove().
         firefly.thinkMove();
         firefly.rest();
       },
       1},
  };
  expectOneCycle(driver, cases);
}

TEST(Restarts, ASpiderStartedAgainStaysInItsNewAreaOnceItIsThere) {
  DecorDriver driver{"GalleryCreatures"};
  auto spider = Spider::create(1);
  ASSERT_TRUE(spider);
  // The middle of the first area, which spans 100 to 200 both ways.
  spider->setPosition(150, 150);
  driver.place(spider, 1);
  spider->startMove({100, 100, 100, 100}, 40, {0.1f, 0.5f});
  driver.runTo(driver.now() + 5);
  // Spans x 700 to 800 and y 300 to 400, with no overlap with the first area. A leftover cycle
  // still heading for the old area would therefore take the spider outside this one.
  const engine::Rect area{700, 300, 100, 100};
  spider->startMove(area, 40, {0.1f, 0.5f});
  const auto inside = [&] {
    const Vec2 p = spider->position();
    // The edges count as inside, and the small margin absorbs single-precision error in a position
    // that lies right on an edge.
    return p.x >= area.minX() - 1e-3f && p.x <= area.maxX() + 1e-3f && p.y >= area.minY() - 1e-3f &&
           p.y <= area.maxY() + 1e-3f;
  };
  // The way over lies outside the new area, so frames are counted only from the first moment the
  // spider is inside.
  ASSERT_TRUE(driver.runUntil(inside, 30)) << "it walks over to its new area";
  int outside = 0;
  // 3600 frames, a minute at 60 a second. They are counted and compared once at the end, so a
  // failure reports one number instead of a line for every bad frame.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    driver.step();
    if (!inside()) ++outside;
  }
  EXPECT_EQ(outside, 0) << "frames of a minute spent outside the new area";
}
