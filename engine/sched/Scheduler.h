// Per-frame updates of nodes (`Node::scheduleUpdate`). Delayed and repeating calls are
// actions of their node (see Node::scheduleOnce / Node::schedule), so they stop with the
// node's actions.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Registers the node for per-frame updates (its update function lives in the node).
  void add(Node* node);
  // Unregisters the node; safe during the pass, also from the node's own update.
  void remove(Node* node);
  // Tells the scheduler that the node's update function was replaced or removed (the
  // running one is then not put back after its call).
  void replaced(Node* node);
  // Calls the update of every registered node that is running and not paused.
  void update(float dt);
  // Registered nodes.
  int count() const;

 private:
  void compact();

  std::vector<Node*> slots_;  // null slots are removed nodes awaiting compaction
  Node* calling_ = nullptr;   // the node whose update runs right now
  bool replaced_ = false;
  bool updating_ = false;
  bool holes_ = false;
};

}  // namespace engine
