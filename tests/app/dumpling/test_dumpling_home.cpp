// Leaving the dumpling kitchen early: Home from the middle of each stage, and the back key
// during each hand-over's load and its transition, end on the street through one loading
// scene, with no "showf", no dish served and the street's music.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "src/app/AppMgr.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/GameDriver.h"

namespace {

using testsupport::GameDriver;
namespace play = testsupport::dumpling;

struct HomeCase {
  const char* name;
  // Plays from the kitchen's entry to the moment of leaving; false when it went wrong.
  std::function<bool(GameDriver&)> reach;
  // The back key (true) or a tap on the home button.
  bool backKey;
  // Run in the frame after the key: a hand-over whose load completes once Home is under way
  // (a load here completes within a frame, so it cannot be in flight at the key itself).
  std::function<void(GameDriver&)> afterKey = {};
};

bool fourSheets(GameDriver& game) {
  for (int k = 1; k <= 4; ++k) {
    if (!play::rollSheet(game, k)) return false;
    play::sheetToBowl(game, k);
  }
  return play::rollSheet(game, 5);
}

bool inTransition(GameDriver& game) {
  return game.stepUntil([&] { return game.director().isInTransition(); }, 5);
}

const HomeCase kCases[] = {
    {"RollingHome", [](GameDriver& g) { return play::rollSheet(g, 1); }, false},
    {"LoadOfFillingBack", fourSheets, true,
     [](GameDriver& g) { std::dynamic_pointer_cast<DumplingScene>(g.scene())->enterNextScene(); }},
    {"FadeToFillingBack",
     [](GameDriver& g) {
       if (!fourSheets(g)) return false;
       play::sheetToBowl(g, 5);
       return inTransition(g);
     },
     true},
    {"FillingHome", [](GameDriver& g) { return play::playRolling(g) && play::fill(g, 1); }, false},
    {"LoadOfBoilingBack", play::playRolling, true,
     [](GameDriver& g) { std::dynamic_pointer_cast<DumplingScene2>(g.scene())->enterNextScene(); }},
    {"SlideToBoilingBack",
     [](GameDriver& g) {
       if (!play::playRolling(g)) return false;
       for (int k = 1; k <= 5; ++k) {
         if (!play::fill(g, k)) return false;
         play::fold(g);
         g.advance(1.1f);
       }
       return inTransition(g);
     },
     true},
    {"BoilingHome",
     [](GameDriver& g) {
       if (!play::playRolling(g) || !play::playFilling(g) || !play::pourWater(g)) return false;
       play::tapSwitch(g);
       return play::waitForTray(g);
     },
     false},
    {"ServingBack",
     [](GameDriver& g) {
       if (!play::playRolling(g) || !play::playFilling(g) || !play::pourWater(g)) return false;
       play::tapSwitch(g);
       if (!play::waitForTray(g)) return false;
       for (int i = 1; i <= 5; ++i) play::dropDumpling(g, i);
       if (!play::waitForCooked(g)) return false;
       play::tapSwitch(g);
       return g.stepUntil([&] { return g.find("jzWan")->rotation() == 90; }, 5);
     },
     true},
};

// The scenes that run, each time the running scene changes, for `seconds`: the stages of the
// kitchen by their module names, other scenes by name.
std::vector<std::string> scenesFor(GameDriver& game, float seconds) {
  std::vector<std::string> seen;
  engine::Scene* last = game.scene().get();
  game.stepUntil(
      [&] {
        engine::Scene* now = game.scene().get();
        if (now != last) {
          last = now;
          if (dynamic_cast<DumplingScene2*>(now))
            seen.push_back("DumplingScene2");
          else if (dynamic_cast<DumplingScene3*>(now))
            seen.push_back("DumplingScene3");
          else
            seen.push_back(game.sceneName());
        }
        return false;
      },
      seconds);
  return seen;
}

class DumplingHome : public ::testing::TestWithParam<HomeCase> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(DumplingHome, EndsOnTheStreetWithNoDish) {
  GameDriver::Options options;
  options.firstScene = "DumplingScene";
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForSceneOf<DumplingScene>(15));
  ASSERT_TRUE(GetParam().reach(game));
  if (GetParam().backKey)
    game.pressBack();
  else
    game.tap(game.find("back_btn"));
  if (GetParam().afterKey) GetParam().afterKey(game);
  // One loading scene, then the street, and nothing late replaces it: no loaded stage, no
  // serving.
  EXPECT_EQ(scenesFor(game, 25), (std::vector<std::string>{"LoadingScene", "SelScene"}));
  const auto host = game.hostCommands();
  EXPECT_EQ(std::count(host.begin(), host.end(), "showf"), 0);
  EXPECT_EQ(dynamic_cast<SelScene&>(*game.scene()).foodname, "");
  EXPECT_FALSE(CUSTOMER.contains("1") && CUSTOMER["1"].contains("foodname"));
  EXPECT_TRUE(game.audio().musicPlaying().ends_with("cook_yx/xzyx_bg.ogg"));
}

INSTANTIATE_TEST_SUITE_P(Moments, DumplingHome, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
