/*
 * Checks the physics world through scenes built in code: each test makes a PhysicsScene, puts
 * nodes in it, attaches bodies with addBody, advances time and reads the result back from nodes,
 * bodies or world counters. Time moves in one of two exclusive ways: update() with automatic
 * stepping on, or step() with it off, so tests that call step() switch automatic stepping off
 * first. Data flows both ways at a step, since a node that was moved carries its body along and a
 * dynamic body writes its new place into its node. Bodies are reached through shared handles that
 * may outlive node, body and world. The log sink and the director are process-wide, so the tests
 * that touch them put them back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::NodePtr;
using engine::PhysicsBodyPtr;
using engine::PhysicsMaterial;
using engine::PhysicsScene;
using engine::PhysicsShape;
using engine::Vec2;

// Three of these make 3/230, about 0.013 s, which is less than a 1/60 s frame, so a world stepped
// by stepFrame runs at roughly 78% of real time.
constexpr float kStep = 1.0f / 230.0f;

// The position is in the parent's coordinates, not the world's. The parent holds the node, so a
// caller may drop the returned pointer and the node lives until it is taken out of the tree.
NodePtr addNode(const NodePtr& parent, Vec2 at) {
  auto n = engine::Node::create();
  n->setPosition(at);
  parent->addChild(n);
  return n;
}

// Three slow steps per frame, as a scene with manual stepping does.
void stepFrame(engine::PhysicsWorld& world) {
  // With automatic stepping on, these calls are ignored, so callers must have switched it off for
  // the world to move here.
  for (int i = 0; i < 3; ++i) world.step(kStep);
}

// A long soak: five circles share a box with a paddle that keeps turning, and no circle's centre
// may ever pass a wall. The paddle's half diagonal is about 83 (36 by 75), less than the 95 to the
// nearest wall, so it turns freely but leaves narrow gaps in which circles are squeezed.
TEST(Physics, CirclesStayInsideWallsWhileAPaddleTurns) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  const Vec2 centre{568, 320};
  // Half of the 200 by 190 edge box below; the two must change together, or the check in the loop
  // measures against the wrong walls.
  const float halfW = 100, halfH = 95;

  auto walls = addNode(scene, centre);
  world.addBody(walls, {PhysicsShape::edgeBox({200, 190}, PhysicsMaterial{0, 0, 0}, 5)})
      ->setDynamic(false);

  // The paddle turns about the pot's centre on a rotating handle node.
  auto handle = addNode(scene, centre);
  // The paddle sits at the handle's origin and is never moved itself. It turns because its parent
  // does, so the body has to follow the node's world transform and not its local one.
  auto paddle = addNode(handle, {0, 0});
  auto paddleBody = world.addBody(paddle, {PhysicsShape::box({72, 150}, PhysicsMaterial{0, 0, 0})});
  paddleBody->setDynamic(false);
  paddleBody->setRotationEnabled(false);
  paddleBody->setCategoryBitmask(1);
  paddleBody->setContactTestBitmask(1);
  paddleBody->setCollisionBitmask(1);

  // The paddle starts 36 wide on each side of the centre, so circle centres at x 60 begin 24 clear
  // of its long sides.
  const Vec2 spots[5] = {{-60, -55}, {60, -55}, {-60, 55}, {60, 55}, {62, 0}};
  std::vector<NodePtr> circles;
  for (Vec2 s : spots) {
    auto n = addNode(scene, centre + s);
    n->setScale(0.55f);
    auto body = world.addBody(n, {PhysicsShape::circle(30)});
    body->setRotationEnabled(false);
    body->setGravityEnabled(false);
    body->setCategoryBitmask(1);
    body->setContactTestBitmask(1);
    body->setCollisionBitmask(1);
    circles.push_back(n);
  }

  // Ten minutes of frames at 60 a second: 36000 frames, or 108000 world steps.
  const int frames = 60 * 60 * 10;
  float angle = 0;
  for (int f = 0; f < frames; ++f) {
    // Stir back and forth at changing speeds, with pauses.
    int phase = (f / 240) % 5;
    // Phases 0 to 3 turn the handle by 2, -5, 8 and -11 degrees a frame, and phase 4 holds it
    // still. One round of 1200 frames adds up to 240 * -6 = -1440 degrees, so the sum keeps
    // growing in size and the fmod below brings it back within one turn.
    float speed = phase == 4 ? 0.0f : (phase % 2 ? -1.0f : 1.0f) * float(2 + phase * 3);
    angle += speed;
    handle->setRotation(std::fmod(angle, 360.0f));
    stepFrame(world);
    for (size_t i = 0; i < circles.size(); ++i) {
      Vec2 d = circles[i]->position() - centre;
      // An assertion, so the test stops at the first escape and doesn't repeat the failure for
      // thousands of frames. A NaN position fails too, because comparisons with NaN are false.
      ASSERT_TRUE(std::abs(d.x) < halfW && std::abs(d.y) < halfH)
          << "circle " << i << " left the box at frame " << f << ": (" << d.x << ", " << d.y << ")";
    }
  }
  // The step is widened from its float value, so the expected sum uses the same rounded length
  // that the world was given.
  EXPECT_NEAR(world.simulatedTime(), frames * 3 * double(kStep), 1e-3);
}

// The paddle starts at world (300, 360), 60 above the pivot, and covers distances 30 to 90 from
// it. The ball lies about 72 from the pivot and 34 degrees clockwise of the paddle, so the quarter
// turn sweeps over it. Gravity is off, which leaves the push as the one thing that can move the
// ball.
TEST(Physics, PaddleBodyFollowsTurningNodeAndPushesCircle) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  world.setGravity({0, 0});
  auto handle = addNode(scene, {300, 300});
  auto paddle = addNode(handle, {0, 60});
  auto paddleBody = world.addBody(paddle, {PhysicsShape::box({20, 60})});
  paddleBody->setDynamic(false);
  paddleBody->setRotationEnabled(false);  // collisions do not turn it; its node still does
  auto ball = addNode(scene, {340, 360});
  world.addBody(ball, {PhysicsShape::circle(10)});

  // A quarter turn clockwise over a second carries the paddle from above the pivot to its right.
  for (int f = 1; f <= 60; ++f) {
    // This is 1.5 degrees a frame, or about 1.6 units of travel at radius 60. A body lagging one
    // frame behind its node would end near y 301.6 and miss the 0.5 tolerance below.
    handle->setRotation(90.0f * f / 60);
    stepFrame(world);
  }
  Vec2 p = paddleBody->worldPosition();
  EXPECT_NEAR(p.x, 360, 0.5);
  EXPECT_NEAR(p.y, 300, 0.5);
  // The ball stood in the paddle's path and was pushed away from its start.
  EXPECT_GT((ball->position() - Vec2{340, 360}).length(), 5.0f);
}

TEST(Physics, WorldMovesOnlyWhenSteppedWithAutoStepOff) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  auto ball = addNode(scene, {100, 500});
  world.addBody(ball, {PhysicsShape::circle(10)});

  world.setAutoStep(false);
  // Half a second of frames that must leave the ball exactly where it was placed, hence the
  // comparison without a tolerance.
  for (int i = 0; i < 30; ++i) world.update(1.0f / 60);
  EXPECT_EQ(ball->position(), (Vec2{100, 500}));

  world.step(kStep);
  float afterOne = ball->position().y;
  EXPECT_LT(afterOne, 500.0f);

  // With automatic stepping on, manual steps are ignored and frames advance the world.
  world.setAutoStep(true);
  world.step(kStep);
  EXPECT_EQ(ball->position().y, afterOne);
  world.update(1.0f / 60);
  EXPECT_LT(ball->position().y, afterOne);

  // Nonsense step lengths do nothing.
  float y = ball->position().y;
  // Manual steps are ignored while automatic stepping is on, so it has to be off here; otherwise
  // the bad lengths would appear to be refused for the wrong reason.
  world.setAutoStep(false);
  for (float dt : {0.0f, -1.0f, NAN, INFINITY}) world.step(dt);
  EXPECT_EQ(ball->position().y, y);
}

// A falling ball in a world of its own, at height 500.
struct FallingBall {
  // Must stay declared before the ball, whose initialiser adds it to this scene. The constructor
  // body runs after both and finds them ready.
  std::shared_ptr<PhysicsScene> scene = PhysicsScene::create();
  NodePtr ball = addNode(scene, {100, 500});
  FallingBall() { scene->physicsWorld().addBody(ball, {PhysicsShape::circle(10)}); }
};

// A frame is split into equal steps, as few as keep each within 1/60 s. A frame of 0.02 s becomes
// two steps of 0.01 s, not one of 1/60 s and a remainder.
TEST(Physics, AutomaticStepsAreNoLongerThanASixtiethHoweverLongTheFrame) {
  struct Case {
    float frame;
    int steps;  // manual steps of frame / steps that reach the same place
  };
  // As a float, 0.1 is slightly more than six sixtieths, yet six steps are expected and not seven;
  // the 0.05 case is alike, with three.
  for (Case c : {Case{1.0f / 60, 1}, Case{0.1f, 6}, Case{0.05f, 3}, Case{0.02f, 2}}) {
    FallingBall automatic, manual;
    automatic.scene->physicsWorld().update(c.frame);
    manual.scene->physicsWorld().setAutoStep(false);
    for (int i = 0; i < c.steps; ++i) manual.scene->physicsWorld().step(c.frame / c.steps);
    EXPECT_LT(automatic.ball->position().y, 500.0f) << c.frame;
    // The place reached tells the number of steps, since Box2D updates speed before position. From
    // rest, 0.02 s in one step falls 0.0004 times gravity, but in two steps 0.0003 times gravity.
    EXPECT_FLOAT_EQ(automatic.ball->position().y, manual.ball->position().y) << c.frame;
    EXPECT_NEAR(automatic.scene->physicsWorld().simulatedTime(), c.frame, 1e-6) << c.frame;
  }
}

struct MaskCase {
  // A is put on the floor and B on the ball.
  uint32_t categoryA, collisionA, categoryB, collisionB;
  bool collide;
};

class PhysicsMasks : public testing::TestWithParam<MaskCase> {};

// Bodies collide when each one's category shares a bit with the other's collision mask; one
// direction alone is not enough. The ball is dropped onto a fixed floor and its height after two
// seconds shows whether it was stopped.
TEST_P(PhysicsMasks, DecideWhetherBodiesCollide) {
  const MaskCase c = GetParam();
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  auto floor = addNode(scene, {200, 100});
  auto floorBody = world.addBody(floor, {PhysicsShape::box({400, 20})});
  floorBody->setDynamic(false);
  floorBody->setCategoryBitmask(c.categoryA);
  floorBody->setCollisionBitmask(c.collisionA);
  auto ball = addNode(scene, {200, 200});
  auto ballBody = world.addBody(ball, {PhysicsShape::circle(10)});
  ballBody->setCategoryBitmask(c.categoryB);
  ballBody->setCollisionBitmask(c.collisionB);
  for (int i = 0; i < 2 * 230; ++i) world.step(kStep);
  if (c.collide) {
    // Floor centre 100, plus half its height of 20, plus the ball's radius of 10, puts the resting
    // centre at 120.
    EXPECT_NEAR(ball->position().y, 100 + 10 + 10, 1.0f);
  } else {
    // The floor's underside is at 90, so a ball of radius 10 whose centre is below 80 has passed
    // right through it.
    EXPECT_LT(ball->position().y, 80.0f);
  }
}

// In the last row the ball's category 1 matches the floor's mask 1, but the ball's own mask is 0,
// so there is no contact. The row 1, 2, 2, 1 collides although the two categories differ.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsMasks,
                         testing::Values(MaskCase{0xFFFFFFFF, 0xFFFFFFFF, 1, 1, true},
                                         MaskCase{1, 1, 1, 1, true}, MaskCase{1, 1, 2, 2, false},
                                         MaskCase{1, 2, 2, 1, true}, MaskCase{1, 2, 2, 2, false},
                                         MaskCase{2, 1, 1, 0, false}));

TEST(Physics, BodyWithoutGravityStaysStill) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  auto still = addNode(scene, {100, 300});
  // The falling ball beside this one proves that the world does have gravity, so the stillness
  // comes from the body's own switch.
  world.addBody(still, {PhysicsShape::circle(10)})->setGravityEnabled(false);
  auto falling = addNode(scene, {200, 300});
  world.addBody(falling, {PhysicsShape::circle(10)});
  for (int i = 0; i < 230; ++i) world.step(kStep);
  EXPECT_EQ(still->position(), (Vec2{100, 300}));
  EXPECT_LT(falling->position().y, 200.0f);

  // Gravity switched off for the whole world: the falling body keeps its speed, no more.
  world.setGravity({0, 0});
  EXPECT_EQ(world.gravity(), (Vec2{0, 0}));
  // This body keeps its own gravity enabled, so the world's zero gravity is what holds it in
  // place.
  auto resting = addNode(scene, {300, 300});
  world.addBody(resting, {PhysicsShape::circle(10)});
  for (int i = 0; i < 230; ++i) world.step(kStep);
  EXPECT_EQ(resting->position(), (Vec2{300, 300}));
}

// The body works in world units while its node stores values relative to a rotated parent, so the
// write-back has to undo the parent's transform.
TEST(Physics, DynamicBodyWritesLocalPositionAndRotationIntoItsNode) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  world.setGravity({0, 0});
  auto parent = addNode(scene, {400, 200});
  parent->setRotation(90);  // the parent's +x points down the screen
  auto child = addNode(parent, {0, 0});
  auto body = world.addBody(child, {PhysicsShape::box({20, 20})});
  // The body already has the node's world place right after addBody, before any step.
  EXPECT_NEAR(body->worldPosition().x, 400, 1e-3);
  EXPECT_NEAR(body->worldPosition().y, 200, 1e-3);
  // At 230 units a second, one step of 1/230 s moves the body exactly one unit.
  body->setVelocity({0, -230});  // world units per second: down
  world.step(kStep);
  EXPECT_NEAR(child->position().x, 1, 1e-3);  // one unit along the parent's +x
  EXPECT_NEAR(child->position().y, 0, 1e-3);
  EXPECT_NEAR(body->velocity().y, -230, 1e-2);
  // The body keeps the 90 degrees it took from its parent; with the parent's turn removed, the
  // node's own rotation stays 0.
  EXPECT_NEAR(child->rotation(), 0, 1e-3);
}

TEST(Physics, MovingTheNodeOfADynamicBodyMovesTheBody) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  world.setGravity({0, 0});
  auto ball = addNode(scene, {100, 100});
  auto body = world.addBody(ball, {PhysicsShape::circle(10)});
  world.step(kStep);
  // Moved after a step has already run, so the next step has to take over the new place and not
  // write the body's old one back over it.
  ball->setPosition(300, 150);
  world.step(kStep);
  EXPECT_NEAR(body->worldPosition().x, 300, 1e-3);
  EXPECT_NEAR(ball->position().y, 150, 1e-3);
}

TEST(Physics, RemovedNodeLeavesTheSimulationAndDestroyedNodeRemovesItsBody) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setAutoStep(false);
  auto floor = addNode(scene, {200, 100});
  world.addBody(floor, {PhysicsShape::box({400, 20})})->setDynamic(false);
  auto ball = addNode(scene, {200, 300});
  PhysicsBodyPtr ballBody = world.addBody(ball, {PhysicsShape::circle(10)});
  EXPECT_EQ(world.bodyCount(), 2u);

  // Taken out of the scene but still held: the body neither moves nor blocks.
  ball->removeFromParent();
  for (int i = 0; i < 60; ++i) world.step(kStep);
  EXPECT_EQ(ball->position(), (Vec2{200, 300}));
  EXPECT_TRUE(ballBody->isValid());

  // The floor's node is destroyed: the body goes, its handle stays safe.
  auto tempBody = world.addBody(addNode(scene, {0, 0}), {PhysicsShape::circle(5)});
  tempBody->node()->removeFromParent();
  world.step(kStep);
  EXPECT_FALSE(tempBody->isValid());
  EXPECT_EQ(tempBody->node(), nullptr);
  // Setters on a dead handle do nothing and getters return zero values, so callers needn't test
  // isValid first.
  tempBody->setVelocity({1, 1});
  tempBody->setCategoryBitmask(3);
  EXPECT_EQ(tempBody->velocity(), (Vec2{0, 0}));
  // The floor and the ball: a body whose node is outside the scene is still counted, though it
  // isn't simulated.
  EXPECT_EQ(world.bodyCount(), 2u);

  // Back in the scene it falls again.
  scene->addChild(ball);
  for (int i = 0; i < 60; ++i) world.step(kStep);
  EXPECT_LT(ball->position().y, 300.0f);

  world.removeBody(ballBody);
  EXPECT_FALSE(ballBody->isValid());
  EXPECT_EQ(world.bodyCount(), 1u);
}

TEST(Physics, HandlesOutliveTheirWorld) {
  // Declared outside the block, as is the ball, so both outlive the scene and the world inside it.
  PhysicsBodyPtr body;
  NodePtr ball = engine::Node::create();
  {
    auto scene = PhysicsScene::create();
    scene->addChild(ball);
    body = scene->physicsWorld().addBody(ball, {PhysicsShape::circle(10)});
    EXPECT_TRUE(body->isValid());
  }
  EXPECT_FALSE(body->isValid());
  body->setDynamic(false);
  body->setGravityScale(2);
  EXPECT_EQ(body->worldPosition(), (Vec2{0, 0}));
}

// A null node or an empty shape list yields no body and one error line each. Extreme but usable
// sizes yield a body.
TEST(Physics, BadArgumentsAreRefused) {
  std::vector<std::string> errors;
  auto previous = engine::setLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  EXPECT_EQ(world.addBody(nullptr, {PhysicsShape::circle(10)}), nullptr);
  EXPECT_EQ(world.addBody(addNode(scene, {0, 0}), {}), nullptr);
  // Restored before the checks, because the sink writes into a local vector by reference.
  engine::setLogSink(previous);
  EXPECT_EQ(errors.size(), 2u);
  // Huge sizes and borders are clamped rather than handed to Box2D as they are.
  auto n = addNode(scene, {0, 0});
  auto body = world.addBody(n, {PhysicsShape::edgeBox({1e30f, 1e30f}, {}, INFINITY)});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->shapeCount(), 1u);
  world.setAutoStep(false);
  world.step(kStep);
  EXPECT_TRUE(std::isfinite(n->position().y));
  EXPECT_EQ(engine::physicsWorldOf(n.get()), &world);
  // A node that is in no scene belongs to no world.
  EXPECT_EQ(engine::physicsWorldOf(engine::Node::create().get()), nullptr);
}

TEST(Physics, ShapesWithoutASizeAreRefusedOneErrorLineEach) {
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  const PhysicsShape refused[] = {
      PhysicsShape::circle(0),        PhysicsShape::circle(-3),
      PhysicsShape::circle(NAN),      PhysicsShape::box({-5, 10}),
      PhysicsShape::box({10, 0}),     PhysicsShape::box({INFINITY, 10}),
      PhysicsShape::edgeBox({0, 10}), PhysicsShape::edgeBox({10, -1}),
  };
  for (const PhysicsShape& shape : refused) {
    std::vector<std::string> errors;
    auto previous = engine::setLogSink([&](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // The good circle beside each refused shape shows that a bad shape is dropped on its own and
    // doesn't spoil the body.
    auto body = world.addBody(addNode(scene, {0, 0}), {shape, PhysicsShape::circle(5)});
    engine::setLogSink(previous);
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_NE(body, nullptr) << "the body is made with the shapes that have a size";
    EXPECT_EQ(body->shapeCount(), 1u);
  }
  // A body whose only shape is refused has none: a ball falls through it.
  world.setGravity({0, 0});
  // Unlike an empty shape list, which is refused outright, a list whose shapes are all refused
  // still gives a body, with no shapes.
  auto floor = world.addBody(addNode(scene, {100, 0}), {PhysicsShape::box({40, 0})});
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->shapeCount(), 0u);
  floor->setDynamic(false);
  auto ball = addNode(scene, {100, 30});
  world.addBody(ball, {PhysicsShape::circle(5)})->setVelocity({0, -60});
  world.setAutoStep(false);
  for (int i = 0; i < 230; ++i) world.step(kStep);
  // One second at 60 units down from 30 ends at -30, past the floor at 0.
  EXPECT_NEAR(ball->position().y, 30 - 60, 0.05);
}

TEST(Physics, RunningSceneStepsItsWorldEveryFrame) {
  auto& director = engine::Director::instance();
  // The director is shared by the whole process, so it is reset before and after to keep this
  // scene apart from other tests.
  director.reset();
  auto scene = PhysicsScene::create();
  auto& world = scene->physicsWorld();
  world.setGravity({0, 0});
  auto ball = addNode(scene, {100, 100});
  world.addBody(ball, {PhysicsShape::circle(10)})->setVelocity({60, 0});
  // The scene's own update makes the slow manual steps; automatic stepping is off.
  world.setAutoStep(false);
  // Holding the world by reference is sound here because the scene that owns the world also owns
  // this callback.
  scene->scheduleUpdate([&world](float) { stepFrame(world); });
  director.runWithScene(scene);
  for (int i = 0; i < 60; ++i) director.step(1.0f / 60);
  // 180 steps of 1/230 s at 60 units a second give about 47 units, not the 60 that a full second
  // would.
  EXPECT_NEAR(ball->position().x, 100 + 60 * 60 * 3 * kStep, 0.05);

  // Automatic stepping on: every frame's own time, the manual steps being ignored.
  world.setAutoStep(true);
  float x = ball->position().x;
  // The scheduled callback still calls step() each frame; were those calls not ignored, the ball
  // would cover about 107 units and not 60.
  for (int i = 0; i < 60; ++i) director.step(1.0f / 60);
  EXPECT_NEAR(ball->position().x, x + 60, 0.05);

  // Neither: the world stands still.
  world.setAutoStep(false);
  scene->unscheduleUpdate();
  x = ball->position().x;
  for (int i = 0; i < 60; ++i) director.step(1.0f / 60);
  EXPECT_EQ(ball->position().x, x);
  EXPECT_EQ(engine::physicsWorldOf(ball.get()), &world);
  director.reset();
}

}  // namespace
