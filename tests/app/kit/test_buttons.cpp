// The scene buttons on a host stage: the bobbing arrows armed by start, the common home and
// next buttons that fire on a lift anywhere, with the back key, and the confirming home
// button with its panel, its guards and its pause and resume hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/kit/ChangeSceneBtn.h"
#include "src/app/elements/kit/CommonUI.h"
#include "src/app/tips/kit/HomeBtnExit.h"
#include "src/config.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

// Checks three kinds of scene button by pressing nodes on a driver's stage and reading back
// positions, touch flags, sounds, hooks and the current scene. The arrows and the common buttons
// are created on a parent node that keeps their object alive. When that node leaves the stage the
// object is released, while the child nodes remain and must then do nothing. Touch flags carry
// much of the behaviour, as a tap usually turns buttons off until they are enabled again, whereas
// the back key works apart from them.
constexpr const char* kClick = "common/box_click.ogg";

engine::Size screen() { return engine::Director::instance().winSize(); }

}  // namespace

TEST(KitArrows, TheyBobFromTheStartAndReactOnlyOnceArmed) {
  KitDriver driver;
  // The two scene names are the targets in order: the left arrow leads to the first and the right
  // arrow to the second.
  auto arrows = Button::create(driver.stage(), 3, "GalleryCritters", "GalleryWalkers");
  driver.step();
  EXPECT_FLOAT_EQ(arrows->leftBtn->position().x, 30);
  EXPECT_FLOAT_EQ(arrows->rightBtn->position().x, screen().width - 30);
  EXPECT_FLOAT_EQ(arrows->leftBtn->position().y, screen().height / 2);
  EXPECT_FLOAT_EQ(arrows->leftBtn->scale(), 0.8f);
  EXPECT_EQ(arrows->leftBtn->localZOrder(), 3);
  // The bob takes 1.5 s out and 1.5 s back: the left arrow goes from x 30 to 23 and returns to 30
  // at 3 s, and the right arrow mirrors it from the other edge.
  driver.advance(1.5f);
  EXPECT_NEAR(arrows->leftBtn->position().x, 23, 0.2f) << "outwards";
  EXPECT_NEAR(arrows->rightBtn->position().x, screen().width - 23, 0.2f);
  driver.advance(1.5f);
  EXPECT_NEAR(arrows->leftBtn->position().x, 30, 0.2f) << "and back";

  // The bob already runs, but a tap before start() must be silent. This also means that the single
  // click counted later belongs to the armed tap.
  driver.tapButton(arrows->leftBtn);
  driver.step(3);
  EXPECT_EQ(driver.played(kClick), 0) << "not armed yet";

  arrows->start();
  // Gives the arrow something to silence; without a sound running, the check that sounds stopped
  // would pass for nothing.
  zq::playSound("common/click1.ogg", true);
  driver.step(3);
  driver.tapButton(arrows->leftBtn);
  driver.step(3);
  EXPECT_EQ(driver.played(kClick), 1);
  // The click may still be sounding or may have ended, so both states are accepted. The empty test
  // has to come first, because begin() must not be read on an empty list.
  EXPECT_TRUE(driver.audio().effectsPlaying().empty() ||
              driver.audio().effectsPlaying().begin()->second.ends_with("box_click.ogg"))
      << "the sounds stopped";
  EXPECT_FALSE(arrows->leftBtn->isTouchEnabled());
  EXPECT_TRUE(arrows->rightBtn->isTouchEnabled()) << "the other arrow still reacts";
  EXPECT_TRUE(driver.waitForScene("GalleryCritters"));
}

TEST(KitArrows, ArrowsTheCallerDroppedReactOnTheirNode) {
  KitDriver driver;
  engine::NodePtr holder = engine::Node::create();
  driver.place(holder);
  // The returned pointer dies at the end of this statement, so from here on only the holder can
  // keep the arrows working.
  Button::create(holder, 0, "GalleryCritters", "GalleryWalkers")->start();
  // Must hold before children()[1], the right arrow, is used below.
  ASSERT_EQ(holder->children().size(), 2u);
  driver.tapButton(holder->children()[1]);
  driver.step(3);
  EXPECT_EQ(driver.played(kClick), 1);
  EXPECT_TRUE(driver.waitForScene("GalleryWalkers"));
}

TEST(KitArrows, ArrowsAreReleasedWhenTheirNodeLeavesTheStageAndThenDoNothing) {
  KitDriver driver;
  engine::NodePtr holder = engine::Node::create();
  driver.place(holder);
  // The only strong pointer the caller gets is a temporary, so an unexpired weak pointer on the
  // next line proves that the node owns the object.
  std::weak_ptr<Button> watched = Button::create(holder, 0, "GalleryCritters", "GalleryWalkers");
  ASSERT_FALSE(watched.expired());
  watched.lock()->start();
  holder->removeFromParent();
  EXPECT_TRUE(watched.expired());
  // The arrow nodes survive inside the holder and come back with it. Their handlers must cope with
  // an object that is gone, leaving the driver's own scene in place.
  driver.place(holder);
  driver.tapButton(holder->children()[1]);
  driver.step(3);
  EXPECT_EQ(driver.played(kClick), 0);
  EXPECT_EQ(driver.sceneName(), "HookStage");
}

TEST(KitCommonUI, ButtonsSitByPercentagesAndALiftAnywhereFires) {
  KitDriver driver;
  int mains = 0, nexts = 0;
  auto ui = CommonUI::create(
      driver.stage(), 4, [&mains] { ++mains; }, [&nexts] { ++nexts; });
  driver.step();
  engine::NodePtr home = ui->getMainBtn(), next = ui->getNextBtn();
  EXPECT_FLOAT_EQ(home->position().x, CONFIG_SCREEN_WIDTH * 7 / 100);
  EXPECT_FLOAT_EQ(home->position().y, CONFIG_SCREEN_HEIGHT * 93 / 100);
  EXPECT_FLOAT_EQ(next->position().x, CONFIG_SCREEN_WIDTH * 93 / 100);
  EXPECT_FLOAT_EQ(home->scale(), 0.6f);

  // Down on the home button, lifted far away: it fires; both go off.
  driver.press(KitDriver::ownCentre(home));
  driver.step();
  // The pulse begins when the finger goes down, before any callback has run.
  EXPECT_EQ(home->numberOfRunningActions(), 1) << "a pulse per touch-down";
  driver.move({600, 300});
  driver.release({600, 300});
  driver.step(3);
  EXPECT_EQ(mains, 1);
  EXPECT_FALSE(home->isTouchEnabled());
  EXPECT_FALSE(next->isTouchEnabled());
  EXPECT_EQ(driver.played(kClick), 1);

  // Each firing turns both buttons off, so they have to be enabled again before the next tap can
  // count.
  ui->touchEnable(true, true);
  driver.tapButton(home);
  // The first pulse is still running and is not replaced, so the second touch raises the number of
  // actions to two.
  EXPECT_EQ(home->numberOfRunningActions(), 2) << "another pulse";
  EXPECT_EQ(mains, 2);

  // The next button leaves the sounds playing.
  ui->touchEnable(true, true);
  // Starts a sound that must outlast the tap on the next button, unlike the arrows, which stop
  // what is playing.
  zq::playSound("common/click1.ogg", true);
  driver.step(3);
  driver.tapButton(next);
  driver.step(3);
  EXPECT_EQ(nexts, 1);
  EXPECT_FALSE(home->isTouchEnabled());
  bool looping = false;
  for (const auto& [id, path] : driver.audio().effectsPlaying())
    looping = looping || path.ends_with("click1.ogg");
  EXPECT_TRUE(looping);

  // The back key calls the main callback with the click and turns nothing off.
  ui->touchEnable(true, true);
  const int clicks = driver.played(kClick);
  driver.pressBack();
  driver.step(3);
  // Two lifts on the home button and one back key make three calls of the same callback.
  EXPECT_EQ(mains, 3);
  EXPECT_EQ(driver.played(kClick), clicks + 1);
  EXPECT_TRUE(home->isTouchEnabled());
}

// With no callback given, the home button falls back to SelScene. The back key has a different
// fallback, StartScene, although both share one callback when it is supplied.
TEST(KitCommonUI, WithoutCallbacksTheHomeButtonGoesToTheStreet) {
  KitDriver driver;
  auto ui = CommonUI::create(driver.stage(), 0);
  driver.step();
  driver.tapButton(ui->getMainBtn());
  EXPECT_TRUE(driver.waitForScene("SelScene", 15));
}

TEST(KitCommonUI, WithoutCallbacksTheBackKeyGoesToTheTitle) {
  KitDriver driver;
  auto ui = CommonUI::create(driver.stage(), 0);
  driver.step();
  driver.pressBack();
  EXPECT_TRUE(driver.waitForScene("StartScene", 15));
}

TEST(KitCommonUI, ARecordReplacesTheDefaultWhole) {
  KitDriver driver;
  // The record leaves out the scale, hides the button and places it at 50 percent. The missing
  // scale becomes 1.2 and not the usual 0.6 of the home button, which shows that fields are not
  // merged with the default record.
  auto ui = CommonUI::create(driver.stage(), 0, {}, {},
                             CommonUIBtnConfig{"ui/1.png", std::nullopt, false, 50, 50});
  EXPECT_FLOAT_EQ(ui->getMainBtn()->scale(), 1.2f) << "1.2 when absent";
  EXPECT_FALSE(ui->getMainBtn()->isVisible());
  EXPECT_FLOAT_EQ(ui->getMainBtn()->position().x, CONFIG_SCREEN_WIDTH / 2);
  EXPECT_FLOAT_EQ(ui->getNextBtn()->scale(), 0.6f) << "the other keeps its default";
}

TEST(KitCommonUI, ButtonsTheCallerDroppedReactUntilTheirLayerLeavesTheStage) {
  KitDriver driver;
  int mains = 0, nexts = 0;
  engine::NodePtr layer = engine::Node::create();
  driver.place(layer);
  std::weak_ptr<CommonUI> watched = CommonUI::create(
      layer, 0, [&mains] { ++mains; }, [&nexts] { ++nexts; });
  ASSERT_FALSE(watched.expired()) << "its layer keeps it";
  ASSERT_EQ(layer->children().size(), 2u);
  // The home button is added to the layer first and the next button second; the test relies on
  // that order since it has no object to ask.
  const engine::NodePtr home = layer->children()[0], next = layer->children()[1];
  driver.tapButton(home);
  driver.step(3);
  EXPECT_EQ(mains, 1);
  EXPECT_FALSE(next->isTouchEnabled()) << "both off after the release";
  // Both buttons are off by now, yet the back key still reaches the main callback.
  driver.pressBack();
  driver.step(3);
  EXPECT_EQ(mains, 2);

  layer->removeFromParent();
  EXPECT_TRUE(watched.expired());
  // Back on the stage, the buttons' and the back key's handlers find no object.
  driver.place(layer);
  // The earlier tap turned both buttons off. They are enabled by hand so that the silence below
  // comes from the released object and not from a disabled touch.
  home->setTouchEnabled(true);
  next->setTouchEnabled(true);
  // Compared as a difference, because the tap and the back key before the removal may already have
  // clicked.
  const int clicks = driver.played(kClick);
  driver.tapButton(home);
  driver.tapButton(next);
  driver.pressBack();
  driver.step(3);
  EXPECT_EQ(mains, 2);
  EXPECT_EQ(nexts, 0);
  EXPECT_EQ(driver.played(kClick), clicks);
}

namespace {

// The driver is declared first so that it exists before the button is placed on its stage. Members
// are destroyed in reverse order, so this reference to the button goes before the driver.
struct HomeExit {
  KitDriver driver;
  std::shared_ptr<HomeBtnExit> home = HomeBtnExit::create();
  HomeExit() { driver.place(home, 20); }
  engine::NodePtr panelButton(const std::string& name) { return home->panel()->childByName(name); }
};

}  // namespace

TEST(KitHomeBtnExit, ATapOpensTheConfirmationAndTheBackKeyOpensItAgain) {
  HomeExit h;
  EXPECT_FLOAT_EQ(h.home->position().x, 0.07f * screen().width);
  EXPECT_FLOAT_EQ(h.home->position().y, 0.92f * screen().height);
  EXPECT_FLOAT_EQ(h.home->scale(), 0.8f);
  EXPECT_FALSE(h.home->panel()->isVisible());
  // The three flags guard the panel's buttons. They are false while the panel is closed and become
  // true together when it opens.
  EXPECT_FALSE(h.home->isColse || h.home->isYes || h.home->isNo) << "closed until it opens";

  h.driver.tapButton(h.home);
  h.driver.step(3);
  EXPECT_EQ(h.driver.played("common/click2.ogg"), 1);
  EXPECT_TRUE(h.home->panel()->isVisible());
  EXPECT_TRUE(h.home->dimmer()->isVisible());
  EXPECT_FALSE(h.home->isTouchEnabled());
  EXPECT_TRUE(h.home->isColse && h.home->isYes && h.home->isNo);
  // Opening the panel calls the host's pause hook once; each further opening calls it again, even
  // if the panel is still up.
  EXPECT_EQ(h.driver.hooks(), (std::vector<std::string>{"allPause"}));

  h.driver.tapButton(h.panelButton("close"));  // closes its guard; the shake runs
  // Pressed while the close button is still shaking, so the panel is opened a second time before
  // it has closed.
  h.driver.pressBack();
  h.driver.step(3);
  EXPECT_EQ(h.driver.hooks(), (std::vector<std::string>{"allPause", "allPause"}));
  EXPECT_TRUE(h.home->isColse) << "the guards open again";
  EXPECT_TRUE(h.home->panel()->isVisible());
  EXPECT_EQ(h.driver.played("common/click2.ogg"), 1) << "no click from the back key";
}

// A tap on the button disables it and clicks. The back key reaches the same panel but does
// neither.
TEST(KitHomeBtnExit, TheBackKeyOpensThePanelWithoutTurningTheButtonOff) {
  HomeExit h;
  h.driver.pressBack();
  h.driver.step(3);
  EXPECT_TRUE(h.home->panel()->isVisible());
  EXPECT_TRUE(h.home->isTouchEnabled());
  EXPECT_EQ(h.driver.played("common/click2.ogg"), 0);
}

TEST(KitHomeBtnExit, CloseActsOnceDuringItsShakeAndThePanelClosesAfterIt) {
  HomeExit h;
  h.driver.tapButton(h.home);
  h.driver.tapButton(h.panelButton("close"));
  // The clock is read after the first tap, so the shake is timed from that tap and not from the
  // ignored second one.
  const double closed = h.driver.now();
  h.driver.tapButton(h.panelButton("close"));
  // At 0.55 s the panel must still be up and at 0.7 s it must be gone, so the closing falls
  // between the two. Only then do the resume hook and the button's touch come back.
  h.driver.runTo(closed + 0.55);
  EXPECT_TRUE(h.home->panel()->isVisible()) << "during the shake";
  h.driver.runTo(closed + 0.7);
  EXPECT_FALSE(h.home->panel()->isVisible());
  EXPECT_FALSE(h.home->dimmer()->isVisible());
  EXPECT_TRUE(h.home->isTouchEnabled());
  EXPECT_FLOAT_EQ(h.home->scale(), 0.8f);
  EXPECT_EQ(h.driver.hooks(), (std::vector<std::string>{"allPause", "allResume"}));
  // Two taps but one click: the guard closed with the first.
  EXPECT_EQ(h.driver.played(kClick), 1);
}

TEST(KitHomeBtnExit, YesDuringTheShakeOfNoEntersTheStreetAndTheLeavingSceneIsNotResumed) {
  HomeExit h;
  h.driver.tapButton(h.home);
  h.driver.tapButton(h.panelButton("no"));
  // Each panel button has its own guard, so "yes" is still open while "no" shakes, and both taps
  // click.
  h.driver.tapButton(h.panelButton("yes"));
  const double yes = h.driver.now();
  // By 0.7 s an ordinary close would have hidden the panel and called allResume. Here neither may
  // happen, because the scene is already being left.
  h.driver.runTo(yes + 0.7);
  EXPECT_EQ(h.driver.hooks(), (std::vector<std::string>{"allPause"}))
      << "the panel's closing does not reach a scene being left";
  EXPECT_TRUE(h.home->panel()->isVisible());
  EXPECT_TRUE(h.driver.waitForScene("SelScene", 15));
  EXPECT_EQ(h.driver.played(kClick), 2);
}
