// A game scene that owns a physics world, as the dumpling pot's scene does: its nodes find
// the world, the world steps itself every frame while automatic stepping is on, and the
// scene's own update makes slow manual steps while it is off.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "src/app/config/SceneRegistry.h"
#include "tests/support/Driver.h"

namespace {

using engine::PhysicsShape;

constexpr float kManualStep = 1.0f / 230;

// A game scene of its own class with a world: three manual steps of 1/230 s per frame.
class PotScene : public engine::PhysicsSceneOf<GameScene> {
 public:
  PotScene() {
    physicsWorld().setGravity({0, 0});
    physicsWorld().setAutoStep(false);
    scheduleUpdate([this](float) {
      for (int i = 0; i < 3; ++i) physicsWorld().step(kManualStep);
    });
  }
};

TEST(ScenePhysics, AGameSceneOwnsAndStepsItsWorld) {
  testsupport::Driver driver;
  auto scene = std::make_shared<PotScene>();
  auto dumpling = engine::Node::create();
  dumpling->setPosition(100, 100);
  scene->addChild(dumpling);
  engine::PhysicsWorld& world = scene->physicsWorld();
  world.addBody(dumpling, {PhysicsShape::circle(30)})->setVelocity({60, 0});
  driver.run(scene);
  EXPECT_EQ(engine::physicsWorldOf(dumpling.get()), &world);

  // Manual: 3/230 s per frame whatever the frame's length.
  float x = dumpling->position().x;
  driver.step(60);
  EXPECT_NEAR(dumpling->position().x, x + 60 * 60 * 3 * kManualStep, 0.05);

  // Automatic: the frame's own time, the manual steps being ignored.
  world.setAutoStep(true);
  x = dumpling->position().x;
  driver.step(60);
  EXPECT_NEAR(dumpling->position().x, x + 60, 0.05);

  // Neither: the world stands still.
  world.setAutoStep(false);
  scene->unscheduleUpdate();
  x = dumpling->position().x;
  driver.step(60);
  EXPECT_EQ(dumpling->position().x, x);
}

}  // namespace
