/*
 * Gathers frame time and calls a function whenever the total covers the current wait. Starting the
 * action resets the count and sets the first wait; without a target, a step does nothing. Time
 * left over carries into the next step until the repeat limit finishes the action.
 */
#include "engine/sched/Timer.h"

#include <cmath>

#include "engine/base/ErrorHook.h"

namespace engine {

namespace {
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
// More calls than this in one frame (a huge dt with a tiny interval) are dropped.
constexpr int kMaxCallsPerStep = 1000;
}  // namespace

TimerAction::TimerAction(std::function<void(float)> fn, float interval, int repeat, float delay)
    : fn_(std::move(fn)),
      interval_(nonNegative(interval)),
      delay_(nonNegative(delay)),
      repeat_(repeat) {}

std::shared_ptr<TimerAction> TimerAction::create(std::function<void(float)> fn, float interval,
                                                 int repeat, float delay) {
  return std::make_shared<TimerAction>(std::move(fn), interval, repeat, delay);
}

void TimerAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  acc_ = 0;
  wait_ = delay_ > 0 ? delay_ : interval_;
  calls_ = 0;
  finished_ = false;
}

void TimerAction::step(float dt) {
  if (finished_ || !target_) return;
  firstTick_ = false;
  acc_ += nonNegative(dt);
  for (int n = 0; n < kMaxCallsPerStep && acc_ >= wait_; ++n) {
    // A wait of 0 hands over all gathered time, others exactly the wait: interval 0.5 and dt 1.2
    // give two calls of 0.5, leaving 0.2.
    const float passed = wait_ > kTinyDuration ? wait_ : acc_;
    acc_ -= passed;
    wait_ = interval_;
    ++calls_;
    // The first call is not a repeat, so a repeat_ of 2 finishes on the third call.
    if (repeat_ >= 0 && calls_ > repeat_) finished_ = true;
    if (fn_) runGuarded([&] { fn_(passed); });
    if (finished_ || !target_ || wait_ <= kTinyDuration) break;
  }
  // When the call cap ends the loop, whole intervals still owed are dropped and the fraction is
  // kept.
  if (acc_ >= wait_ && wait_ > kTinyDuration) acc_ = std::fmod(acc_, wait_);
}

ActionPtr TimerAction::clone() const { return create(fn_, interval_, repeat_, delay_); }

}  // namespace engine
