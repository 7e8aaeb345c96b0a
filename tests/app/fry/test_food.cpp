// The food item: built in two phases so a subclass's touch handler is the one installed,
// the base handler's report to the scene, and the switch that turns it off for good.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/gameobject/food.h"
#include "src/app/scenes/KitchenScene.h"
#include "tests/support/Driver.h"

namespace {

using engine::Vec2;

// A scene that takes picks.
class PickScene : public engine::Scene, public FoodSelCalls {
 public:
  void foodSel(const std::string& name, Vec2 pos) override { picks.push_back({name, pos}); }
  struct Pick {
    std::string name;
    Vec2 pos;
  };
  std::vector<Pick> picks;
};

// A subclass with its own touch.
class counted : public food {
 public:
  void touch() override {
    kitchen::onTouchDown(btn, [this](const engine::TouchEvent&) { ++taps; });
  }
  int taps = 0;

 private:
  friend class food;
  counted() = default;
};

class FoodItem : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_shared<PickScene>();
    driver.run(scene);
  }
  testsupport::Driver driver;
  std::shared_ptr<PickScene> scene;
};

TEST_F(FoodItem, ATouchDownReportsTheNameAndThePicturesPoint) {
  auto item = food::create({"meat", "missing/picture.png"});
  // A picture of 40 x 40 so the item has an area to touch.
  item->btn->setContentSize({40, 40});
  item->setPosition(300, 200);
  scene->addChild(item);
  driver.step();
  const Vec2 expected = item->btn->convertToWorldSpace(food::kReportPoint);
  driver.press(item->btn->convertToWorldSpace({20, 20}));
  driver.step();
  ASSERT_EQ(scene->picks.size(), 1u) << "acts on touch-down";
  EXPECT_EQ(scene->picks[0].name, "meat");
  EXPECT_EQ(scene->picks[0].pos, expected);
  driver.release(item->btn->convertToWorldSpace({20, 20}));
  driver.step();
  EXPECT_EQ(scene->picks.size(), 1u) << "the release does nothing";
}

TEST_F(FoodItem, ASubclassTouchIsTheOneInstalled) {
  auto item = food::create<counted>({"rice", "missing/picture.png"});
  item->btn->setContentSize({40, 40});
  scene->addChild(item);
  driver.step();
  driver.tap(item->btn->convertToWorldSpace({20, 20}));
  EXPECT_EQ(item->taps, 1);
  EXPECT_TRUE(scene->picks.empty()) << "the base handler was replaced";
}

TEST_F(FoodItem, TouchDisableEndsTapsAlsoAfterThePictureMoved) {
  auto item = food::create({"cuke", "missing/picture.png"});
  item->btn->setContentSize({40, 40});
  scene->addChild(item);
  driver.step();
  item->touchDisable();
  driver.tap(item->btn->convertToWorldSpace({20, 20}));
  item->setPosition(500, 100);
  driver.step();
  driver.tap(item->btn->convertToWorldSpace({20, 20}));
  EXPECT_TRUE(scene->picks.empty());
}

TEST_F(FoodItem, ASceneWithoutPicksLogsAndNothingBreaks) {
  auto plain = engine::Scene::create();
  driver.run(plain);
  auto item = food::create({"meat", "missing/picture.png"});
  item->btn->setContentSize({40, 40});
  plain->addChild(item);
  driver.step();
  driver.tap(item->btn->convertToWorldSpace({20, 20}));
  EXPECT_TRUE(driver.logContains("does not offer FoodSelCalls"));
}

}  // namespace
