// The sushi objects built without their armature files: every bone they need is missing,
// and each gives an error line instead of a crash, also when the missing piece is used.
#include <gtest/gtest.h>

#include "src/app/gameobject/sushianimal.h"
#include "src/app/gameobject/sushianimal2.h"
#include "tests/support/BareScene.h"

namespace {

using SushiMissingBones = testsupport::BareScene;

TEST_F(SushiMissingBones, TheMatTheHandleAndTheSlots) {
  auto mat = sushianimal::create();
  scene->addChild(mat);
  EXPECT_TRUE(saidNoBone(sushianimal::kMatBone));
  EXPECT_TRUE(saidNoBone(sushianimal::kHandleBone));
  EXPECT_EQ(mat->matArea, nullptr);
  EXPECT_EQ(mat->handleArea, nullptr);
  mat->receiveMessage("rice", engine::Vec2{100, 100});
  EXPECT_EQ(mat->num.num(), 1) << "no mat area: the rice is never on the mat";
  EXPECT_FALSE(mat->getfoodPos());
  mat->addfood("cook_rbll_sushi/5cook_rbll_19.png");
  EXPECT_TRUE(driver.logContains("no slot bone"));
  EXPECT_EQ(mat->foodID, 2);
  driver.advance(1);
}

TEST_F(SushiMissingBones, TheMarksThePiecesAndTheKnifePositions) {
  auto cutter = sushianimal2::create();
  scene->addChild(cutter);
  for (const char* mark : sushianimal2::kMarkBones) EXPECT_TRUE(saidNoBone(mark));
  EXPECT_TRUE(saidNoBone("cook_rbll_q_k_nmj02")) << "piece 1's touch bone";
  EXPECT_TRUE(driver.logContains("no cut position 1"));
  for (const auto& pos : cutter->cutPos) EXPECT_FALSE(pos.has_value());
  EXPECT_EQ(cutter->knife->position(), sushianimal2::kKnifeHome) << "the knife stays home";
  for (int cut = 0; cut < 5; ++cut) {
    driver.tap(cutter->knife);
    driver.advance(0.8f);
  }
  EXPECT_TRUE(cutter->num.finished()) << "the cuts go on without marks";
  EXPECT_EQ(cutter->knifeIndex, 2) << "the knife has nowhere to go";
}

}  // namespace
