// The end-of-level layers on a host stage: the panel's drop and landing, the hero's
// movement, the layer's sound, and the home and restart buttons' one-shot rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "src/app/elements/kit/GameOverLayer.h"
#include "src/app/elements/kit/LossLayer.h"
#include "src/app/elements/kit/PassLayer.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

// One frame at 60 a second, the unit for the timing tolerances below. Moments are only seen at
// whole frames, so exact equality in time cannot be expected.
constexpr double kFrame = 1.0 / 60;

engine::Size screen() { return engine::Director::instance().winSize(); }

// A layer of either kind, made with a restart callback counting into `restarts`, and shown.
using MakeLayer = std::function<std::shared_ptr<ResultLayer>(KitDriver&, int& restarts)>;

// Needs no showResult(), since this layer shows itself once placed. The callback holds a reference
// to the counter, so the counter must outlive any tap on the layer.
std::shared_ptr<ResultLayer> gameOver(KitDriver& driver, int& restarts) {
  auto layer = GameOverLayer::create([&restarts] { ++restarts; });
  driver.place(layer, 5);
  return layer;
}

// Unlike the game-over layer, this one stays hidden until showResult(), so the call is made here
// to give both makers the same result.
std::shared_ptr<ResultLayer> loss(KitDriver& driver, int& restarts) {
  auto layer = LossLayer::create([&restarts] { ++restarts; });
  driver.place(layer, 5);
  layer->showResult();
  return layer;
}

}  // namespace

TEST(KitGameOverLayer, ShowsAtOnceAndThePanelDropsAt450UnitsASecond) {
  KitDriver driver;
  int restarts = 0;
  // Taken before the layer is made, because the wait and the drop begin as soon as it is placed.
  const double start = driver.now();
  auto layer = gameOver(driver, restarts);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->hero()->getCurrentMovementID(), "lose");
  EXPECT_EQ(driver.played("gameoverlayer/yxjs.ogg"), 1);
  const engine::Vec2 target{screen().width / 2, screen().height / 2 - 70};
  const float half = layer->panel()->contentSize().height / 2;
  // The panel's centre starts half its height above the top edge and falls to the target at 450
  // units a second, so a distance of 900 would take 2 s.
  const float drop = (screen().height + half - target.y) / 450;
  EXPECT_FLOAT_EQ(layer->dropSeconds(target, GameOverLayer::kDropSpeed), drop);
  EXPECT_FLOAT_EQ(layer->panel()->position().y, screen().height + half) << "above the top edge";
  driver.runTo(start + 0.45);
  EXPECT_FLOAT_EQ(layer->panel()->position().y, screen().height + half) << "waits 0.5 s";
  // Three frames before the expected landing the panel must still be on its way, and two frames
  // after it must be exactly on target. Together the checks bound the speed from both sides.
  driver.runTo(start + 0.5 + drop - 3 * kFrame);
  EXPECT_NE(layer->panel()->position(), target);
  driver.runTo(start + 0.5 + drop + 2 * kFrame);
  EXPECT_EQ(layer->panel()->position(), target);
  EXPECT_FLOAT_EQ(layer->homeButton()->scale(), 0.65f);
  EXPECT_FLOAT_EQ(layer->homeButton()->rotation(), -7);
  // A pulse would change the scale during this time; the loss layer's test finds one.
  driver.advance(1.5f);
  EXPECT_FLOAT_EQ(layer->homeButton()->scale(), 0.65f) << "the game-over buttons do not pulse";
}

TEST(KitGameOverLayer, TheButtonsPopInTo1_3AndSettleAt1) {
  KitDriver driver;
  int restarts = 0;
  auto layer = gameOver(driver, restarts);
  // Called directly, since showing the layer alone leaves the buttons at their 0.65 scale.
  layer->btnDoAction_();
  EXPECT_TRUE(layer->restartButton()->isVisible());
  // Half a second in is the peak of the pop. The next 0.55 s bring the scale back down to exactly
  // 1.
  driver.advance(0.5f);
  EXPECT_NEAR(layer->homeButton()->scale(), 1.3f, 0.02f);
  driver.advance(0.55f);
  EXPECT_FLOAT_EQ(layer->homeButton()->scale(), 1);
  EXPECT_FLOAT_EQ(layer->restartButton()->scale(), 1);
}

TEST(KitLossLayer, HiddenUntilShownThenLandsAHundredLowerAndTheHeroLoses) {
  KitDriver driver;
  auto layer = LossLayer::create();
  driver.place(layer);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(driver.played("losslayer/yxjs.ogg"), 0);
  // Watched before the layer is shown, so that no start of a movement is missed. A time of -1
  // further down means the movement has not started.
  driver.watch("hero", layer->hero());
  // Gives showResult() something to stop. Without it, a single playing effect afterwards would not
  // show that other sounds are cut off.
  zq::playSound("common/click1.ogg", true);
  driver.step(2);
  layer->showResult();
  driver.step();
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(driver.played("losslayer/yxjs.ogg"), 1);
  EXPECT_EQ(driver.audio().effectsPlaying().size(), 1u) << "the other sounds stopped";
  const engine::Vec2 target{screen().width / 2, screen().height / 2 - 80};
  // Worked out one frame after showResult(), so the prediction may be slightly late; the margins
  // of three frames absorb that.
  const double landing = driver.now() + 0.5 + layer->dropSeconds(target, LossLayer::kDropSpeed);
  driver.runTo(landing - 3 * kFrame);
  EXPECT_EQ(driver.startedAt("hero", "lose"), -1);
  driver.runTo(landing + 3 * kFrame);
  EXPECT_EQ(layer->panel()->position(), target);
  EXPECT_NEAR(driver.startedAt("hero", "lose"), landing, 3 * kFrame);
  // Both start outside the range of the pulse, so the first sample replaces them.
  float low = 1, high = 0;
  // 120 frames are two seconds, enough for the scale to touch both ends of its swing.
  for (int frame = 0; frame < 120; ++frame) {
    driver.step();
    low = std::min(low, layer->homeButton()->scale());
    high = std::max(high, layer->homeButton()->scale());
  }
  EXPECT_NEAR(low, 0.55f, 0.01f) << "the buttons pulse from their scale";
  EXPECT_NEAR(high, 0.65f, 0.01f);
}

TEST(KitResultLayers, ALiftInsideFiresOnceAndALiftOutsideLeavesTheButtonsOn) {
  // The makers hide how each layer is shown, so one body serves both. The layers differ in where
  // home leads.
  const struct {
    const char* name;
    MakeLayer make;
    const char* home;
  } cases[] = {{"GameOverLayer", gameOver, "SelScene"}, {"LossLayer", loss, "StartScene"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends this driver before the next one is made, so the restart part and the
      // home part each begin on a new stage.
      KitDriver driver;
      int restarts = 0;
      auto layer = c.make(driver, restarts);
      // Leaves time for the panel to come down, so the button centres read next are not those of a
      // moving target.
      driver.advance(2.5f);
      const engine::Vec2 at = KitDriver::ownCentre(layer->restartButton());
      // The press is on the button and the lift 200 units away on both axes. That must neither
      // call back nor use up the one shot.
      driver.drag(at, {at.x + 200, at.y - 200});
      driver.step();
      EXPECT_EQ(restarts, 0) << "lifted outside";
      EXPECT_TRUE(layer->restartButton()->isTouchEnabled());
      driver.tapButton(layer->restartButton());
      driver.step();
      EXPECT_EQ(restarts, 1);
      EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
      // One accepted tap turns off both buttons: a second restart would raise the count to 2, and
      // a live home button would leave the stage.
      driver.tapButton(layer->restartButton());
      driver.tapButton(layer->homeButton());
      driver.step(3);
      EXPECT_EQ(restarts, 1) << "both buttons are off";
      EXPECT_EQ(driver.sceneName(), "HookStage");
    }
    KitDriver driver;
    int restarts = 0;
    auto layer = c.make(driver, restarts);
    driver.advance(2.5f);
    driver.tapButton(layer->homeButton());
    driver.step();
    // The rule works the other way too, with home turning off restart.
    EXPECT_FALSE(layer->restartButton()->isTouchEnabled());
    EXPECT_TRUE(driver.audio().musicPlaying().empty());
    EXPECT_TRUE(driver.waitForScene(c.home));
    EXPECT_EQ(restarts, 0);
  }
}

TEST(KitResultLayers, RestartWithoutACallbackOnlyClicksAndATouchAwayFromTheButtonsPassesBelow) {
  KitDriver driver;
  int below = 0;
  engine::NodePtr under = engine::Node::create();
  under->setContentSize(screen());
  // A listener under the layer, at order 0 against 5, counts the touches that the layer lets
  // through.
  zq::touchEvent1(under, [&below](const engine::TouchEvent&) { ++below; });
  driver.place(under, 0);
  auto layer = LossLayer::create();
  driver.place(layer, 5);
  layer->showResult();
  driver.advance(2.5f);
  driver.tap({40, 40});
  driver.step();
  EXPECT_EQ(below, 1);
  driver.tapButton(layer->restartButton());
  driver.step();
  EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
  // The one-shot rule holds even without a callback to run: the tap still clicks and turns the
  // buttons off.
  EXPECT_FALSE(layer->homeButton()->isTouchEnabled());
}

TEST(KitPassLayer, StarsLandAtSevenTenthsApartWhileTheShowersAndTheWinRun) {
  // The asked number is brought into the range 0 to 3, so 5 gives three stars and -1 gives none.
  const struct {
    int asked;
    int shown;
  } cases[] = {{3, 3}, {0, 0}, {5, 3}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    KitDriver driver;
    auto layer = PassLayer::create();
    driver.place(layer);
    EXPECT_FALSE(layer->isVisible());
    driver.watch("hero", layer->hero());
    layer->showResult(c.asked);
    driver.step();
    EXPECT_EQ(layer->startNum(), c.shown);
    EXPECT_FALSE(layer->nextButton()->isVisible()) << "no next callback";
    EXPECT_EQ(driver.played("passlayer/win.ogg"), 1);
    const engine::Vec2 target{screen().width / 2, screen().height / 2 - 20};
    const double landing = driver.now() + 0.5 + layer->dropSeconds(target, PassLayer::kDropSpeed);
    // Bursts add child nodes, so the children of both showers and of the layer are summed. This
    // first count is taken well before the landing and the second 0.3 s after it.
    const size_t before = layer->showers().shower(1)->children().size() +
                          layer->showers().shower(2)->children().size() + layer->children().size();
    driver.runTo(landing + 0.3);
    EXPECT_NEAR(driver.startedAt("hero", "win"), landing, 3 * kFrame);
    const size_t after = layer->showers().shower(1)->children().size() +
                         layer->showers().shower(2)->children().size() + layer->children().size();
    EXPECT_GT(after, before) << "the showers burst";
    // The third star lands 3 x 0.7 = 2.1 s after the panel. The further 0.9 s let it settle, and
    // make the wait long enough for a second jingle.
    driver.runTo(landing + 2.1 + 0.9);
    EXPECT_EQ(layer->panel()->position(), target);
    ASSERT_EQ(layer->stars().size(), size_t(c.shown));
    EXPECT_EQ(driver.played("passlayer/start_touch.ogg"), c.shown);
    double at = 0;
    for (int k = 1; k <= c.shown; ++k) {
      // Searching from one frame after the last hit skips the sound already found, so each turn
      // picks up the next star's sound. They are due 0.7, 1.4 and 2.1 s after the landing.
      at = driver.playedAt("passlayer/start_touch.ogg", at + kFrame);
      EXPECT_NEAR(at - landing, 0.7 * k, 3 * kFrame) << "star " << k;
      const auto& star = layer->stars()[size_t(k - 1)];
      EXPECT_TRUE(star->isVisible());
      EXPECT_EQ(star->opacity(), 255);
      EXPECT_FLOAT_EQ(star->rotation(), PassLayer::StarConfig[size_t(k - 1)].rotation);
    }
    EXPECT_GE(driver.played("ui/game_tx_.ogg"), 2) << "the jingle every 3 s";
  }
}

TEST(KitPassLayer, TheNextButtonShowsWithItsCallbackAndCallsIt) {
  KitDriver driver;
  int nexts = 0;
  auto layer = PassLayer::create();
  driver.place(layer);
  // Passing the callback is what brings up the next button; the test above omits it and finds the
  // button hidden.
  layer->showResult(2, [&nexts] { ++nexts; });
  driver.advance(2.5f);
  EXPECT_TRUE(layer->nextButton()->isVisible());
  driver.tapButton(layer->nextButton());
  driver.step();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(driver.played("common/box_click.ogg"), 0) << "the next tap plays no sound";
  // The next button stays outside the one-shot rule that home and restart share on the other
  // layers.
  EXPECT_TRUE(layer->restartButton()->isTouchEnabled()) << "and turns nothing off";
}
