// The sushi kitchen played as a child plays it, with real touches only: from the street's
// sign through the loading scene, the rice and the nori on the mat, the fillings, the roll
// and the handle, the stage change, five cuts and six pieces on the plate, back to the
// street, where a customer eats the sushi. Played with three fillings and with none;
// screenshots of every step go to out/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "tests/support/GameDriver.h"
#include "tests/support/PlayLog.h"
#include "tests/support/SushiSteps.h"

namespace {

using engine::Vec2;
using testsupport::GameDriver;
using testsupport::PlayLog;
using testsupport::StepShots;
using testsupport::SushiSteps;

struct SushiCase {
  const char* name;
  std::vector<std::string> fillings;
};
void PrintTo(const SushiCase& c, std::ostream* os) { *os << c.name; }

class SushiFlow : public ::testing::TestWithParam<SushiCase> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Plays the whole dish from a fresh start on the street and returns its logs; with `shots`
  // a screenshot of every step is written to out/.
  PlayLog play(bool shots) {
    CUSTOMER = nlohmann::json::object();
    GameDriver::Options options;
    options.firstScene = "SelScene";
    GameDriver game(options);
    playDish(game, shots);
    return testsupport::playLog(game);
  }

  void playDish(GameDriver& game, bool shots) {
    const SushiCase& c = GetParam();
    StepShots screenshot("sushi_" + std::string(c.name), shots);
    auto effects = [&](const std::string& tail) { return game.effectsPlayed(tail); };
    SushiSteps steps(game);

    ASSERT_TRUE(steps.enterFromStreet());
    const std::size_t entryCommands = game.hostCommands().size();
    EXPECT_EQ(game.hostCommands().back(), "showb") << "the kitchen's entry";

    // The lock goes at 1.5 s, the rice hint comes at 2 s.
    game.advance(2.2f);
    EXPECT_TRUE(game.audio().musicPlaying().ends_with("music_en/cook_yx/bg_1.ogg"));
    EXPECT_EQ(effects("cook_sy/sy_16.ogg"), 1);
    screenshot("mat");
    steps.dragSource("rice", SushiSteps::matPoint());
    EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 1);
    EXPECT_EQ(effects("cook_sy/sy_17.ogg"), 1);
    game.advance(0.5f);
    screenshot("rice_on_mat");

    // Two taps spread the rice; then the music stops for good.
    game.tap(SushiSteps::matTapPoint());
    game.advance(0.3f);
    game.tap(SushiSteps::matTapPoint());
    game.advance(0.7f);
    EXPECT_EQ(effects("cook_yx/ss_1.ogg"), 2) << "each spreading movement's start";
    EXPECT_EQ(effects("cook_sy/sy_18.ogg"), 1);
    EXPECT_EQ(game.audio().musicPlaying(), "");
    screenshot("rice_spread");

    steps.dragSource("nori", SushiSteps::matPoint());
    EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 2);
    game.advance(0.8f);
    screenshot("nori_on_mat");

    for (const std::string& filling : c.fillings) steps.tapFilling(filling);
    EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 2 + int(c.fillings.size()));
    EXPECT_EQ(effects("cook_sy/sy_19.ogg"), c.fillings.empty() ? 0 : 1);
    game.advance(0.5f);
    screenshot("fillings_laid");

    game.tap(SushiSteps::matTapPoint());
    game.advance(0.5f);
    screenshot("rolling");
    game.advance(2);
    screenshot("rolled");
    game.tap(steps.at("handleArea"));
    EXPECT_EQ(effects("cook_yx/ss_3.ogg"), 1);
    EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 1) << "the burst";
    game.advance(0.5f);
    screenshot("opened");
    ASSERT_TRUE(game.stepUntil([&] { return steps.onStage2(); }, 5));
    EXPECT_EQ(game.audio().musicPlaying(), "") << "no music in the second scene";
    screenshot("board");

    // Five cuts, each as soon as the knife is back.
    for (int cut = 0; cut < 5; ++cut) {
      game.tap(steps.at("knife"));
      game.advance(0.8f);
      if (cut == 2) screenshot("cutting");
    }
    game.advance(1.5f);
    EXPECT_EQ(effects("cook_yx/ss_2.ogg"), 5);
    EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 2) << "the cut's burst";
    EXPECT_EQ(effects("cook_sy/sy_20.ogg"), 1);
    screenshot("cut");

    for (int piece = 1; piece <= 6; ++piece) {
      steps.dragPiece(piece, steps.platePoint());
      if (piece == 3) screenshot("plating");
    }
    EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 2 + int(c.fillings.size()) + 6);
    screenshot("plated");
    ASSERT_TRUE(game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }, 3));
    const auto commands = game.hostCommands();
    EXPECT_NE(std::find(commands.begin() + long(entryCommands), commands.end(), "showf"),
              commands.end())
        << "showf before the street";
    ASSERT_TRUE(game.waitForScene("SelScene", 15));
    EXPECT_TRUE(game.audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"))
        << "the street's music";
    game.advance(4);
    screenshot("street_sushi");
  }
};

TEST_P(SushiFlow, ThePlayedDishIsServedOnTheStreet) {
  const PlayLog first = play(true);
  if (HasFatalFailure()) return;
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "sushi") << "a customer eats the sushi";
  EXPECT_TRUE(CUSTOMER["1"].contains("desknum")) << "seated at a table";
  const PlayLog second = play(false);
  EXPECT_EQ(first.host, second.host) << "the same seed gives the same host log";
  EXPECT_EQ(first.audio, second.audio) << "and the same audio log";
}

INSTANTIATE_TEST_SUITE_P(Fillings, SushiFlow,
                         ::testing::Values(SushiCase{"three", {"shrimp", "egg", "cuke"}},
                                           SushiCase{"none", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
