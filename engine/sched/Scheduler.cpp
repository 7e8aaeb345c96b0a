#include "engine/sched/Scheduler.h"

#include <algorithm>

#include "engine/base/ErrorHook.h"

namespace engine {

Scheduler::~Scheduler() {
  for (Node* n : slots_)
    if (n) n->updateSlot_ = -1;
}

void Scheduler::add(Node* node) {
  if (!node || node->updateSlot_ >= 0) return;
  node->updateSlot_ = int(slots_.size());
  slots_.push_back(node);
}

void Scheduler::remove(Node* node) {
  if (!node || node->updateSlot_ < 0) return;
  slots_[size_t(node->updateSlot_)] = nullptr;
  node->updateSlot_ = -1;
  holes_ = true;
  if (!updating_) compact();
}

void Scheduler::replaced(Node* node) {
  if (node == calling_) replaced_ = true;
}

int Scheduler::count() const {
  return int(std::count_if(slots_.begin(), slots_.end(), [](Node* n) { return n != nullptr; }));
}

void Scheduler::update(float dt) {
  if (updating_) return;
  updating_ = true;
  // Nodes registered during the pass start with the next frame.
  const size_t count = slots_.size();
  for (size_t i = 0; i < count; ++i) {
    Node* n = slots_[i];
    if (!n || !n->running_ || n->paused_ || !n->update_) continue;
    // Hold the node (its update may drop the last reference) and run the function from
    // here, so that replacing it from inside itself does not free it while it runs.
    NodePtr keep = n->weak_from_this().lock();
    UpdateFn running = std::move(n->update_);
    n->update_ = nullptr;
    calling_ = n;
    replaced_ = false;
    runGuarded([&] { running(dt); });
    calling_ = nullptr;
    if (!replaced_ && n->updateSlot_ >= 0) n->update_ = std::move(running);
  }
  updating_ = false;
  if (holes_) compact();
}

void Scheduler::compact() {
  holes_ = false;
  slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i]->updateSlot_ = int(i);
}

}  // namespace engine
