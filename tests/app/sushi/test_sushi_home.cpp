// Home from every stage of the sushi dish, with the home button or the back key: the street
// comes through one loading scene, with its music, no "showf" and no dish served; the
// mat's 2-s stage change and the plate's 1-s finish pending at the press do nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/app/scenes/SelScene.h"
#include "tests/app/sushi/sushi_support.h"
#include "tests/support/HomeReturn.h"

namespace sushitest {
namespace {

using testsupport::HomeWay;

enum class Moment { EntryLocked, Spreading, Filling, Opened, StageChange, Cutting, Plated };

struct HomeCase {
  const char* name;
  Moment moment;
  HomeWay way;
};
void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class SushiHome : public SushiGame, public ::testing::WithParamInterface<HomeCase> {
 protected:
  // Plays up to the moment.
  void reach(Moment moment) {
    boot();
    if (moment == Moment::EntryLocked) {
      game->advance(0.6f);
      return;
    }
    if (moment == Moment::Spreading) {
      game->advance(1.6f);
      steps->dragSource("rice", SushiSteps::matPoint());
      game->tap(SushiSteps::matTapPoint());
      return;
    }
    steps->toFillings();
    steps->tapFilling("egg");
    if (moment == Moment::Filling) return;
    steps->roll();
    game->tap(steps->at("handleArea"));
    // The stage change comes 2 s after the handle's tap.
    game->advance(moment == Moment::Opened ? 1.9f : 2.3f);
    if (moment == Moment::Opened) return;
    if (moment == Moment::StageChange) {
      ASSERT_TRUE(game->director().isInTransition());
      return;
    }
    ASSERT_TRUE(game->stepUntil([&] { return steps->onStage2(); }, 3));
    if (moment == Moment::Cutting) {
      game->tap(steps->at("knife"));
      game->advance(0.8f);
      return;
    }
    steps->cutAll();
    for (int piece = 1; piece <= 6; ++piece) steps->dragPiece(piece, steps->platePoint());
    // The dish ends 1 s after the sixth piece.
    game->advance(0.8f);
    ASSERT_EQ(sushi2().plate->num, 7);
  }
};

TEST_P(SushiHome, EndsOnTheStreetThroughOneLoadingSceneWithoutTheDish) {
  reach(GetParam().moment);
  if (HasFatalFailure()) return;
  const testsupport::HomeReturn home = testsupport::pressHome(*game, GetParam().way);
  EXPECT_EQ(home.loadings, 1);
  ASSERT_EQ(home.streets, 1);
  ASSERT_EQ(home.sceneName, "SelScene");
  EXPECT_EQ(dynamic_cast<SelScene&>(*game->scene()).foodname, "");
  EXPECT_FALSE(CUSTOMER.contains("1") && CUSTOMER["1"].contains("foodname")) << "no dish served";
  EXPECT_EQ(std::count(home.commands.begin(), home.commands.end(), "showf"), 0);
  EXPECT_TRUE(home.music.ends_with("music_en/cook_yx/xzyx_bg.ogg"));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SushiHome,
    ::testing::Values(HomeCase{"EntryLockedBackKey", Moment::EntryLocked, HomeWay::BackKey},
                      HomeCase{"SpreadingButton", Moment::Spreading, HomeWay::HomeButton},
                      HomeCase{"FillingButton", Moment::Filling, HomeWay::HomeButton},
                      HomeCase{"FillingBackKey", Moment::Filling, HomeWay::BackKey},
                      HomeCase{"OpenedButton", Moment::Opened, HomeWay::HomeButton},
                      HomeCase{"OpenedBackKey", Moment::Opened, HomeWay::BackKey},
                      HomeCase{"StageChangeBackKey", Moment::StageChange, HomeWay::BackKey},
                      HomeCase{"CuttingButton", Moment::Cutting, HomeWay::HomeButton},
                      HomeCase{"CuttingBackKey", Moment::Cutting, HomeWay::BackKey},
                      HomeCase{"PlatedButton", Moment::Plated, HomeWay::HomeButton},
                      HomeCase{"PlatedBackKey", Moment::Plated, HomeWay::BackKey}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sushitest
