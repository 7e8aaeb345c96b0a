// Kitchen objects built without their armature files: every bone they need is missing, and
// each gives an error line instead of a crash, also when the missing piece is used.
#include <gtest/gtest.h>

#include "src/app/gameobject/bottleanimal.h"
#include "src/app/gameobject/foodanimal.h"
#include "src/app/gameobject/pananimal.h"
#include "tests/support/Driver.h"

namespace {

class MissingBones : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    driver.run(scene);
  }
  bool saidNoBone(const std::string& bone) const {
    return driver.logContains("has no bone '" + bone + "'");
  }
  testsupport::Driver driver;
  engine::ScenePtr scene;
};

TEST_F(MissingBones, TheCutMark) {
  auto board = foodanimal::create();
  scene->addChild(board);
  board->initFoodAnimal("carrot", {300, 300});
  EXPECT_TRUE(saidNoBone("cook_cc_hlb_xx"));
  EXPECT_EQ(board->touch, nullptr);
  driver.advance(1.1f);  // the landing takes the first step
  board->CutAction();
  driver.advance(1);
  EXPECT_EQ(board->num.num(), 4) << "knife, touch and line took steps 1 to 3 without a mark";
}

TEST_F(MissingBones, ThePanAndTheSwitch) {
  auto pan = pananimal::create("carrot");
  scene->addChild(pan);
  EXPECT_TRUE(saidNoBone(pananimal::kPanBone));
  EXPECT_TRUE(saidNoBone(pananimal::kSwitchBone));
  EXPECT_EQ(pan->panTouch, nullptr);
  EXPECT_EQ(pan->switchTouch, nullptr);
  driver.advance(1);
}

TEST_F(MissingBones, TheBottlesAndTheDropFollowers) {
  auto bar = bottleanimal::create();
  scene->addChild(bar);
  for (const auto& row : bottleanimal::bottleRows) EXPECT_TRUE(saidNoBone(row.touchBone));
  bar->showTips();
  driver.clearLog();
  bar->dropoile();
  EXPECT_TRUE(saidNoBone(bottleanimal::kDropBone));
  EXPECT_EQ(bar->bottles[0].armature->children().size(), 0u) << "no drop without a follower";
  driver.advance(1);
}

}  // namespace
