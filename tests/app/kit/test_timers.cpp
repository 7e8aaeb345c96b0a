// The kit's timing widgets on a host stage: the 3-2-1 countdown, the tap-to-start layer,
// the seconds counter with its tick in the last ten seconds, and the gauge the host drives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/app/elements/kit/CountDown.h"
#include "src/app/elements/kit/ProgressSector.h"
#include "src/app/elements/kit/TimeProgress.h"
#include "src/app/elements/kit/UnStartLayer.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

// Runs each timing widget against the driver's clock and checks what is visible, what has sounded
// and when the callback came. Most checks step to times counted from a stored start, so small
// delays do not add up from one check to the next. A widget's effects are observed through its
// nodes and the driver's audio log, which still works after the caller has dropped the countdown.
// Its node keeps a dropped countdown running and ends it on leaving the stage.
constexpr double kFrame = 1.0 / 60;
// Sounds and counts are seen a few frames after the frame that started them.
constexpr double kSlack = 4 * kFrame;
constexpr const char* kTick = "sound/cyb_06.ogg";

// Which digits of the countdown are shown, as text ("3", "2", "1", or "" for none).
std::string shownDigits(const CountDown& countDown) {
  // Index 0 holds the digit 3, so the text is 3 - k. All visible digits are joined, which means
  // that two shown at once would give "32" and fail the comparison with a single digit.
  std::string shown;
  for (size_t k = 0; k < countDown.nums().size(); ++k)
    if (countDown.nums()[k]->isVisible()) shown += std::to_string(3 - k);
  return shown;
}

}  // namespace

TEST(KitCountDown, DigitsAt0And1_3And2_6WithTheirSoundsAndTheClosingSoundAt3_9) {
  KitDriver driver;
  auto countDown = CountDown::create(driver.stage(), 7);
  driver.step();
  EXPECT_EQ(shownDigits(*countDown), "");
  EXPECT_EQ(countDown->nums()[0]->localZOrder(), 7);
  // Read just before start(), so the checkpoints below count from the call and not from the
  // creation of the widget.
  const double start = driver.now();
  countDown->start();
  driver.step();
  EXPECT_EQ(shownDigits(*countDown), "3");
  driver.runTo(start + 1.0);
  EXPECT_NEAR(countDown->nums()[0]->scale(), 1.5f, 0.06f) << "popped in around 1.5";
  // The checkpoints sit 0.1 s after the changes at 1.3 and 2.6 s, and 0.3 s after the end at 3.9
  // s, so a delay of a few frames does not matter.
  driver.runTo(start + 1.4);
  EXPECT_EQ(shownDigits(*countDown), "2");
  driver.runTo(start + 2.7);
  EXPECT_EQ(shownDigits(*countDown), "1");
  driver.runTo(start + 4.2);
  EXPECT_EQ(shownDigits(*countDown), "");
  const struct {
    const char* sound;
    double at;
  } cases[] = {{"common/game_yxsz_3.ogg", 0},
               {"common/game_yxsz_2.ogg", 1.3},
               {"common/game_yxsz_1.ogg", 2.6},
               {"watermelon/pindle_xg_1.ogg", 3.9}};
  // The first sound may lag the call by up to four frames, about 0.067 s. The later sounds are
  // measured from it and not from start(), which allows the tighter limit of 1.5 frames, 0.025 s.
  const double first = driver.playedAt(cases[0].sound);
  EXPECT_NEAR(first - start, 0, kSlack);
  for (const auto& c : cases) {
    EXPECT_EQ(driver.played(c.sound), 1) << c.sound;
    EXPECT_NEAR(driver.playedAt(c.sound) - first, c.at, 1.5 * kFrame) << c.sound;
  }
}

TEST(KitCountDown, ACountdownTheCallerDropsRunsToItsEndOnItsNode) {
  // Dropped at once (the one-line form) and dropped in the middle of the count.
  for (const double dropAfter : {0.0, 0.5}) {
    SCOPED_TRACE(dropAfter);
    KitDriver driver;
    engine::NodePtr holder = engine::Node::create();
    driver.place(holder);
    const double start = driver.now();
    if (dropAfter == 0) {
      // The temporary pointer is gone once the statement ends, so the count has to run on the
      // node's ownership alone.
      CountDown::create(holder, 0)->start();
    } else {
      // Here the pointer lasts to the end of this block, which is half a second into the count,
      // while the digit 3 is showing.
      auto countDown = CountDown::create(holder, 0);
      countDown->start();
      driver.runTo(start + dropAfter);
    }
    // Ensures that the holder has just the three digits before they are read by index in place of
    // the dropped object.
    ASSERT_EQ(holder->children().size(), 3u);
    // The digits in their order 3, 2, 1 (same z: arrival order).
    const std::vector<engine::NodePtr> digits = holder->children();
    auto shown = [&digits] {
      std::string text;
      for (size_t k = 0; k < digits.size(); ++k)
        if (digits[k]->isVisible()) text += std::to_string(3 - k);
      return text;
    };
    // Times count from the common start, so both variants are checked at the same moments even
    // though the second has already used 0.5 s.
    driver.runTo(start + 0.6);
    EXPECT_EQ(shown(), "3");
    driver.runTo(start + 1.4);
    EXPECT_EQ(shown(), "2");
    driver.runTo(start + 2.7);
    EXPECT_EQ(shown(), "1");
    driver.runTo(start + 4.2);
    EXPECT_EQ(shown(), "") << "nothing is left showing";
    for (const char* sound : {"common/game_yxsz_3.ogg", "common/game_yxsz_2.ogg",
                              "common/game_yxsz_1.ogg", "watermelon/pindle_xg_1.ogg"})
      EXPECT_EQ(driver.played(sound), 1) << sound;
  }
}

TEST(KitCountDown, ACountdownIsReleasedWhenItsNodeLeavesTheStage) {
  KitDriver driver;
  engine::NodePtr holder = engine::Node::create();
  driver.place(holder);
  std::weak_ptr<CountDown> watched;
  {
    // The strong pointer is confined to this block. Afterwards the node is the sole owner that the
    // weak pointer can reveal.
    auto countDown = CountDown::create(holder, 0);
    countDown->start();
    watched = countDown;
  }
  driver.advance(0.5f);
  EXPECT_FALSE(watched.expired()) << "its node keeps it";
  holder->removeFromParent();
  EXPECT_TRUE(watched.expired());
  // Back on the stage, nothing of the count resumes.
  driver.place(holder);
  // Added to the first 0.5 s this makes 5 s, well past the sounds due at 1.3 and 3.9 s. If the
  // count had resumed, both would have been heard.
  driver.advance(4.5f);
  EXPECT_EQ(driver.played("common/game_yxsz_2.ogg"), 0);
  EXPECT_EQ(driver.played("watermelon/pindle_xg_1.ogg"), 0);
}

TEST(KitUnStartLayer, ATouchDownStartsReadyAndGoAndTheCallbackComes1_8sLater) {
  KitDriver driver;
  int calls = 0;
  auto layer = UnStartLayer::create([&calls] { ++calls; });
  driver.place(layer);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_FALSE(layer->readyPicture()->isVisible());
  // Taken before the pulse starts changing the button's scale, and used later for both the press
  // and the slide.
  const engine::Vec2 button = KitDriver::ownCentre(layer->startButton());
  // Ninety frames are 1.5 s at 60 frames a second.
  driver.step(90);
  EXPECT_GT(layer->startButton()->scale(), 1.05f) << "the button pulses";

  // Only the press is sent here. The start must already be under way when the finger slides 300
  // units off and lifts.
  driver.press(button);
  driver.step();
  const double tapped = driver.now();
  driver.move({button.x + 300, button.y});
  driver.step();
  driver.release({button.x + 300, button.y});
  driver.step();
  EXPECT_FALSE(layer->startButton()->isVisible()) << "sliding off does not undo the start";
  EXPECT_TRUE(layer->readyPicture()->isVisible());
  EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
  EXPECT_EQ(driver.played("common/ready.ogg"), 1);

  // Aimed at the button after it was hidden; the counts at the end show that it started nothing a
  // second time.
  driver.tapButton(layer->startButton());
  // The second picture replaces the first at 1.0 s, so 1.1 s lies just after the swap.
  driver.runTo(tapped + 1.1);
  EXPECT_FALSE(layer->readyPicture()->isVisible());
  EXPECT_TRUE(layer->goPicture()->isVisible());
  EXPECT_NEAR(driver.playedAt("common/go.ogg") - driver.playedAt("common/ready.ogg"), 1.0,
              1.5 * kFrame);
  driver.runTo(tapped + 1.5);
  EXPECT_NEAR(layer->goPicture()->scale(), 0.5f, 0.01f);
  // Stops at the first frame in which the callback has run, so the clock can then be compared with
  // 1.8 s.
  EXPECT_TRUE(driver.runUntil([&calls] { return calls > 0; }, 2));
  EXPECT_NEAR(driver.now() - tapped, 1.8, kSlack);
  EXPECT_FALSE(layer->isVisible());
  // Two more seconds leave room for a second callback, should the extra tap have scheduled one.
  driver.advance(2);
  EXPECT_EQ(calls, 1) << "the hidden button took no second tap";
  EXPECT_EQ(driver.played("common/ready.ogg"), 1);
}

// The tick starts when the number changes to 10, so totals of 15 and 11 tick after 5 s and 1 s.
// Totals of 10 and 1 never make that change and stay silent to the end.
TEST(KitProgressSector, CountsDownTicksInTheLastTenSecondsAndCallsBackAtZero) {
  const struct {
    int total;
    bool ticks;
  } cases[] = {{15, true}, {11, true}, {10, false}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    KitDriver driver;
    int calls = 0;
    auto sector = ProgressSector::create(c.total, [&calls] { ++calls; });
    driver.place(sector);
    // The count's zero is put one frame before the clock reading taken after placing the widget.
    const double start = driver.now() - kFrame;
    EXPECT_EQ(sector->label()->string(), std::to_string(c.total));
    // A total of 1 is left out because its count has already reached zero by 1.05 s.
    if (c.total > 1) {
      driver.runTo(start + 1.05);
      EXPECT_EQ(sector->label()->string(), std::to_string(c.total - 1));
    }
    // The resting place is kept so that the shake can be seen as a move to the left and its end as
    // an exact return.
    const double badgeX = sector->badge()->position().x;
    if (c.ticks) {
      ASSERT_TRUE(driver.runUntil([&] { return driver.effectPlaying(kTick); }, c.total));
      EXPECT_EQ(sector->label()->string(), "10");
      EXPECT_NEAR(driver.now() - start, c.total - 10, kSlack);
      // Shortly after the tick starts the badge is off its place, and 0.85 s after the start it
      // must be back.
      driver.advance(0.05f);
      EXPECT_LT(sector->badge()->position().x, badgeX) << "the badge shakes";
      driver.advance(0.8f);
      EXPECT_FLOAT_EQ(sector->badge()->position().x, badgeX);
    }
    ASSERT_TRUE(driver.runUntil([&calls] { return calls > 0; }, c.total + 1));
    EXPECT_NEAR(driver.now() - start, c.total, kSlack);
    EXPECT_EQ(sector->label()->string(), "0");
    EXPECT_FALSE(driver.effectPlaying(kTick));
    // A single start of the sound covers the last ten seconds; it is not played anew for each
    // number.
    EXPECT_EQ(driver.played(kTick), c.ticks ? 1 : 0);
    driver.advance(2);
    EXPECT_EQ(calls, 1);
  }
}

TEST(KitProgressSector, StartsAfterItsDelayAndPausesAndResumesSilently) {
  KitDriver driver;
  int calls = 0;
  auto sector = ProgressSector::create(
      12, [&calls] { ++calls; }, 2);
  driver.place(sector);
  // The delay takes 2 s and the remaining 0.5 s is less than one count, so the label still reads
  // 12. It reaches 10 about 4 s after placing, inside the 3 s limit of the next wait.
  driver.advance(2.5f);
  EXPECT_EQ(sector->label()->string(), "12") << "still waiting";
  ASSERT_TRUE(driver.runUntil([&] { return driver.effectPlaying(kTick); }, 3));
  sector->stopCalc();
  EXPECT_FALSE(driver.effectPlaying(kTick));
  // Five seconds would bring a running counter from 10 to 5, so an unchanged label shows that it
  // is really paused.
  driver.advance(5);
  EXPECT_EQ(sector->label()->string(), "10") << "paused";
  sector->resumeCalc();
  // Ten counts remain after the pause, and the limit of 11 s leaves one second to spare.
  ASSERT_TRUE(driver.runUntil([&calls] { return calls > 0; }, 11));
  EXPECT_EQ(driver.played(kTick), 1) << "resumed silently";
}

TEST(KitProgressSector, TheTickStopsWhenTheCounterLeavesTheScene) {
  KitDriver driver;
  // Eleven is the shortest total that ticks: it changes to 10 after one second.
  auto sector = ProgressSector::create(11, [] {});
  driver.place(sector);
  ASSERT_TRUE(driver.runUntil([&] { return driver.effectPlaying(kTick); }, 2));
  // The test still holds the widget, so the sound must stop because the widget leaves the stage
  // and not because it is destroyed.
  sector->removeFromParent();
  driver.step();
  EXPECT_FALSE(driver.effectPlaying(kTick));
}

TEST(KitTimeProgress, TheFillStartsAt30AndMovesWhereTheHostDrivesIt) {
  KitDriver driver;
  int calls = 0;
  auto gauge = TimeProgress::create(20, [&calls] { ++calls; });
  driver.place(gauge);
  EXPECT_FLOAT_EQ(gauge->fill()->percentage(), 30);
  EXPECT_EQ(gauge->fill()->midpoint(), engine::Vec2(0, 0));
  // The rate is 0 in x and 1 in y, so the fill changes in height only.
  EXPECT_EQ(gauge->fill()->barChangeRate(), engine::Vec2(0, 1));
  EXPECT_LT(gauge->frame()->opacity(), 255) << "fading in";
  driver.advance(1.1f);
  EXPECT_EQ(gauge->frame()->opacity(), 255);
  gauge->progressAct(2, 80);
  // Halfway through the 2 s move from 30 to 80 the fill should stand at 30 + 50 / 2 = 55. The
  // tolerance of 1.5 covers a few frames of offset.
  driver.advance(1);
  EXPECT_NEAR(gauge->fill()->percentage(), 55, 1.5f);
  driver.advance(1.1f);
  EXPECT_FLOAT_EQ(gauge->fill()->percentage(), 80);
  // The target may lie below the present value; the fill then runs down from 80 to 10.
  gauge->progressAct(1, 10);
  driver.advance(1.1f);
  EXPECT_FLOAT_EQ(gauge->fill()->percentage(), 10);
  EXPECT_EQ(calls, 0) << "the gauge never calls the host itself";
}

TEST(KitTimeProgress, StartAndStopCalcSwitchTheUpdateAndResetLeavesTheFill) {
  KitDriver driver;
  auto gauge = TimeProgress::create(20, [] {});
  driver.place(gauge);
  // Moves the fill to 60 first, a value different from the initial 30, so that a reset which
  // touched it would be noticed.
  gauge->progressAct(0.5f, 60);
  driver.advance(0.6f);
  // Driving the fill does not switch the update on; only startCalc() does, and stopCalc() switches
  // it off again.
  EXPECT_FALSE(gauge->hasUpdate());
  gauge->startCalc();
  EXPECT_TRUE(gauge->hasUpdate());
  driver.advance(0.5f);
  gauge->reset();
  EXPECT_FLOAT_EQ(gauge->fill()->percentage(), 60) << "reset leaves the fill where it is";
  gauge->stopCalc();
  EXPECT_FALSE(gauge->hasUpdate());
}
