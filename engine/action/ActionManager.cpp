#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  for (auto& e : elements_)
    if (e.target) e.target->actionSlot_ = -1;
}

ActionElement* ActionManager::elementOf(const Node* target) {
  return target && target->actionSlot_ >= 0 ? &elements_[size_t(target->actionSlot_)] : nullptr;
}

const ActionElement* ActionManager::elementOf(const Node* target) const {
  return target && target->actionSlot_ >= 0 ? &elements_[size_t(target->actionSlot_)] : nullptr;
}

void ActionManager::addAction(ActionPtr action, Node* target) {
  if (!action || !target) {
    logError("ActionManager: addAction needs an action and a target");
    return;
  }
  if (target->actionSlot_ < 0) {
    target->actionSlot_ = int(elements_.size());
    elements_.push_back({target, {}});
  }
  action->startWithTarget(target);
  // Looked up after the start: a start that adds actions elsewhere may move the elements.
  elementOf(target)->actions.push_back(std::move(action));
}

void ActionManager::stopSlot(ActionPtr& slot) {
  if (!slot) return;
  ActionPtr a = std::move(slot);
  needsSweep_ = true;
  a->stop();
  // During a pass the stopped action may be the one running right now: keep it alive.
  if (updating_) retired_.push_back(std::move(a));
}

void ActionManager::removeAction(Action* action, Node* target) {
  ActionElement* e = elementOf(target);
  if (!action || !e) return;
  for (auto& slot : e->actions)
    if (slot.get() == action) {
      stopSlot(slot);
      return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  ActionElement* e = elementOf(target);
  if (!e) return;
  for (auto& slot : e->actions)
    if (slot && slot->tag() == tag) {
      stopSlot(slot);
      return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  ActionElement* e = elementOf(target);
  if (!e) return;
  for (auto& slot : e->actions) stopSlot(slot);
}

void ActionManager::removeAllActions() {
  for (auto& e : elements_)
    for (auto& slot : e.actions) stopSlot(slot);
}

void ActionManager::forgetTarget(Node* target) {
  ActionElement* e = elementOf(target);
  if (!e) return;
  for (auto& slot : e->actions) stopSlot(slot);
  e->target = nullptr;
  target->actionSlot_ = -1;
  needsSweep_ = true;
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
  const ActionElement* e = elementOf(target);
  if (!e) return nullptr;
  for (const auto& slot : e->actions)
    if (slot && slot->tag() == tag) return slot.get();
  return nullptr;
}

int ActionManager::numberOfRunningActions(const Node* target) const {
  const ActionElement* e = elementOf(target);
  if (!e) return 0;
  int n = 0;
  for (const auto& slot : e->actions) n += slot ? 1 : 0;
  return n;
}

int ActionManager::totalRunningActions() const {
  int n = 0;
  for (const auto& e : elements_)
    for (const auto& slot : e.actions) n += slot ? 1 : 0;
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (target) target->pauseActions();
}

void ActionManager::resumeTarget(Node* target) {
  if (target) target->resumeActions();
}

void ActionManager::update(float dt) {
  if (updating_) return;  // a callback stepping the director again: ignored
  if (needsSweep_) sweep();
  updating_ = true;
  for (size_t i = 0; i < elements_.size(); ++i) {
    // New actions started by callbacks are appended and run from the next frame on.
    const size_t count = elements_[i].actions.size();
    for (size_t j = 0; j < count; ++j) {
      // Looked up on every turn: a step that starts actions on a new target may move the
      // elements.
      ActionElement& e = elements_[i];
      Node* t = e.target;
      if (!t || !t->running_ || t->paused_ || t->actionsPaused_) break;
      Action* a = e.actions[j].get();
      if (!a) continue;
      a->step(dt);
      // The step may have stopped this action (target cleared) or everything on the node.
      ActionPtr& slot = elements_[i].actions[j];
      if (a->target() && a->isDone() && slot.get() == a) stopSlot(slot);
    }
  }
  updating_ = false;
  retired_.clear();
  if (needsSweep_) sweep();
}

void ActionManager::sweep() {
  needsSweep_ = false;
  for (auto& e : elements_)
    e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
  auto gone = [](const ActionElement& e) {
    if (e.target && e.actions.empty()) e.target->actionSlot_ = -1;
    return !e.target || e.actions.empty();
  };
  elements_.erase(std::remove_if(elements_.begin(), elements_.end(), gone), elements_.end());
  for (size_t i = 0; i < elements_.size(); ++i) elements_[i].target->actionSlot_ = int(i);
}

}  // namespace engine
