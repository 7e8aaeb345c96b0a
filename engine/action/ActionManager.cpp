#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  for (auto& e : elements_)
    if (e->target) e->target->actionElement_ = nullptr;
}

void ActionManager::addAction(ActionPtr action, Node* target) {
  if (!action || !target) {
    logError("ActionManager: addAction needs an action and a target");
    return;
  }
  ActionElement* e = target->actionElement_;
  if (!e) {
    elements_.push_back(std::make_unique<ActionElement>());
    e = elements_.back().get();
    e->target = target;
    target->actionElement_ = e;
  }
  action->startWithTarget(target);
  e->actions.push_back(std::move(action));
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
  if (!action || !target || !target->actionElement_) return;
  for (auto& slot : target->actionElement_->actions)
    if (slot.get() == action) {
      stopSlot(slot);
      return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (!target || !target->actionElement_) return;
  for (auto& slot : target->actionElement_->actions)
    if (slot && slot->tag() == tag) {
      stopSlot(slot);
      return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (!target || !target->actionElement_) return;
  for (auto& slot : target->actionElement_->actions) stopSlot(slot);
}

void ActionManager::removeAllActions() {
  for (auto& e : elements_)
    for (auto& slot : e->actions) stopSlot(slot);
}

void ActionManager::forgetTarget(Node* target) {
  ActionElement* e = target->actionElement_;
  if (!e) return;
  for (auto& slot : e->actions) stopSlot(slot);
  e->target = nullptr;
  target->actionElement_ = nullptr;
  needsSweep_ = true;
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
  if (!target || !target->actionElement_) return nullptr;
  for (const auto& slot : target->actionElement_->actions)
    if (slot && slot->tag() == tag) return slot.get();
  return nullptr;
}

int ActionManager::numberOfRunningActions(const Node* target) const {
  if (!target || !target->actionElement_) return 0;
  int n = 0;
  for (const auto& slot : target->actionElement_->actions) n += slot ? 1 : 0;
  return n;
}

int ActionManager::totalRunningActions() const {
  int n = 0;
  for (const auto& e : elements_)
    for (const auto& slot : e->actions) n += slot ? 1 : 0;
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
    ActionElement* e = elements_[i].get();
    // New actions started by callbacks are appended and run from the next frame on.
    const size_t count = e->actions.size();
    for (size_t j = 0; j < count; ++j) {
      Node* t = e->target;
      if (!t || !t->running_ || t->paused_ || t->actionsPaused_) break;
      Action* a = e->actions[j].get();
      if (!a) continue;
      a->step(dt);
      // The step may have stopped this action (target cleared) or everything on the node.
      if (a->target() && a->isDone() && e->actions[j].get() == a) stopSlot(e->actions[j]);
    }
  }
  updating_ = false;
  retired_.clear();
  if (needsSweep_) sweep();
}

void ActionManager::sweep() {
  needsSweep_ = false;
  for (auto& e : elements_)
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
  auto gone = [](const std::unique_ptr<ActionElement>& e) {
    if (e->target && e->actions.empty()) e->target->actionElement_ = nullptr;
    return !e->target || e->actions.empty();
  };
  elements_.erase(std::remove_if(elements_.begin(), elements_.end(), gone), elements_.end());
}

}  // namespace engine
