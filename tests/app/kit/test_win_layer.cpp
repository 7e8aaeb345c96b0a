// The full-screen win layer on a host stage: the coins by screen width, their pop-in 0.7 s
// apart, the pending gold, the showers, and the OK button back to the street.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/elements/GoldMgr.h"
#include "src/app/elements/kit/CommonWin.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

// The layer's animal plays a movement of this skeleton, so the bones are registered in the
// constructor, before a test can create the layer.
struct WinDriver : KitDriver {
  WinDriver() { registerBones("common/game_animal2_win_fail/game_animal2_win_fail.ExportJson"); }
};

}  // namespace

TEST(KitCommonWin, TheCoinsSitAndScaleByTheScreenWidth) {
  // On a width of 960 the coins stand at 0.525 and 0.675 of it, 504 and 648. On 1136 the first
  // moves to 0.51, 579.36, while the second keeps 0.675, 766.8.
  const struct {
    float width;
    float scale;
    float x1, x2;
  } cases[] = {{960, 1.36f, 504, 648}, {1136, 1.63f, 579.36f, 766.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    WinDriver driver;
    // Set before the layer is created, since its layout depends on the width.
    driver.setFrameSize({c.width, 640});
    auto layer = CommonWin::create();
    driver.place(layer);
    EXPECT_FALSE(layer->coin(1)->isVisible());
    EXPECT_NEAR(layer->coin(1)->position().x, c.x1, 0.01f);
    EXPECT_NEAR(layer->coin(2)->position().x, c.x2, 0.01f);
    EXPECT_FLOAT_EQ(layer->coin(1)->position().y, 300);
    EXPECT_FLOAT_EQ(layer->coin(2)->scale(), c.scale);
  }
}

TEST(KitCommonWin, StartShowPopsTheCoinsInAndAddsTwoPendingCoinsEachTime) {
  WinDriver driver;
  auto layer = CommonWin::create();
  driver.place(layer);
  EXPECT_EQ(layer->opacity(), 200);
  EXPECT_EQ(layer->animal()->getCurrentMovementID(), "game_animal2_win_fail_win1");
  // Adding 0 changes nothing and returns the pending amount, so it serves as a way to read it.
  const long long pending = ::GoldMgr->addWinGold(0);
  const float scale = layer->coin(1)->scale();
  layer->startShow();
  // Both coins are booked by the call itself, before either is seen.
  EXPECT_EQ(::GoldMgr->addWinGold(0), pending + 2);
  EXPECT_TRUE(layer->recomView()->iconView()->isVisible());
  driver.step();
  EXPECT_TRUE(layer->coin(1)->isVisible());
  EXPECT_FALSE(layer->coin(2)->isVisible());
  EXPECT_EQ(driver.played("common/win.ogg"), 1);
  driver.advance(0.3f);
  EXPECT_GT(layer->showers().shower(1)->children().size(), 0u) << "the showers burst";
  // With the step and the 0.3 s before it, this comes to about 0.77 s, just past the second coin's
  // turn at 0.7.
  driver.advance(0.45f);
  EXPECT_TRUE(layer->coin(2)->isVisible()) << "the second coin 0.7 s later";
  EXPECT_NEAR(layer->coin(1)->scale(), scale, 0.02f);
  EXPECT_EQ(layer->coin(1)->opacity(), 255);
  layer->startShow();
  EXPECT_EQ(::GoldMgr->addWinGold(0), pending + 4);
}

TEST(KitCommonWin, OkSendsShowfThenEntersTheStreetOnceEvenBeforeTheShow) {
  WinDriver driver;
  auto layer = CommonWin::create();
  driver.place(layer);
  // Emptied so that the last command read below can only come from the OK button.
  driver.bridge().clear();
  // A sound left running for OK to silence.
  zq::playSound("common/click1.ogg", true);
  driver.step(2);
  driver.tapButton(layer->okButton());
  driver.step();
  EXPECT_FALSE(layer->okButton()->isTouchEnabled());
  // back() on an empty list is undefined, so the test has to stop here if nothing was sent.
  ASSERT_FALSE(driver.bridge().commands().empty());
  EXPECT_EQ(driver.bridge().commands().back(), "showf");
  EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
  EXPECT_FALSE(driver.effectPlaying("common/click1.ogg"));
  driver.tapButton(layer->okButton());
  driver.step();
  EXPECT_EQ(driver.played("common/box_click.ogg"), 1) << "no longer reacts";
  EXPECT_TRUE(driver.waitForScene("SelScene"));
}
