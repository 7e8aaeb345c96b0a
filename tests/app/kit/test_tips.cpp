// The how-to-play tips on a host stage that offers startGame: the panel and its pulsing
// start button, the ready/GO sequence after the first accepted tap, and startGame once,
// 1.7 s after that tap, unless the scene changes first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/tips/kit/CybTip.h"
#include "src/app/tips/kit/CzqTip.h"
#include "src/app/tips/kit/DqqTip.h"
#include "src/app/tips/kit/DqxTip.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

constexpr double kFrame = 1.0 / 60;

// One row for each tip class. The maker hands back the base type, so a single test body can run
// them all.
struct TipKind {
  std::string name;
  std::function<std::shared_ptr<BaseTip>()> make;
  size_t extraPictures;  // on the panel besides the start button
};

// Built on the first call and then shared. Only the makers are kept, so each case creates a tip of
// its own. A row added here joins the first test only; the other tests name their class directly.
const std::vector<TipKind>& kinds() {
  static const std::vector<TipKind> list{
      {"CybTip", [] { return CybTip::create(); }, 3},
      {"CzqTip", [] { return CzqTip::create(); }, 1},
      {"DqqTip", [] { return DqqTip::create(); }, 1},
      {"DqxTip", [] { return DqxTip::create(); }, 1},
  };
  return list;
}

}  // namespace

TEST(KitTips, EachKindStartsOnceAndCallsStartGame17sAfterTheTap) {
  for (const TipKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    // A new driver for each kind starts the hooks and the sound counts afresh, so "once" holds for
    // every kind by itself.
    KitDriver driver;
    std::shared_ptr<BaseTip> tip = kind.make();
    driver.place(tip, 10);
    const engine::Size screen = engine::Director::instance().winSize();
    EXPECT_TRUE(tip->isVisible()) << "visible from construction";
    EXPECT_EQ(tip->opacity(), 50);
    EXPECT_FALSE(tip->isTouchEnabled());
    EXPECT_FLOAT_EQ(tip->panel()->position().x, screen.width / 2);
    // A little above the middle: on a screen 640 high this is 352 instead of 320.
    EXPECT_FLOAT_EQ(tip->panel()->position().y, 1.1f * screen.height / 2);
    // Gives 5 children for CybTip and 3 for the other kinds.
    EXPECT_EQ(tip->panel()->children().size(), 2 + kind.extraPictures);
    // The start button pulses between 1.2 and 1.3.
    engine::NodePtr start = tip->startButton();
    // Both start outside the pulse's range, so the first frame replaces them.
    float low = 2, high = 0;
    // 130 frames are about 2.2 s, which has to take in both ends of the pulse.
    for (int frame = 0; frame < 130; ++frame) {
      driver.step();
      low = std::min(low, start->scale());
      high = std::max(high, start->scale());
    }
    EXPECT_NEAR(low, 1.2f, 0.01f);
    EXPECT_NEAR(high, 1.3f, 0.01f);

    driver.tapButton(start);
    const double tapped = driver.now();
    EXPECT_FALSE(start->isVisible());
    EXPECT_FALSE(tip->panel()->isVisible());
    // Stops the test here if the picture is missing, because it is dereferenced below.
    ASSERT_TRUE(tip->readyPicture());
    driver.tapButton(start);  // the spot where it was: nothing
    driver.runTo(tapped + 0.5);
    EXPECT_NEAR(tip->readyPicture()->scale(), 0.8f, 0.001f);
    EXPECT_NEAR(driver.playedAt("sound/cyb_03.ogg"), tapped + 0.35, 4 * kFrame);
    EXPECT_FALSE(tip->goPicture()) << "GO comes at 1.1 s";
    driver.runTo(tapped + 1.15);
    EXPECT_EQ(tip->readyPicture()->opacity(), 0);
    ASSERT_TRUE(tip->goPicture());
    // Three frames before the call is due, so a startGame that comes early is caught.
    driver.runTo(tapped + 1.65);
    EXPECT_TRUE(driver.hooks().empty());
    EXPECT_TRUE(tip->isVisible());
    // Runs 1.3 s beyond the call. Comparing the whole list then shows that startGame came once and
    // that no other hook did.
    driver.runTo(tapped + 3);
    EXPECT_EQ(driver.hooks(), (std::vector<std::string>{"startGame"}));
    EXPECT_NEAR(driver.host().calls()[0].at, tapped + 1.7, 2 * kFrame);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
  }
}

TEST(KitTips, ALiftOutsideTheStartButtonDoesNotStartTheTip) {
  KitDriver driver;
  auto tip = CzqTip::create();
  driver.place(tip);
  const engine::Vec2 centre = KitDriver::ownCentre(tip->startButton());
  driver.press(centre);
  driver.step();
  // The tip counts the lift, not the touch down, so letting go away from the button must leave the
  // panel as it was.
  driver.release({centre.x + 300, centre.y + 200});
  driver.step(3);
  EXPECT_TRUE(tip->startButton()->isVisible());
  EXPECT_TRUE(tip->panel()->isVisible());
  // The failed press must not leave the button stuck.
  driver.tapButton(tip->startButton());
  EXPECT_FALSE(tip->panel()->isVisible()) << "a later tap still starts it";
}

TEST(KitTips, AHostThatRemovesTheTipStillGetsStartGame) {
  KitDriver driver;
  auto tip = DqqTip::create();
  driver.place(tip);
  driver.tapButton(tip->startButton());
  const double tapped = driver.now();
  driver.advance(0.5f);
  // Removed in mid-sequence, and the test's own pointer goes next, so the pending call must not
  // need the tip to stay on stage.
  tip->removeFromParent();
  tip.reset();
  driver.runTo(tapped + 2);
  EXPECT_EQ(driver.hooks(), (std::vector<std::string>{"startGame"}));
}

TEST(KitTips, ASceneChangeWithinTheSequenceCancelsStartGame) {
  KitDriver driver;
  auto tip = DqxTip::create();
  driver.place(tip);
  driver.tapButton(tip->startButton());
  // The sequence is still running here, with 0.7 s to go before startGame.
  driver.advance(1);
  ::SceneMgr->enterScene("GalleryCritters");
  ASSERT_TRUE(driver.waitForScene("GalleryCritters"));
  // Carries the clock well past 1.7 s after the tap, when the call would have come.
  driver.advance(2);
  EXPECT_TRUE(driver.hooks().empty());
}
