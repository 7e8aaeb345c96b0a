// The stir-fry kitchen played as a child plays it, with real touches only: from the street's
// sign through the loading scene, the cabinet, four cuts, the pan, the stage change, the
// stove, the oil, five stirs and the plate button, back to the street, where a customer
// eats the dish.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "tests/support/GameDriver.h"

namespace {

using engine::Vec2;
using testsupport::GameDriver;

struct FryCase {
  const char* food;
  const char* dish;
};

class FryFlow : public ::testing::TestWithParam<FryCase> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  static GameDriver::Options streetFirst() {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    return options;
  }
  // Steps until `done` holds or `limit` seconds passed; true when it holds.
  bool waitUntil(GameDriver& game, const std::function<bool()>& done, float limit = 15) {
    for (int i = 0; i < int(limit * 60); ++i) {
      if (done()) return true;
      game.step();
    }
    return done();
  }
  static int effects(GameDriver& game, const std::string& tail) {
    int n = 0;
    for (const auto& r : game.audio().records())
      if (r.what == engine::AudioRecord::What::PlayEffect && r.path.ends_with(tail)) ++n;
    return n;
  }
  static Vec2 screenCentre() {
    const engine::Size s = engine::Director::instance().winSize();
    return {s.width / 2, s.height / 2};
  }

  // Plays the whole dish and returns the host and audio logs.
  void play(GameDriver& game, const std::string& food) {
    game.boot();
    ASSERT_TRUE(game.waitForScene("SelScene"));
    engine::NodePtr sign = game.find("shop_fry");
    ASSERT_TRUE(sign);
    const engine::Size size = sign->contentSize();
    game.tap(sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
    ASSERT_TRUE(game.waitForScene("FryScene", 15));
    const Vec2 c = screenCentre();

    game.advance(2.1f);
    engine::NodePtr item = game.find(food);
    ASSERT_TRUE(item);
    game.tap(item);
    game.advance(1.1f);
    for (int cut = 0; cut < 4; ++cut) {
      game.tap(Vec2{c.x, c.y + 10});
      game.advance(1.3f);
    }
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.find("pan") != nullptr; }, 5));
    game.advance(0.6f);
    game.tap(game.find("pan"));
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.find("switchTouch") != nullptr; }, 3));
    game.advance(2.5f);
    game.tap(Vec2{c.x + 179, c.y - 40 - 87});
    game.advance(0.5f);
    game.drag(Vec2{c.x + 260 + 80, c.y - 275 + 350}, Vec2{c.x, c.y + 80}, 12);
    ASSERT_TRUE(waitUntil(
        game, [&] { return effects(game, "cook_sy/sy_14.ogg") > 0; }, 15));
    for (int stir = 0; stir < 5; ++stir) {
      const int before = effects(game, "cook_yx/cc_4.ogg");
      game.tap(Vec2{c.x - 168, c.y - 30});
      EXPECT_EQ(effects(game, "cook_yx/cc_4.ogg"), before + 1) << "stir " << stir;
      game.advance(2.5f);
    }
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.find("plateButton") != nullptr; }, 10));
    game.advance(1);
    const engine::Size screen = engine::Director::instance().winSize();
    game.tap(Vec2{screen.width * 0.9f, screen.height * 0.92f});
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.sceneName().starts_with("LoadingScene"); }, 3));
    ASSERT_TRUE(game.waitForScene("SelScene", 15));
  }
};

TEST_P(FryFlow, ThePlayedDishIsServedOnTheStreet) {
  GameDriver game(streetFirst());
  play(game, GetParam().food);
  EXPECT_EQ(CUSTOMER["1"]["foodname"], GetParam().dish);
  const auto commands = game.hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "showb"), commands.end());
  EXPECT_EQ(std::find(commands.begin(), commands.end(), "showf"), commands.end());
}

INSTANTIATE_TEST_SUITE_P(Foods, FryFlow,
                         ::testing::Values(FryCase{"meat", "fry"}, FryCase{"carrot", "carrot"}),
                         [](const auto& info) { return std::string(info.param.food); });

}  // namespace
