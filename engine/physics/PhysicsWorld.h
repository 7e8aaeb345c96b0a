// A 2D rigid-body world (Box2D underneath) whose bodies are bound to scene nodes.
//
// Units: design units (points) in the engine, metres inside Box2D, kPointsPerMeter points to
// the metre. Angles: node rotation is degrees clockwise, as everywhere in the engine.
//
// A body is bound to one node and sits at the node's position point (its anchor point) in
// world space; its shapes are centred there (plus each shape's offset) and are sized in
// design units, independent of the node's scale. Dynamic bodies write their position (and
// rotation, unless rotation is fixed) back into their node after every step. Other bodies
// follow their node: before every step they are driven towards the node's current world
// transform with the velocity that reaches it at the end of the step, so a turning node
// sweeps its body through the world and pushes dynamic bodies instead of jumping through them.
//
// Lifetime: the world holds its nodes weakly. A body whose node is gone is destroyed at the
// next step; a body whose node is not in the world's scene takes no part in the simulation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class b2World;
class b2Body;

namespace engine {

// Design units per Box2D metre.
inline constexpr float kPointsPerMeter = 32.0f;

// Material of one shape.
struct PhysicsMaterial {
  float density = 1.0f;
  float restitution = 0.5f;
  float friction = 0.5f;
};

// One shape of a body, in design units relative to the body's origin.
struct PhysicsShape {
  enum class Kind { Circle, Box, EdgeBox };
  Kind kind = Kind::Circle;
  float radius = 0;  // Circle
  Size size;         // Box, EdgeBox: the rectangle
  float border = 1;  // EdgeBox: width of the border drawn along the edges
  Vec2 offset;       // centre of the shape relative to the body's origin
  PhysicsMaterial material;

  // A circle of `radius`.
  static PhysicsShape circle(float radius, PhysicsMaterial m = {}, Vec2 offset = {});
  // A solid rectangle of `size`.
  static PhysicsShape box(Size size, PhysicsMaterial m = {}, Vec2 offset = {});
  // Walls around a `size` rectangle: the inside is free up to the inner side of a `border`
  // wide stroke along its edges; outside that the walls are solid (and deep).
  static PhysicsShape edgeBox(Size size, PhysicsMaterial m = {}, float border = 1,
                              Vec2 offset = {});
};

class PhysicsWorld;

// A body bound to a node. Handles stay safe after the body's node or world are gone: the
// setters then do nothing and the getters return their defaults.
class PhysicsBody {
 public:
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;
  ~PhysicsBody();

  // True while the body exists in a world (its node and world are alive).
  bool isValid() const { return body_ != nullptr; }
  // The node the body follows or moves, or null once it is gone.
  NodePtr node() const { return node_.lock(); }
  // Number of shapes the body was made with (0 once it is gone).
  size_t shapeCount() const;

  // Dynamic bodies are moved by the simulation; the others follow their node. Default: true.
  void setDynamic(bool dynamic);
  bool isDynamic() const { return dynamic_; }
  // Whether collisions may turn the body. Default: true.
  void setRotationEnabled(bool enabled);
  bool isRotationEnabled() const { return rotationEnabled_; }
  // Whether the world's gravity acts on the body (a gravity scale of 1 or 0). Default: true.
  void setGravityEnabled(bool enabled) { setGravityScale(enabled ? 1.0f : 0.0f); }
  bool isGravityEnabled() const { return gravityScale_ != 0; }
  // Multiplier of the world's gravity for this body.
  void setGravityScale(float scale);
  float gravityScale() const { return gravityScale_; }

  // Category bits of the body's shapes. Box2D keeps 16 bits: the low 16 bits are used.
  void setCategoryBitmask(uint32_t bits);
  uint32_t categoryBitmask() const { return category_; }
  // Categories this body collides with (both bodies must accept each other).
  void setCollisionBitmask(uint32_t bits);
  uint32_t collisionBitmask() const { return collision_; }
  // Categories whose contacts would be reported; kept as data (no contact reports are made).
  void setContactTestBitmask(uint32_t bits) { contactTest_ = bits; }
  uint32_t contactTestBitmask() const { return contactTest_; }

  // Linear velocity in design units per second.
  void setVelocity(Vec2 v);
  Vec2 velocity() const;
  // The body's origin in world design units.
  Vec2 worldPosition() const;

 private:
  friend class PhysicsWorld;
  PhysicsBody() = default;
  void applyFilter();

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  size_t shapes_ = 0;
  NodeWeak node_;
  bool dynamic_ = true;
  bool rotationEnabled_ = true;
  float gravityScale_ = 1.0f;
  uint32_t category_ = 0xFFFFFFFFu;
  uint32_t collision_ = 0xFFFFFFFFu;
  uint32_t contactTest_ = 0;
  // What the last step wrote into a dynamic body's node, to notice moves made by the game.
  Vec2 writtenPosition_;
  float writtenRotation_ = 0;
  bool written_ = false;
};

using PhysicsBodyPtr = std::shared_ptr<PhysicsBody>;

class PhysicsWorld {
 public:
  // A world for the nodes of `scene` (held as a plain pointer: the scene owns the world).
  explicit PhysicsWorld(Scene* scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Makes a body with `shapes` bound to `node`, placed at the node's current world transform.
  // A null node or no shapes is an error (logged) and gives null. A shape of zero, negative
  // or non-finite size or radius is refused with an error line and left out of the body.
  PhysicsBodyPtr addBody(const NodePtr& node, const std::vector<PhysicsShape>& shapes);
  // Destroys the body now; its handle stays but is no longer valid.
  void removeBody(const PhysicsBodyPtr& body);
  // Bodies that still exist.
  size_t bodyCount() const { return bodies_.size(); }

  // Gravity in design units per second squared. Default: (0, -9.8 m/s^2).
  void setGravity(Vec2 g);
  Vec2 gravity() const;

  // The longest single step of automatic stepping: a longer frame is split into equal steps.
  static constexpr float kMaxAutoStep = 1.0f / 60.0f;
  // When on, the world advances by each frame's own time (update) and ignores step. Default: on.
  void setAutoStep(bool on) { autoStep_ = on; }
  bool isAutoStep() const { return autoStep_; }
  // One manual step of `dt` seconds; ignored while automatic stepping is on.
  void step(float dt);
  // The per-frame entry: while automatic stepping is on, the frame's time in equal steps of
  // at most kMaxAutoStep.
  void update(float frameDt);
  // Simulated seconds so far.
  double simulatedTime() const { return simulatedTime_; }

 private:
  friend class PhysicsBody;
  void advance(float dt);
  void syncBodiesFromNodes(float dt);
  void writeBodiesToNodes();
  void destroyB2Body(PhysicsBody& body);

  Scene* scene_;
  std::unique_ptr<b2World> world_;
  std::vector<PhysicsBodyPtr> bodies_;
  bool autoStep_ = true;
  double simulatedTime_ = 0;
};

// The physics world that a scene owns, with the node that steps it every frame (while its
// automatic stepping is on). The stepping runs on a child node of its own, so the scene's
// own per-frame update stays free for the game. Scenes own one through PhysicsSceneOf.
class PhysicsWorldHost {
 public:
  virtual ~PhysicsWorldHost();
  PhysicsWorldHost(const PhysicsWorldHost&) = delete;
  PhysicsWorldHost& operator=(const PhysicsWorldHost&) = delete;
  // The scene's world.
  PhysicsWorld& physicsWorld() { return *world_; }

 protected:
  explicit PhysicsWorldHost(Scene* scene);
  // Adds the stepping node to the scene (again, if it was removed); called on entering.
  void attachStepper();

 private:
  Scene* scene_;
  std::unique_ptr<PhysicsWorld> world_;
  NodePtr stepper_;
};

// A scene of class `Base` (Scene or any scene class derived from it) that owns a physics
// world and steps it.
template <class Base>
class PhysicsSceneOf : public Base, public PhysicsWorldHost {
 public:
  PhysicsSceneOf() : PhysicsWorldHost(this) {}
  static std::shared_ptr<PhysicsSceneOf> create() { return std::make_shared<PhysicsSceneOf>(); }
  // Adds the stepping node and enters the scene. The stepper is added on entering (not on
  // construction) so that scenes derived from this one get it however they are made, and
  // get it back if their children were cleared.
  void onEnter() override {
    attachStepper();
    Base::onEnter();
  }
};

using PhysicsScene = PhysicsSceneOf<Scene>;

// The world of the physics-owning scene that `node` is in, or null.
PhysicsWorld* physicsWorldOf(const Node* node);

}  // namespace engine
