// A drifting cloud: a picture that loops across a node or the screen from right to left,
// or moves every frame at a signed speed and wraps at the screen's edges.
#pragma once

#include <memory>
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class FloatingCloud : public engine::Node {
 public:
  // The cloud of that picture; no motion yet.
  static std::shared_ptr<FloatingCloud> create(const std::string& fileName);

  // Adds the cloud to `superNode` at `zOrder` and loops it from just beyond the node's right
  // edge to just beyond its left edge at `moveSpeed` units per second, at `startHeight`.
  // The loop remembered earlier is stopped first. At a speed not above 0 it stands still
  // at the start.
  void loopMoveInBg(const engine::NodePtr& superNode, int zOrder, float startHeight,
                    float moveSpeed);
  // After `delay` s, loops it leftwards across the screen from `startPos` at |moveSpeed|
  // units per second. The remembered loop (or pending start) is stopped first; at speed 0
  // the cloud stands at `startPos`.
  void loopMoveAction(engine::Vec2 startPos, float moveSpeed, float delay = 0);
  // Places it at `startPos` and, after `delay` s, moves it every frame at `moveSpeed`
  // (signed), wrapping once it is wholly off the screen.
  void loopMoveFrameEvent(engine::Vec2 startPos, float moveSpeed, float delay = 0);
  // One frame of the per-frame mode.
  void update(float dt);

  float moveSpeed() const { return moveSpeed_; }
  // Seconds of one crossing of the running loop (0 when none runs).
  float loopSeconds() const { return loopSeconds_; }

 private:
  FloatingCloud() = default;
  // Width on screen.
  float width() const;
  // Stops the remembered loop or its pending start.
  void stopLoop();
  // Runs the endless crossing: place at `start`, move by `distance` leftwards in
  // distance / speed s.
  void startLoop(engine::Vec2 start, float distance, float speed);

  float moveSpeed_ = 0;
  float loopSeconds_ = 0;
};
