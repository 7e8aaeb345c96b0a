// The stir-fry kitchen played as a child plays it, with real touches only: from the street's
// sign through the loading scene, the cabinet, four cuts, the pan, the stage change, the
// stove, the oil, five stirs and the plate button, back to the street, where a customer
// eats the dish. Screenshots of every step go to out/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "tests/support/GameDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::Vec2;
using testsupport::GameDriver;

struct FryCase {
  const char* food;
  const char* dish;
};

// What one play-through left behind.
struct PlayLog {
  std::vector<std::string> host;
  std::vector<std::string> audio;
};

class FryFlow : public ::testing::TestWithParam<FryCase> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Plays the whole dish; with `shots` a screenshot of every step is written to out/.
  void play(GameDriver& game, const std::string& food, bool shots, PlayLog& log) {
    const std::filesystem::path out = std::filesystem::path(testsupport::outDir());
    int shot = 0;
    auto screenshot = [&](const std::string& step) {
      if (!shots) return;
      ++shot;
      const std::string number = (shot < 10 ? "0" : "") + std::to_string(shot);
      const std::string path =
          (out / ("fry_" + food + "_" + number + "_" + step + ".png")).string();
      EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, path).empty()) << path;
    };
    const engine::Size screen = engine::Director::instance().winSize();
    const Vec2 c{screen.width / 2, screen.height / 2};

    game.boot();
    ASSERT_TRUE(game.waitForScene("SelScene"));
    engine::NodePtr sign = game.find("shop_fry");
    ASSERT_TRUE(sign);
    const engine::Size size = sign->contentSize();
    game.tap(sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
    ASSERT_TRUE(game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }));
    ASSERT_TRUE(game.waitForScene("FryScene", 15));
    const std::size_t entryCommands = game.hostCommands().size();
    EXPECT_EQ(game.hostCommands().back(), "showb") << "the kitchen's entry";

    // The cabinet opens at 2 s; a tap on the food sends it onto the board.
    game.advance(2.5f);
    EXPECT_TRUE(game.audio().musicPlaying().ends_with("music_en/cook_yx/bg_1.ogg"));
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_10.ogg"), 1);
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_11.ogg"), 1);
    screenshot("cabinet");
    engine::NodePtr item = game.find(food);
    ASSERT_TRUE(item);
    game.tap(item);
    game.advance(1.1f);
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_5.ogg"), 1);

    // Four taps on the cut mark, one per stroke.
    for (int cut = 0; cut < 4; ++cut) {
      game.tap(Vec2{c.x, c.y + 10});
      game.advance(cut == 1 ? 0.4f : 1.3f);
      if (cut == 1) {
        screenshot("cut");
        game.advance(0.9f);
      }
    }
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_1.ogg"), 4);
    ASSERT_TRUE(game.stepUntil([&] { return game.find("pan") != nullptr; }, 5));
    game.advance(0.6f);
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_6.ogg"), 1);
    screenshot("pan");

    // The pan opens the second scene.
    game.tap(game.find("pan"));
    ASSERT_TRUE(game.stepUntil([&] { return game.find("switchTouch") != nullptr; }, 3));
    game.advance(1.6f);
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_13.ogg"), 1);
    screenshot("stove");
    game.tap(Vec2{c.x + 179, c.y - 40 - 87});
    game.advance(0.4f);
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_3.ogg"), 1);

    // The oil over the pan: three drops, the frying starts.
    game.drag(Vec2{c.x + 260 + 80, c.y - 275 + 350}, Vec2{c.x, c.y + 80}, 12);
    ASSERT_TRUE(game.stepUntil([&] { return game.effectsPlayed("cook_yx/cc_2.ogg") == 1; }, 10));
    screenshot("oil_drops");
    ASSERT_TRUE(game.stepUntil([&] { return game.effectsPlayed("cook_sy/sy_14.ogg") > 0; }, 15));
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_7.ogg"), 1) << "the sizzle";

    // Five stirs, each after the one before ended; the fifth one's end brings the particles.
    for (int stir = 0; stir < 5; ++stir) {
      game.tap(Vec2{c.x - 300, c.y - 40});
      if (stir < 4) game.advance(2.5f);
    }
    ASSERT_TRUE(game.stepUntil([&] { return game.effectsPlayed("cook_yx/cc_6.ogg") == 2; }, 5));
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_4.ogg"), 5);
    EXPECT_EQ(game.effectsPlayed("cook_yx/cc_2.ogg"), 3) << "three drops";
    screenshot("fifth_tint");
    ASSERT_TRUE(game.stepUntil([&] { return game.find("plateButton") != nullptr; }, 10));
    game.advance(1);
    screenshot("plate_button");
    game.tap(Vec2{screen.width * 0.9f, screen.height * 0.92f});
    ASSERT_TRUE(game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }, 3));
    ASSERT_TRUE(game.waitForScene("SelScene", 15));
    EXPECT_TRUE(game.audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"))
        << "the street's music";
    game.advance(4);
    screenshot("street_dish");
    const auto commands = game.hostCommands();
    EXPECT_EQ(std::find(commands.begin() + long(entryCommands), commands.end(), "showf"),
              commands.end())
        << "the stir-fry sends no showf";

    log.host = commands;
    for (const auto& r : game.audio().records())
      log.audio.push_back(std::string(engine::audioRecordName(r.what)) + " " + r.path);
  }
};

TEST_P(FryFlow, ThePlayedDishIsServedOnTheStreet) {
  PlayLog first, second;
  {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    GameDriver game(options);
    play(game, GetParam().food, true, first);
    if (HasFatalFailure()) return;
    EXPECT_EQ(CUSTOMER["1"]["foodname"], GetParam().dish) << "a customer eats the dish";
    EXPECT_TRUE(CUSTOMER["1"].contains("desknum")) << "seated at a table";
  }
  CUSTOMER = nlohmann::json::object();
  GameDriver::Options options;
  options.firstScene = "SelScene";
  GameDriver game(options);
  play(game, GetParam().food, false, second);
  EXPECT_EQ(first.host, second.host) << "the same seed gives the same host log";
  EXPECT_EQ(first.audio, second.audio) << "and the same audio log";
}

INSTANTIATE_TEST_SUITE_P(Foods, FryFlow,
                         ::testing::Values(FryCase{"meat", "fry"}, FryCase{"carrot", "carrot"}),
                         [](const auto& info) { return std::string(info.param.food); });

}  // namespace
