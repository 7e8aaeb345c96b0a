// A play-through of the street with real touches: from the title through the loading
// scene to the street, a scroll, a keeper's tap, a shop opened (its kitchen), the dish
// handed back and eaten, and the home button back to the title.
#include <gtest/gtest.h>

#include <memory>

#include "src/app/AppMgr.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/SelScene.h"
#include "src/app/scenes/StartScene.h"
#include "tests/support/GameDriver.h"

namespace {

using testsupport::GameDriver;

class StreetFlow : public ::testing::Test {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
  SelScene& street() { return dynamic_cast<SelScene&>(*game.scene()); }
  GameDriver game;
};

TEST_F(StreetFlow, TitleStreetKitchenAndBack) {
  game.boot();
  ASSERT_TRUE(game.waitForScene("StartScene"));
  // The start button takes taps once it has popped in.
  game.advance(4);
  game.tap(dynamic_cast<StartScene&>(*game.scene()).btn);
  ASSERT_TRUE(game.waitForScene("LoadingScene"));
  ASSERT_TRUE(game.waitForScene("SelScene", 15));
  EXPECT_FLOAT_EQ(street().topNode->position().x, 0);

  // Scroll to the right end and back with the arrows.
  game.tap(street().rightArrow);
  game.advance(street().rightLimit / SelScene::screemSpeed + 0.1f);
  EXPECT_FLOAT_EQ(street().topNode->position().x, -street().rightLimit);
  game.tap(street().leftArrow);
  game.advance(street().rightLimit / SelScene::screemSpeed + 0.1f);
  EXPECT_FLOAT_EQ(street().topNode->position().x, 0);

  // A keeper reacts to a tap; its sign opens the noodle kitchen.
  const SelScene::Keeper& noodleKeeper = street().bgBone.front();
  ASSERT_EQ(noodleKeeper.animalName, "noodle");
  game.tap(noodleKeeper.bone->boneTouchNodes().back());
  EXPECT_EQ(noodleKeeper.bone->curState(), BoneStandTouch::kTouching);
  game.advance(3);
  for (const auto& shop : street().shopobj) {
    if (shop.animalName != "noodle") continue;
    const engine::Size size = shop.sign->contentSize();
    game.tap(shop.sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
  }
  ASSERT_TRUE(game.waitForScene("LoadingScene"));
  ASSERT_TRUE(game.waitForScene("NoodleScene", 15));

  // The kitchen's home button goes back to the street through the loading scene.
  engine::NodePtr kitchenHome = game.find("homeBtn");
  ASSERT_TRUE(kitchenHome);
  game.tap(kitchenHome);
  ASSERT_TRUE(game.waitForScene("LoadingScene"));
  ASSERT_TRUE(game.waitForScene("SelScene", 15));
  EXPECT_FLOAT_EQ(street().topNode->position().x, 0) << "a visit without a dish starts at the left";

  // The kitchen hands its dish back; the first customer sits down and eats it.
  SceneMgr->enterScene("SelScene", {"noodle"}, "FADEDOWN", 1);
  ASSERT_TRUE(game.waitForScene("LoadingScene"));
  ASSERT_TRUE(game.waitForScene("SelScene", 15));
  EXPECT_EQ(street().foodname, "noodle");
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "noodle");
  EXPECT_FALSE(street().customer->animals.front()->outTableFlag);

  // The home button goes back to the title through the loading scene.
  game.tap(street().homeBtn);
  ASSERT_TRUE(game.waitForScene("LoadingScene"));
  ASSERT_TRUE(game.waitForScene("StartScene", 15));
  EXPECT_TRUE(CUSTOMER.contains("1")) << "the meal is remembered across scenes";
}

}  // namespace
