// The first stir-fry scene: the entry's lock, voices and hint, the pick, the cut strokes with
// their timing, the pan and the stage change.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/armature/ArmatureDataManager.h"
#include "src/app/elements/SceneMgr.h"
#include "tests/app/fry/fry_support.h"

namespace {

using engine::Vec2;
using frytest::FryGame;

class FirstScene : public FryGame {};

TEST_F(FirstScene, EntryLocksPlaysItsMusicAndOpensTheCabinetAt2Seconds) {
  boot();
  const auto commands = game->hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "showb"), commands.end());
  EXPECT_FLOAT_EQ(zq::audio().musicVolume(), 0.75f);
  EXPECT_TRUE(fry().isLocked());
  // The lock covers the home button and the cabinet.
  game->tap(game->find("homeBtn"));
  game->tap(game->find("meat"));
  EXPECT_EQ(effects("common/click2.ogg"), 0);
  EXPECT_EQ(fry().foodName, "");
  game->advance(0.45f);
  EXPECT_EQ(effects("cook_sy/sy_10.ogg"), 1);
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/bg_1.ogg"));
  EXPECT_EQ(fry().hand, nullptr);
  game->advance(1.6f);
  EXPECT_EQ(effects("cook_sy/sy_11.ogg"), 1);
  ASSERT_NE(fry().hand, nullptr) << "the cabinet hint comes before any pick is possible";
  EXPECT_EQ(fry().hand->config(), FryScene::kCabinetTips);
  EXPECT_FALSE(fry().isLocked());
}

TEST_F(FirstScene, OnlyTheFirstPickCounts) {
  boot();
  pick("meat");
  game->tap(game->find("carrot"));
  EXPECT_EQ(fry().foodName, "meat");
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 1);
  EXPECT_EQ(fry().hand, nullptr) << "the hint ended";
  EXPECT_TRUE(fry().foodanimal->foods.at("meat")->isVisible());
  EXPECT_FALSE(fry().foodanimal->foods.at("carrot")->isVisible());
  game->advance(1.4f);
  EXPECT_EQ(effects("cook_sy/sy_12.ogg"), 0);
  game->advance(0.2f);
  EXPECT_EQ(effects("cook_sy/sy_12.ogg"), 1);
  EXPECT_FLOAT_EQ(fry().cabinet->picture->position().x, 0) << "the cabinet slid 183 left";
}

TEST_F(FirstScene, ATapDuringTheJumpStrikesButTakesNoStep) {
  boot();
  pick("carrot");
  foodanimal& board = *fry().foodanimal;
  game->advance(0.2f);
  game->tap(board.touch);
  game->advance(0.75f);  // the strike's "touch" came while step 1 waits for the landing
  EXPECT_EQ(effects("cook_yx/cc_1.ogg"), 1) << "the strike sounds";
  game->advance(0.2f);  // landed: "knife" took step 1
  EXPECT_EQ(board.num.num(), 2);
  EXPECT_EQ(board.food->getPlayName(), "cook_cc_hlb02");
  game->advance(0.4f);  // the strike's "line" is dropped: step 2 waits for "touch"
  EXPECT_EQ(board.num.num(), 2);
  ASSERT_TRUE(board.touch->isTouchEnabled());
  // The next tap's move already takes 0.2 s: its "touch" comes 0.5 s after the tap.
  game->tap(board.touch);
  game->advance(0.5f);
  EXPECT_EQ(board.num.num(), 3);
  EXPECT_EQ(board.food->getPlayName(), "cook_cc_hlb03");
}

// The mark is off from the tap until 0.8 s after the knife arrives.
struct StrokeCase {
  int stroke;
  float offFor;
};
class MarkTiming : public FirstScene, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(MarkTiming, TheMarkTakesOneTapPerStroke) {
  boot();
  pick("tomato");
  game->advance(1.05f);
  foodanimal& board = *fry().foodanimal;
  for (int stroke = 1; stroke < GetParam().stroke; ++stroke) {
    game->tap(board.touch);
    game->advance(1.25f);
  }
  const int before = effects("cook_yx/cc_1.ogg");
  game->tap(board.touch);
  game->advance(0.1f);
  game->tap(board.touch);  // during the strike: nothing
  game->advance(GetParam().offFor - 0.2f);
  EXPECT_FALSE(board.touch->isTouchEnabled());
  game->advance(0.15f);
  EXPECT_EQ(board.touch->isTouchEnabled(), GetParam().stroke < 4) << "off for good after the 4th";
  EXPECT_EQ(effects("cook_yx/cc_1.ogg"), before + 1) << "one strike per stroke";
}

INSTANTIATE_TEST_SUITE_P(Strokes, MarkTiming,
                         ::testing::Values(StrokeCase{1, 1.2f}, StrokeCase{2, 1.0f},
                                           StrokeCase{4, 1.0f}));

TEST_F(FirstScene, FourStrokesSendTheKnifeHomeAndBringThePanOnce) {
  boot();
  pick("sausage");
  cutAll();
  foodanimal& board = *fry().foodanimal;
  EXPECT_TRUE(board.num.finished());
  EXPECT_EQ(board.food->getPlayName(), "cook_cc_xc09");
  ASSERT_TRUE(game->stepUntil([&] { return game->find("pan") != nullptr; }, 2));
  EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 1) << "the particles of the knife's return";
  EXPECT_TRUE(board.knifeN->isVisible());
  EXPECT_FALSE(board.knifeW->isVisible());
  EXPECT_EQ(board.knifeW->position(), foodanimal::kKnifePos);
  game->advance(0.55f);
  EXPECT_FLOAT_EQ(fry().panPicture->position().x, screen().width - 150);
  engine::NodePtr pan = game->find("pan");
  game->tap(pan);
  EXPECT_FALSE(fry().sceneFlag);
  engine::ScenePtr second = game->director().incomingScene();
  ASSERT_TRUE(dynamic_cast<FryScene2*>(second.get())) << "SLIDEINR brings the second scene";
  // A second tap during the transition does nothing.
  game->tap(pan);
  game->advance(1.1f);
  EXPECT_EQ(game->scene(), second);
  EXPECT_EQ(fry2().foodName, "sausage");
}

TEST_F(FirstScene, TheStageChangeSwapsTheArmatureFilesAtOnce) {
  boot();
  pick("cuke");
  cutAll();
  ASSERT_TRUE(game->stepUntil([&] { return game->find("pan") != nullptr; }, 5));
  game->advance(0.6f);
  game->tap(game->find("pan"));
  auto* second = dynamic_cast<FryScene2*>(game->director().incomingScene().get());
  ASSERT_TRUE(second);
  // The second stage's armatures were made at once, from files registered before it.
  EXPECT_TRUE(second->pan->panArmature->hasArmature());
  EXPECT_TRUE(second->pan->switchTouch);
  // Each food bone shows the chosen food's picture as its display 0.
  for (const std::string& boneName : pananimal::foodBones()) {
    engine::ArmatureBone* bone = second->pan->panArmature->getBone(boneName);
    ASSERT_TRUE(bone) << boneName;
    ASSERT_TRUE(bone->displaySprite().texture());
    EXPECT_TRUE(bone->displaySprite().texture()->key().ends_with(pananimal::foodPicture("cuke")))
        << boneName;
  }
  EXPECT_FALSE(zq::armature("Game_cook_cc_hg")->hasArmature()) << "the first stage's files left";
  EXPECT_TRUE(zq::armature("Game_belmira_xzyx_sj")->hasArmature());
  // The scene manager still holds the first scene as its current entry.
  ASSERT_FALSE(SceneMgr->existScenes.empty());
  EXPECT_EQ(SceneMgr->existScenes[size_t(SceneMgr->curSceneIndex - 1)].entry.name, "FryScene");
}

TEST_F(FirstScene, AnUnknownFoodPrintsALineAndDoesNothing) {
  boot();
  game->advance(2.05f);
  fry().foodanimal->initFoodAnimal("pizza", {100, 100});
  EXPECT_TRUE(game->logContains(foodanimal::kUnknownFood));
  EXPECT_EQ(fry().foodanimal->food, nullptr);
  for (const auto& [name, armature] : fry().foodanimal->foods) EXPECT_FALSE(armature->isVisible());
}

TEST_F(FirstScene, TheCabinetsItemsSitOnItsShelves) {
  const Vec2 expected[] = {{177, 70}, {77, 70}, {177, 210}, {77, 210}, {177, 350}, {77, 350}};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(cabinet::itemPlace(i), expected[i - 1]) << i;
  boot();
  // Every item lies inside the cabinet's picture.
  const engine::Rect box = fry().cabinet->picture->cascadeBoundingBoxWorld();
  for (const foodPtr& item : fry().cabinet->foods) {
    const engine::Rect itemBox = item->btn->cascadeBoundingBoxWorld();
    EXPECT_TRUE(box.containsPoint(itemBox.origin)) << item->name;
    EXPECT_TRUE(box.containsPoint(
        {itemBox.origin.x + itemBox.size.width, itemBox.origin.y + itemBox.size.height}))
        << item->name;
  }
}

}  // namespace
