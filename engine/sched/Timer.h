// A repeating call as an action of its node (see Node::schedule), so it stops with the
// node's actions and pauses with the node.
#pragma once

#include <functional>
#include <memory>

#include "engine/action/Action.h"

namespace engine {

// Calls fn(elapsed) first after `delay` (or after `interval` when there is no delay), then
// every `interval` seconds; `repeat` extra times after the first (< 0: for ever). An
// interval of 0 calls once per frame with the frame's dt.
class TimerAction : public Action {
 public:
  TimerAction(std::function<void(float)> fn, float interval, int repeat, float delay);
  static std::shared_ptr<TimerAction> create(std::function<void(float)> fn, float interval,
                                             int repeat = -1, float delay = 0);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return finished_; }
  ActionPtr clone() const override;

 private:
  std::function<void(float)> fn_;
  float interval_, delay_;
  int repeat_;
  float acc_ = 0, wait_ = 0;
  int calls_ = 0;
  bool finished_ = false;
};

}  // namespace engine
