// The base of every timed and instant action.
//
// An action is started on a target node, then stepped once per frame with the frame's dt.
// Time inside the action is normalised: `update(t)` receives t in 0..1. On the first step
// after starting t is 0 whatever dt is; a duration of 0 or less (or NaN) completes at its
// first step with t = 1 and never divides by zero.
//
// The target is a plain pointer, valid while the action manager holds the action; `stop()`
// clears it, and composite actions check it after every child call so that a callback
// that stops its own node's actions (or destroys the node) ends the action cleanly.
#pragma once

#include <memory>

namespace engine {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action {
 public:
  // Durations at or below this are treated as instant.
  static constexpr float kTinyDuration = 1e-6f;

  explicit Action(float duration = 0);
  virtual ~Action() = default;
  Action(const Action&) = default;
  Action& operator=(const Action&) = delete;

  // Binds the action to `target` and rewinds it.
  virtual void startWithTarget(Node* target);
  // Ends the action; afterwards target() is null.
  virtual void stop();
  // Advances by dt seconds and applies the new time.
  virtual void step(float dt);
  // Applies normalised time t (0..1).
  virtual void update(float t) { (void)t; }
  // True once the whole duration has run.
  virtual bool isDone() const;
  // A fresh copy, not started.
  virtual ActionPtr clone() const = 0;
  // The action that undoes this one, or null where that has no meaning.
  virtual ActionPtr reverse() const { return nullptr; }

  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }
  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  // Sets the duration; negative or NaN becomes 0 (instant).
  void setDuration(float d);
  // Normalised time of the elapsed seconds (1 for instant actions).
  float progress() const;

  Node* target_ = nullptr;
  float duration_ = 0;
  float elapsed_ = 0;
  bool firstTick_ = true;
  int tag_ = -1;
};

}  // namespace engine
