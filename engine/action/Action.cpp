/*
 * Keeps an action's clock: step() advances elapsed_, progress() turns it into 0..1, and update()
 * applies that to the target.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

Action::Action(float duration) { setDuration(duration); }

void Action::setDuration(float d) { duration_ = (std::isfinite(d) && d > 0) ? d : 0; }

void Action::startWithTarget(Node* target) {
  target_ = target;
  elapsed_ = 0;
  firstTick_ = true;
}

void Action::stop() { target_ = nullptr; }

float Action::progress() const {
  if (duration_ <= kTinyDuration) return 1;
  return std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void Action::step(float dt) {
  if (firstTick_) {
    firstTick_ = false;
    // Instant actions receive their whole duration here, so this one step reports t = 1 and
    // isDone() turns true.
    elapsed_ = duration_ <= kTinyDuration ? duration_ : 0;
  } else if (std::isfinite(dt) && dt > 0) {
    elapsed_ += dt;
  }
  update(progress());
}

bool Action::isDone() const { return !firstTick_ && elapsed_ >= duration_; }

}  // namespace engine
