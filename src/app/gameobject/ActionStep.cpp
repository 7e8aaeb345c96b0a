/*
 * Matches messages against the current step and moves the index, which counts from 1, so that num_
 * - 1 is the position in the vector.
 */
#include "src/app/gameobject/ActionStep.h"

#include <algorithm>

const ActionStep* StepList::current() const {
  return finished() ? nullptr : &steps_[size_t(num_ - 1)];
}

const ActionStep* StepList::take(const std::string& msg) const {
  const ActionStep* step = current();
  if (!step) return nullptr;
  if (step->condition == msg || (acceptAll_ && step->condition == kAll)) return step;
  return nullptr;
}

void StepList::advance() { setNum(num_ + 1); }

// With three steps and the index at 2, a value of 9 gives 4, which is finished, and a value of 1
// leaves 2.
void StepList::setNum(int value) { num_ = std::max(num_, std::min(value, int(steps_.size()) + 1)); }
