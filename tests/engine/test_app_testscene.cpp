// The engine's test scene: its sprites react to taps and the background changes scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/TestScene.h"
#include "engine/armature/Armature.h"
#include "engine/assets/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Driver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace {

// The resource root lives in a process-wide FileUtils, so each test points it at the art folder
// and the destructor puts the earlier value back for the tests that run afterwards.
class TestSceneTest : public ::testing::Test {
 protected:
  // The member initialiser runs before the constructor body, so the old root is read before it is
  // overwritten.
  TestSceneTest() : savedRoot_(engine::FileUtils::instance().resourceRoot()) {
    engine::FileUtils::instance().setResourceRoot(testsupport::artRoot());
  }
  ~TestSceneTest() override { engine::FileUtils::instance().setResourceRoot(savedRoot_); }

  testsupport::Driver driver;

 private:
  std::string savedRoot_;
};

TEST_F(TestSceneTest, ShowsAnArmatureAndAnEmitterFromTheResourceTree) {
  driver.run(engine::createTestScene());
  int armatures = 0, emitters = 0;
  // Only direct children are looked at; an armature nested deeper would leave the count at 0.
  for (const engine::NodePtr& child : driver.scene()->children()) {
    armatures += std::dynamic_pointer_cast<engine::Armature>(child) != nullptr;
    emitters += std::dynamic_pointer_cast<engine::ParticleSystem>(child) != nullptr;
  }
  EXPECT_EQ(armatures, 1);
  EXPECT_EQ(emitters, 1);
}

TEST_F(TestSceneTest, ATappedSpritePopsChangesColourAndIsCounted) {
  driver.run(engine::createTestScene());
  auto ball = std::dynamic_pointer_cast<engine::Sprite>(driver.find("ball1"));
  auto counter = std::dynamic_pointer_cast<engine::AtlasLabel>(driver.find("counter"));
  ASSERT_TRUE(ball && counter);
  const engine::Color3B before = ball->color();
  // The press is held without a release so that the enlarged size can be measured; after the
  // release, half a second is enough to bring the scale back to exactly 1.
  driver.press(driver.centreOf(ball));
  driver.step(4);
  EXPECT_GT(ball->scale(), 1.05f);
  EXPECT_NE(ball->color(), before);
  EXPECT_EQ(counter->string(), "1");
  driver.release(driver.centreOf(ball));
  driver.advance(0.5f);
  EXPECT_FLOAT_EQ(ball->scale(), 1.0f);
  driver.tap(driver.find("ball0"));
  EXPECT_EQ(counter->string(), "2");
  EXPECT_FALSE(driver.director().isInTransition());
}

TEST_F(TestSceneTest, TappingTheBackgroundChangesSceneThroughATransition) {
  driver.run(engine::createTestScene());
  // Holding the pointer keeps the first scene alive, so the later comparison cannot match a new
  // scene that reuses its address.
  const engine::ScenePtr first = driver.scene();
  driver.tap(engine::Vec2{900, 300});
  driver.step();
  EXPECT_TRUE(driver.director().isInTransition());
  // The step above has already begun the transition, and 1.1 seconds more outlasts it.
  driver.advance(1.1f);
  EXPECT_FALSE(driver.director().isInTransition());
  EXPECT_NE(driver.scene(), first);
  EXPECT_FALSE(testsupport::takeScreenshot(284, 160).empty());
}

}  // namespace
