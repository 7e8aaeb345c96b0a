/*
 * Ties Box2D bodies to scene nodes and keeps the two in step. Each advance() first carries node
 * changes into the bodies, then steps Box2D, then writes the results back to the nodes, and this
 * order must hold. Dynamic bodies lead their nodes unless the game has moved the node; kinematic
 * bodies follow their nodes. Box2D works in metres and counter-clockwise radians, nodes in points
 * and clockwise degrees, so values are converted at this border. The world owns the Box2D bodies,
 * while PhysicsBody handles can outlive it and then hold null pointers.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Solver passes per step: more passes make contacts stiffer and stacks steadier, at a higher cost
// per step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 8;
// A node that moves farther than this in one step is placed, not swept (a teleport).
constexpr float kMaxSweepMeters = 4.0f;
// Already in metres per second squared, so the constructor passes it on unconverted, unlike
// setGravity(), which takes points.
constexpr float kDefaultGravityMeters = -9.8f;
// Shapes are kept to a sane size range so Box2D's tolerances hold.
constexpr float kMinShapeMeters = 0.01f;
constexpr float kMaxShapeMeters = 1000.0f;

b2Vec2 toMeters(Vec2 p) { return {p.x / kPointsPerMeter, p.y / kPointsPerMeter}; }
Vec2 toPoints(b2Vec2 p) { return {p.x * kPointsPerMeter, p.y * kPointsPerMeter}; }
// The full length is clamped before callers halve it, so a box's half side can be as small as
// 0.005 m. A length that is not finite counts as 0 and ends up at the minimum.
float toMetersLength(float v) {
  return std::clamp(finiteOr(v, 0) / kPointsPerMeter, kMinShapeMeters, kMaxShapeMeters);
}

// The node's position point and counter-clockwise angle (radians) in world space.
struct WorldPose {
  Vec2 position;
  float angle = 0;
};

// Reads the direction of the transformed x axis, so a positive uniform scale does not change the
// angle.
float worldAngleOf(const Affine& t) { return std::atan2(t.b, t.a); }

WorldPose worldPoseOf(const Node& node) {
  WorldPose pose;
  const Node* parent = node.parent();
  Affine parentWorld = parent ? parent->nodeToWorldTransform() : Affine::identity();
  pose.position = parentWorld.apply(node.position());
  // Node rotation is clockwise, so it is subtracted: under an unrotated parent, a rotation of 90
  // gives -pi/2. writeBodiesToNodes() applies the reverse and must change together with this.
  pose.angle = worldAngleOf(parentWorld) - degToRad(node.rotation());
  return pose;
}

// The difference a - b brought into (-pi, pi].
float angleDelta(float a, float b) {
  // Gives the short way round: from -3 to 3 radians the plain difference is 6, but the result is 6
  // - 2 pi, about -0.28. Without this a kinematic body could spin almost a full turn in one step.
  float d = std::remainder(a - b, 2.0f * kPi);
  return d == -kPi ? kPi : d;
}

bool positive(float v) { return std::isfinite(v) && v > 0; }

// The shape has a size (a box's sides, a circle's radius) that makes a shape at all.
bool hasArea(const PhysicsShape& s) {
  if (s.kind == PhysicsShape::Kind::Circle) return positive(s.radius);
  // An edge box is judged by its sides alone; its border is only brought into range in addShape().
  return positive(s.size.width) && positive(s.size.height);
}

void addFixture(b2Body* body, const b2Shape& shape, const PhysicsMaterial& m) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = std::max(0.0f, finiteOr(m.density, 0));
  def.restitution = std::clamp(finiteOr(m.restitution, 0), 0.0f, 1.0f);
  def.friction = std::max(0.0f, finiteOr(m.friction, 0));
  // Box2D clones the shape and copies the definition, so both may live on the caller's stack.
  body->CreateFixture(&def);
}

void addShape(b2Body* body, const PhysicsShape& s) {
  b2Vec2 centre = toMeters({finiteOr(s.offset.x, 0), finiteOr(s.offset.y, 0)});
  switch (s.kind) {
    case PhysicsShape::Kind::Circle: {
      b2CircleShape circle;
      circle.m_radius = toMetersLength(s.radius);
      circle.m_p = centre;
      addFixture(body, circle, s.material);
      break;
    }
    case PhysicsShape::Kind::Box: {
      b2PolygonShape box;
      box.SetAsBox(toMetersLength(s.size.width) / 2, toMetersLength(s.size.height) / 2, centre, 0);
      addFixture(body, box, s.material);
      break;
    }
    case PhysicsShape::Kind::EdgeBox: {
      float hw = toMetersLength(s.size.width) / 2, hh = toMetersLength(s.size.height) / 2;
      float t = toMetersLength(s.border) / 2;
      // Each wall's inner face is the inner side of the border; the wall is solid from there
      // outward, half the box's smaller side deep, so a body pressed hard into a wall (by a
      // moving paddle, say) is pushed back inside instead of through a thin strip.
      float depth = std::max(2 * t, std::min(hw, hh));
      float hd = depth / 2;
      float ix = hw - t, iy = hh - t;  // the inner faces
      const b2Vec2 centres[4] = {{centre.x, centre.y - iy - hd},
                                 {centre.x, centre.y + iy + hd},
                                 {centre.x - ix - hd, centre.y},
                                 {centre.x + ix + hd, centre.y}};
      // Each wall runs past the inner faces by the full depth at both ends, so neighbouring walls
      // overlap and leave no gap in the corners.
      const b2Vec2 halves[4] = {
          {ix + depth, hd}, {ix + depth, hd}, {hd, iy + depth}, {hd, iy + depth}};
      for (int i = 0; i < 4; ++i) {
        b2PolygonShape wall;
        wall.SetAsBox(halves[i].x, halves[i].y, centres[i], 0);
        addFixture(body, wall, s.material);
      }
      break;
    }
  }
}

}  // namespace

PhysicsShape PhysicsShape::circle(float radius, PhysicsMaterial m, Vec2 offset) {
  PhysicsShape s;
  s.kind = Kind::Circle;
  s.radius = radius;
  s.offset = offset;
  s.material = m;
  return s;
}

PhysicsShape PhysicsShape::box(Size size, PhysicsMaterial m, Vec2 offset) {
  PhysicsShape s;
  s.kind = Kind::Box;
  s.size = size;
  s.offset = offset;
  s.material = m;
  return s;
}

PhysicsShape PhysicsShape::edgeBox(Size size, PhysicsMaterial m, float border, Vec2 offset) {
  PhysicsShape s;
  s.kind = Kind::EdgeBox;
  s.size = size;
  s.border = border;
  s.offset = offset;
  s.material = m;
  return s;
}

// ---- PhysicsBody ----------------------------------------------------------------------

PhysicsBody::~PhysicsBody() = default;

size_t PhysicsBody::shapeCount() const { return body_ ? shapes_ : 0; }

void PhysicsBody::setDynamic(bool dynamic) {
  dynamic_ = dynamic;
  if (!body_) return;
  body_->SetType(dynamic ? b2_dynamicBody : b2_kinematicBody);
  // Makes the next sync take a dynamic body's pose from its node instead of trusting the last
  // written one.
  written_ = false;
}

void PhysicsBody::setRotationEnabled(bool enabled) {
  rotationEnabled_ = enabled;
  if (body_) body_->SetFixedRotation(!enabled);
}

void PhysicsBody::setGravityScale(float scale) {
  gravityScale_ = finiteOr(scale, 0);
  if (body_) body_->SetGravityScale(gravityScale_);
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
  category_ = bits;
  applyFilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
  collision_ = bits;
  applyFilter();
}

// Box2D filters hold 16 bits, so only the low half of each mask counts: 0xFFFFFFFF becomes 0xFFFF.
// Group 0 leaves the decision to the masks, and two fixtures collide only if each one's mask
// accepts the other's category. The filter goes on every fixture, so addBody() calls this after
// the shapes are made.
void PhysicsBody::applyFilter() {
  if (!body_) return;
  b2Filter filter;
  filter.categoryBits = uint16_t(category_ & 0xFFFFu);
  filter.maskBits = uint16_t(collision_ & 0xFFFFu);
  filter.groupIndex = 0;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetFilterData(filter);
}

// Takes points per second, and a component that is not finite counts as 0. On a kinematic body the
// value lasts only until the next sync, which sets the velocity from the node's movement.
void PhysicsBody::setVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(toMeters({finiteOr(v.x, 0), finiteOr(v.y, 0)}));
}

Vec2 PhysicsBody::velocity() const { return body_ ? toPoints(body_->GetLinearVelocity()) : Vec2{}; }

Vec2 PhysicsBody::worldPosition() const { return body_ ? toPoints(body_->GetPosition()) : Vec2{}; }

// ---- PhysicsWorld ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene* scene)
    : scene_(scene), world_(std::make_unique<b2World>(b2Vec2(0, kDefaultGravityMeters))) {}

// Callers may still hold body handles. Clearing their pointers turns later calls on them into
// no-ops or zero results once the Box2D world is gone.
PhysicsWorld::~PhysicsWorld() {
  for (auto& body : bodies_) {
    body->body_ = nullptr;
    body->world_ = nullptr;
  }
}

PhysicsBodyPtr PhysicsWorld::addBody(const NodePtr& node, const std::vector<PhysicsShape>& shapes) {
  if (!node) {
    logError("physics: a body needs a node");
    return nullptr;
  }
  if (shapes.empty()) {
    logError("physics: a body needs at least one shape");
    return nullptr;
  }
  WorldPose pose = worldPoseOf(*node);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = toMeters(pose.position);
  def.angle = pose.angle;
  auto body = PhysicsBodyPtr(new PhysicsBody());
  body->world_ = this;
  body->node_ = node;
  body->body_ = world_->CreateBody(&def);
  for (const PhysicsShape& s : shapes) {
    // A shape without area is skipped, not fatal: the body is still made and returned, even if no
    // shape is left. An edge box counts as one shape although it makes four fixtures.
    if (!hasArea(s)) {
      logError("physics: a shape needs a positive size or radius; none made");
      continue;
    }
    addShape(body->body_, s);
    ++body->shapes_;
  }
  body->applyFilter();
  bodies_.push_back(body);
  return body;
}

// Leaves bodies_ alone, because syncBodiesFromNodes() calls this while it is erasing from that
// list.
void PhysicsWorld::destroyB2Body(PhysicsBody& body) {
  if (body.body_) world_->DestroyBody(body.body_);
  body.body_ = nullptr;
  body.world_ = nullptr;
}

void PhysicsWorld::removeBody(const PhysicsBodyPtr& body) {
  // Removing a body twice does nothing, since the first removal cleared its world_.
  if (!body || body->world_ != this) return;
  destroyB2Body(*body);
  std::erase(bodies_, body);
}

void PhysicsWorld::setGravity(Vec2 g) {
  world_->SetGravity(toMeters({finiteOr(g.x, 0), finiteOr(g.y, 0)}));
}

Vec2 PhysicsWorld::gravity() const { return toPoints(world_->GetGravity()); }

void PhysicsWorld::step(float dt) {
  // step() works only with automatic stepping off and update() only with it on, so time cannot be
  // advanced by both.
  if (autoStep_) return;
  advance(dt);
}

void PhysicsWorld::update(float frameDt) {
  if (!autoStep_ || !std::isfinite(frameDt) || frameDt <= 0) return;
  // Equal steps of at most kMaxAutoStep: one long frame must not carry a fast body through a
  // thin wall in a single step.
  const int steps = std::max(1, static_cast<int>(std::ceil(frameDt / kMaxAutoStep - 1e-4f)));
  for (int i = 0; i < steps; ++i) advance(frameDt / static_cast<float>(steps));
}

void PhysicsWorld::advance(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  syncBodiesFromNodes(dt);
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  simulatedTime_ += dt;
  writeBodiesToNodes();
}

void PhysicsWorld::syncBodiesFromNodes(float dt) {
  // Bodies of nodes that are gone are destroyed; nodes outside the scene sit out.
  std::erase_if(bodies_, [this](const PhysicsBodyPtr& body) {
    if (!body->node_.expired()) return false;
    destroyB2Body(*body);
    return true;
  });
  for (auto& body : bodies_) {
    // The lock cannot fail here, as bodies with expired nodes were erased just above.
    NodePtr node = body->node_.lock();
    b2Body* b = body->body_;
    bool inScene = node->scene() == scene_;
    if (b->IsEnabled() != inScene) b->SetEnabled(inScene);
    if (!inScene) continue;
    WorldPose pose = worldPoseOf(*node);
    b2Vec2 target = toMeters(pose.position);
    if (body->dynamic_) {
      // The game moved the node since the last step: the body goes with it.
      if (!body->written_ || node->position() != body->writtenPosition_ ||
          node->rotation() != body->writtenRotation_) {
        b->SetTransform(target, pose.angle);
        // SetTransform does not wake a sleeping body, which would otherwise hang at its new place
        // without falling.
        b->SetAwake(true);
      }
      continue;
    }
    b2Vec2 move = target - b->GetPosition();
    float turn = angleDelta(pose.angle, b->GetAngle());
    if (move.Length() > kMaxSweepMeters) {
      b->SetTransform(target, pose.angle);
      // Old velocities are cleared, or the step would carry the body on from where it was just
      // placed.
      b->SetLinearVelocity({0, 0});
      b->SetAngularVelocity(0);
    } else {
      // Gives the speed that covers the gap in one step, so the body pushes what it meets on the
      // way: 0.1 m in 1/60 s is 6 m/s.
      b->SetLinearVelocity({move.x / dt, move.y / dt});
      b->SetAngularVelocity(turn / dt);
    }
  }
}

void PhysicsWorld::writeBodiesToNodes() {
  for (auto& body : bodies_) {
    NodePtr node = body->node_.lock();
    b2Body* b = body->body_;
    if (!node || !b->IsEnabled()) continue;
    if (!body->dynamic_) {
      // Settle exactly on the node's pose so rounding does not build up over many steps.
      WorldPose pose = worldPoseOf(*node);
      b->SetTransform(toMeters(pose.position), pose.angle);
      continue;
    }
    const Node* parent = node->parent();
    Affine parentWorld = parent ? parent->nodeToWorldTransform() : Affine::identity();
    // The body's position is in world space but a node's is in its parent's, so the parent's
    // transform is undone first.
    node->setPosition(parentWorld.inverse().apply(toPoints(b->GetPosition())));
    // With rotation off, the node's rotation is left as the game set it.
    if (body->rotationEnabled_) {
      float degrees = (worldAngleOf(parentWorld) - b->GetAngle()) * 180.0f / kPi;
      node->setRotation(degrees);
    }
    // Read back from the node instead of reusing the computed values, so the exact comparison in
    // the next sync sees what the node really stores.
    body->writtenPosition_ = node->position();
    body->writtenRotation_ = node->rotation();
    body->written_ = true;
  }
}

// ---- PhysicsWorldHost -----------------------------------------------------------------

PhysicsWorldHost::PhysicsWorldHost(Scene* scene)
    : scene_(scene), world_(std::make_unique<PhysicsWorld>(scene)) {}

PhysicsWorldHost::~PhysicsWorldHost() = default;

void PhysicsWorldHost::attachStepper() {
  if (!stepper_) {
    stepper_ = Node::create();
    stepper_->setName("physicsStepper");
  }
  // Repeated calls add nothing while the stepper is in the scene; if it was taken out, it is
  // scheduled and added again.
  if (stepper_->parent() != scene_) {
    PhysicsWorld* world = world_.get();
    stepper_->scheduleUpdate([world](float dt) { world->update(dt); });
    scene_->addChild(stepper_);
  }
}

PhysicsWorld* physicsWorldOf(const Node* node) {
  // The host is a second base beside the scene, so the cast goes across at run time. A null node,
  // a node outside any scene and a scene without physics all give null.
  auto* host = node ? dynamic_cast<PhysicsWorldHost*>(node->scene()) : nullptr;
  return host ? &host->physicsWorld() : nullptr;
}

}  // namespace engine
