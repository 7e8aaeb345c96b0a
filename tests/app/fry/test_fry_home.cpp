// Home from every stage of the stir-fry, with the home button or the back key: the street
// comes through one loading scene, with its music, no "showf" and no dish served.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/app/scenes/SelScene.h"
#include "tests/app/fry/fry_support.h"
#include "tests/support/HomeReturn.h"

namespace {

using frytest::FryGame;

// Plays the stir-fry up to a chosen moment, leaves by the home button or the back key, and checks
// what the street scene receives. All moments lie on one path through the dish, so a single method
// plays it from the start and returns early at the one asked for. Each case pairs a moment with a
// way home, and the same checks run on whatever the return recorded.
enum class Moment {
  MidCut,
  PanWaiting,
  StageChange,
  Stage2Locked,
  MidFrying,
  AfterPlateTap,
  JustBeforeTheExit
};
using testsupport::HomeWay;

struct HomeCase {
  const char* name;
  Moment moment;
  HomeWay way;
};

// Takes its parameter through WithParamInterface because FryGame already derives from Test;
// TestWithParam would add a second Test base.
class FryHome : public FryGame, public ::testing::WithParamInterface<HomeCase> {
 protected:
  // Plays up to the moment.
  void reach(Moment moment) {
    boot();
    pick("meat");
    if (moment == Moment::MidCut) {
      game->advance(1.05f);
      game->tap(markPoint());
      game->advance(0.4f);
      return;
    }
    cutAll();
    ASSERT_TRUE(game->stepUntil([&] { return game->find("pan") != nullptr; }, 5));
    game->advance(0.6f);
    if (moment == Moment::PanWaiting) return;
    game->tap(game->find("pan"));
    if (moment == Moment::StageChange) {
      game->advance(0.3f);
      // Confirms that 0.3 s lands inside the scene transition, or the case would test an ordinary
      // stage.
      ASSERT_TRUE(game->director().isInTransition());
      return;
    }
    ASSERT_TRUE(
        game->stepUntil([&] { return onStage2() && !game->director().isInTransition(); }, 3));
    // Returns before stoveOn(), which is what waits out the second scene's entry lock.
    if (moment == Moment::Stage2Locked) return;
    stoveOn();
    pourOil();
    stir();
    stir();
    if (moment == Moment::MidFrying) return;
    // With the two stirs above this makes five, after which the plate button is awaited.
    for (int n = 0; n < 3; ++n) stir();
    ASSERT_TRUE(game->stepUntil([&] { return fry2().plateButton != nullptr; }, 5));
    game->advance(1);
    game->tap(platePoint());
    // The exit comes 0.6 s after the tap's touch-down, a frame before the tap returns.
    game->advance(moment == Moment::AfterPlateTap ? 0.2f : 0.55f);
  }
};

TEST_P(FryHome, EndsOnTheStreetThroughOneLoadingSceneWithoutTheDish) {
  reach(GetParam().moment);
  // A failed ASSERT in reach() leaves only reach(), so the test has to stop itself here.
  if (HasFatalFailure()) return;
  game->audio().clearRecords();
  const testsupport::HomeReturn home = testsupport::pressHome(*game, GetParam().way);
  EXPECT_EQ(home.loadings, 1);
  ASSERT_EQ(home.streets, 1);
  ASSERT_EQ(home.sceneName, "SelScene");
  EXPECT_EQ(dynamic_cast<SelScene&>(*game->scene()).foodname, "");
  // The key is tested first because operator[] on a non-const json object would insert a missing
  // "1".
  EXPECT_FALSE(CUSTOMER.contains("1") && CUSTOMER["1"].contains("foodname")) << "no dish served";
  EXPECT_EQ(std::count(home.commands.begin(), home.commands.end(), "showf"), 0);
  EXPECT_TRUE(home.music.ends_with("music_en/cook_yx/xzyx_bg.ogg"));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FryHome,
    ::testing::Values(HomeCase{"MidCutButton", Moment::MidCut, HomeWay::HomeButton},
                      HomeCase{"PanWaitingButton", Moment::PanWaiting, HomeWay::HomeButton},
                      HomeCase{"PanWaitingBackKey", Moment::PanWaiting, HomeWay::BackKey},
                      HomeCase{"StageChangeBackKey", Moment::StageChange, HomeWay::BackKey},
                      HomeCase{"Stage2LockedBackKey", Moment::Stage2Locked, HomeWay::BackKey},
                      HomeCase{"MidFryingButton", Moment::MidFrying, HomeWay::HomeButton},
                      HomeCase{"MidFryingBackKey", Moment::MidFrying, HomeWay::BackKey},
                      HomeCase{"AfterPlateTapBackKey", Moment::AfterPlateTap, HomeWay::BackKey},
                      HomeCase{"JustBeforeTheExitBackKey", Moment::JustBeforeTheExit,
                               HomeWay::BackKey}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
