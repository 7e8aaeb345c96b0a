// Runs the actions of every node, per target, once per frame.
//
// Safe against the changes callbacks make while actions run: an action's callback may stop
// all actions of its own node, remove or destroy that node, or start new actions. Stopped
// actions are kept alive until the end of the frame's pass (so the running one is never
// freed under itself) and removed targets are swept after the pass. The steady state
// allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

// The actions of one target (the node holds its index in the manager).
struct ActionElement {
  Node* target = nullptr;          // null once the node is destroyed
  std::vector<ActionPtr> actions;  // null slots are stopped actions awaiting the sweep
};

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target` (it runs while the target is running and not paused).
  void addAction(ActionPtr action, Node* target);
  // Stops one action of `target`; unknown actions are ignored.
  void removeAction(Action* action, Node* target);
  // Stops the first action of `target` with this tag.
  void removeActionByTag(int tag, Node* target);
  // Stops every action of `target`.
  void removeAllActionsFromTarget(Node* target);
  // Stops every action of every target.
  void removeAllActions();
  // The first running action of `target` with this tag, or null.
  Action* actionByTag(int tag, const Node* target) const;
  // Running actions of `target`.
  int numberOfRunningActions(const Node* target) const;
  // Running actions of all targets.
  int totalRunningActions() const;
  // Pauses / resumes the target's actions only (Node::pauseActions): its per-frame update,
  // touches and keys go on.
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  // Steps every action of every running, unpaused target by dt.
  void update(float dt);
  // Called by a node's destructor: drops its actions and forgets the node.
  void forgetTarget(Node* target);

 private:
  void stopSlot(ActionPtr& slot);
  void sweep();
  // The element of `target`, or null when it has no actions.
  ActionElement* elementOf(const Node* target);
  const ActionElement* elementOf(const Node* target) const;

  // Held by value: a node with actions costs no block of its own here. Indices stay put
  // until a sweep, which renumbers the targets.
  std::vector<ActionElement> elements_;
  std::vector<ActionPtr> retired_;  // stopped during a pass, released after it
  bool updating_ = false;
  bool needsSweep_ = false;
};

}  // namespace engine
