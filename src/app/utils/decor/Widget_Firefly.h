// Fireflies: pictures that blink, wander inside a moving area and shrink away after 5 to
// 7 s. The firefly manager makes spawners that keep releasing new ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class FireflyMgr;

class Firefly : public engine::Node {
 public:
  static constexpr int ACT_REST = 0;
  static constexpr int ACT_FLY = 1;
  static constexpr int ACT_SLOW_MOVE = 2;

  // The manager that makes spawners.
  static FireflyMgr& getManager();
  // A firefly of that picture, its blinking and its life started; its moving area is the
  // screen until set.
  static std::shared_ptr<Firefly> create(const std::string& fileName);

  void setMoveRect(engine::Rect moveRect) { moveRect_ = moveRect; }
  const engine::Rect& moveRect() const { return moveRect_; }
  // One wandering step: one draw in ten flies, the others move slowly; thinks again on
  // arrival.
  void thinkMove();
  // A flight to a point of the moving area at 20 to 30 units per second.
  void fly();
  // A slow move to a point of the moving area within 50 units on each axis, at 1 to 10
  // units per second.
  void slowMove();
  // Waits 3 to 20 whole seconds, then thinks.
  void rest();

  int activity() const { return activity_; }
  // Seconds the firefly lives, drawn at its making.
  float lifeSeconds() const { return lifeSeconds_; }

 private:
  Firefly() = default;
  // Moves in a straight line to a point of `area` at a whole speed from `slowest` to
  // `fastest`, then thinks again.
  void moveWithin(engine::Rect area, int slowest, int fastest);
  void startBlinking();
  void startLife();

  engine::Rect moveRect_;
  int activity_ = ACT_REST;
  float lifeSeconds_ = 0;
};

class FireflyMgr {
 public:
  // A spawner: a plain node that releases one firefly at once and then one every
  // `interval` s, forever, each of a row picked uniformly from `configIdxs`, placed in
  // `moveRect` (steps of 1) and wandering there. The caller adds the spawner to a node.
  engine::NodePtr genFireflys(engine::Rect moveRect, const std::vector<int>& configIdxs,
                              float interval);
  // One release on the spawner; null, with an error line, for an empty list or a row the
  // table lacks.
  static std::shared_ptr<Firefly> release(const engine::NodePtr& spawner, engine::Rect moveRect,
                                          const std::vector<int>& configIdxs);
};
