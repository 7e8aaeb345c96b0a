// The ladle of the dumpling pot: the child turns it about the pot's centre. It carries a
// static box body (the paddle) in the scene's physics world; while it turns, the world
// steps in real time, and a watchdog falls back to the scene's slow manual rate 0.3 s to
// 0.6 s after the angle stops changing.
//
// The stirring spoon of the noodle kitchen is also named Rocker: this one lives in the
// namespace dumpling.
//
// What it needs from the scene of its stage: a physics world (engine::PhysicsWorldHost) and
// RockerCalls. A scene without one logs one line and the ladle does nothing with it.
#pragma once

#include <memory>
#include <utility>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// Offered by a scene that hosts the ladle.
class RockerCalls {
 public:
  virtual ~RockerCalls() = default;
  // The stirring arrows and the ladle hint, which the ladle hides at every touch-down.
  virtual std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() = 0;
};

namespace dumpling {

class Rocker : public engine::Node {
 public:
  // The states of a stir.
  enum State { left = 1, right = 2, beganing = 3 };
  // The ladle picture's tag that refuses every touch.
  static constexpr int kLockedTag = 100;
  static constexpr const char* kPicture = "phone_en_pic/dumpling/4cook_jz_32.png";
  // Seconds between two watchdog ticks.
  static constexpr float kWatchdog = 0.3f;

  // The argument is ignored (callers pass none).
  static std::shared_ptr<Rocker> create(int unused = 0);

  // Makes the paddle's body in the stage scene's world the first time the ladle is on stage.
  void onEnter() override;

  void onTouchBegin(const engine::TouchEvent& e);
  void onTouchMove(const engine::TouchEvent& e);
  void onTouchEnd(const engine::TouchEvent& e);

  // The ladle picture, through which the scene shows, hides and locks the ladle.
  const engine::SpritePtr& getRockerBtn() const { return rockerBtn; }
  // False and 0 while no finger turns the ladle, else true and the angle of the finger
  // from the centre in radians.
  std::pair<bool, float> getAngle() const;
  engine::Vec2 getTargetPos() const { return targetPos; }
  engine::Vec2 getRotateVec() const { return targetPos - centerPos; }
  // The paddle node and its body (null until the ladle was first on stage in a world).
  const engine::NodePtr& paddle() const { return bodyArea; }
  const engine::PhysicsBodyPtr& paddleBody() const { return paddleBody_; }
  State state() const { return curState; }

 private:
  Rocker() = default;
  void build();
  // The world of the stage scene; null (one error line per ladle) when it has none.
  engine::PhysicsWorld* world();
  void setAutoStep(bool on);
  void watchdogTick();

  engine::Vec2 centerPos;
  engine::Vec2 targetPos;
  engine::SpritePtr rockerBtn;
  engine::NodePtr bodyArea;
  engine::PhysicsBodyPtr paddleBody_;
  float rockerBgRadius = 0;
  float beganRotate = 0;
  State curState = beganing;
  bool worldFlag = true;
  engine::Action* timeAct = nullptr;
  // beganRotate at the previous watchdog tick.
  float lastTickRotate_ = 0;
  bool worldMissingLogged_ = false;
};

}  // namespace dumpling
