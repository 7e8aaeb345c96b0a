/*
 * Wraps an action so that it runs along a curve: each progress value t goes through easeValue and
 * the result drives the inner action's update. Start, stop, clone and reverse are passed on to the
 * inner action, and a wrapper without one does nothing and has zero duration. The small named
 * makers at the end only pick a kind and parameter for Ease::create. The curve functions keep no
 * state, so they can also be called without an action.
 */
#include "engine/action/Ease.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;

// Four parabolas of equal width factor, shifted so that neighbours meet at 1: at t = 1/2.75 the
// first gives 7.5625 / 7.5625 = 1, and the second starts at 0.25 + 0.75 = 1. Changing one constant
// alone breaks a join.
float bounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Clamps t at 0 because std::pow of a negative base with a fractional exponent is NaN; an outer
// back or elastic ease can pass a negative t.
float powRate(float t, float rate) { return std::pow(std::max(t, 0.0f), rate); }

}  // namespace

float easeValue(EaseKind kind, float t, float param) {
  if (!std::isfinite(t)) return 0;
  switch (kind) {
    case EaseKind::In:
      return powRate(t, param);
    case EaseKind::Out:
      // A rate of 0 would divide by zero, so the curve is then 1 throughout. Otherwise this is the
      // inverse power: rate 2 turns 0.25 into 0.5.
      return param == 0 ? 1.0f : powRate(t, 1 / param);
    case EaseKind::InOut: {
      const float u = 2 * t;
      // The second half is the first turned about (0.5, 0.5): with rate 2, t = 0.25 gives 0.125
      // and t = 0.75 gives 0.875.
      return u < 1 ? 0.5f * powRate(u, param) : 1 - 0.5f * powRate(2 - u, param);
    }
    case EaseKind::SineIn:
      return 1 - std::cos(t * kPi / 2);
    case EaseKind::SineOut:
      return std::sin(t * kPi / 2);
    case EaseKind::SineInOut:
      return (1 - std::cos(kPi * t)) / 2;
    case EaseKind::ExponentialIn:
      // The power alone gives 2^-10, about 0.001, at t = 0, so the start is returned exactly;
      // ExponentialOut needs the same at t = 1.
      return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case EaseKind::ExponentialOut:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case EaseKind::ExponentialInOut: {
      if (t == 0 || t == 1) return t;
      const float u = 2 * t;
      return u < 1 ? 0.5f * std::pow(2.0f, 10 * (u - 1))
                   : 0.5f * (2 - std::pow(2.0f, -10 * (u - 1)));
    }
    case EaseKind::BackIn:
      return t * t * ((kBack + 1) * t - kBack);
    case EaseKind::BackOut: {
      const float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case EaseKind::BackInOut: {
      const float s = kBack * 1.525f;
      const float u = 2 * t;
      if (u < 1) return u * u * ((s + 1) * u - s) / 2;
      const float w = u - 2;
      return (w * w * ((s + 1) * w + s) + 2) / 2;
    }
    case EaseKind::BounceIn:
      // Plays the bounce backwards and upside down, so the small hops come first.
      return 1 - bounce(1 - t);
    case EaseKind::BounceOut:
      return bounce(t);
    case EaseKind::BounceInOut:
      return t < 0.5f ? (1 - bounce(1 - 2 * t)) / 2 : bounce(2 * t - 1) / 2 + 0.5f;
    case EaseKind::ElasticIn:
    case EaseKind::ElasticOut:
    case EaseKind::ElasticInOut: {
      // The decaying sine is not exactly 0 or 1 at its far end, so both ends are returned as they
      // are and the action finishes on its target.
      if (t == 0 || t == 1) return t;
      const float p = param == 0 ? 0.45f : param;
      // A quarter-period shift makes s * w equal to pi / 2, so the sine is -1 at u = 0. ElasticIn
      // therefore reaches 1 at t = 1, and both halves of ElasticInOut meet at 0.5.
      const float s = p / 4;
      const float w = 2 * kPi / p;
      if (kind == EaseKind::ElasticIn) {
        const float u = t - 1;
        return -std::pow(2.0f, 10 * u) * std::sin((u - s) * w);
      }
      if (kind == EaseKind::ElasticOut) return std::pow(2.0f, -10 * t) * std::sin((t - s) * w) + 1;
      const float u = 2 * t - 1;
      if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * w);
      return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * w) + 1;
    }
  }
  return t;
}

EaseKind reversedEase(EaseKind kind) {
  switch (kind) {
    case EaseKind::In:
      return EaseKind::Out;
    case EaseKind::Out:
      return EaseKind::In;
    case EaseKind::SineIn:
      return EaseKind::SineOut;
    case EaseKind::SineOut:
      return EaseKind::SineIn;
    case EaseKind::ExponentialIn:
      return EaseKind::ExponentialOut;
    case EaseKind::ExponentialOut:
      return EaseKind::ExponentialIn;
    case EaseKind::BackIn:
      return EaseKind::BackOut;
    case EaseKind::BackOut:
      return EaseKind::BackIn;
    case EaseKind::BounceIn:
      return EaseKind::BounceOut;
    case EaseKind::BounceOut:
      return EaseKind::BounceIn;
    case EaseKind::ElasticIn:
      return EaseKind::ElasticOut;
    case EaseKind::ElasticOut:
      return EaseKind::ElasticIn;
    // The in-out kinds are symmetric about the middle and map to themselves. A new one-sided kind
    // needs its own case, or it lands here unchanged.
    default:
      return kind;
  }
}

// The duration is read from the inner action once, here. A non-finite parameter becomes 1, which
// makes the rate curves linear.
Ease::Ease(ActionPtr inner, EaseKind kind, float param)
    : inner_(std::move(inner)), kind_(kind), param_(param) {
  if (!inner_) logError("Ease: null action");
  if (!std::isfinite(param_)) param_ = 1;
  setDuration(inner_ ? inner_->duration() : 0);
}

std::shared_ptr<Ease> Ease::create(ActionPtr inner, EaseKind kind, float param) {
  return std::make_shared<Ease>(std::move(inner), kind, param);
}

void Ease::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void Ease::stop() {
  if (inner_) inner_->stop();
  Action::stop();
}

// Back and elastic curves give values below 0 or above 1, so the inner update must accept them.
void Ease::update(float t) {
  if (inner_ && target_) inner_->update(easeValue(kind_, t, param_));
}

// The inner action is cloned too, so the copy does not share its running state.
ActionPtr Ease::clone() const { return create(inner_ ? inner_->clone() : nullptr, kind_, param_); }

// Null when the inner action has no reverse, as with MoveTo. The parameter is kept: EaseIn at rate
// 2 reverses to EaseOut at rate 2.
ActionPtr Ease::reverse() const {
  ActionPtr r = inner_ ? inner_->reverse() : nullptr;
  return r ? create(std::move(r), reversedEase(kind_), param_) : nullptr;
}

std::shared_ptr<Ease> EaseIn::create(ActionPtr a, float rate) {
  return Ease::create(std::move(a), EaseKind::In, rate);
}
std::shared_ptr<Ease> EaseOut::create(ActionPtr a, float rate) {
  return Ease::create(std::move(a), EaseKind::Out, rate);
}
std::shared_ptr<Ease> EaseInOut::create(ActionPtr a, float rate) {
  return Ease::create(std::move(a), EaseKind::InOut, rate);
}
// The makers without a second argument leave the parameter at 0, which their curves do not read.
std::shared_ptr<Ease> EaseSineIn::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::SineIn);
}
std::shared_ptr<Ease> EaseSineOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::SineOut);
}
std::shared_ptr<Ease> EaseSineInOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::SineInOut);
}
std::shared_ptr<Ease> EaseExponentialIn::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::ExponentialIn);
}
std::shared_ptr<Ease> EaseExponentialOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::ExponentialOut);
}
std::shared_ptr<Ease> EaseExponentialInOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::ExponentialInOut);
}
std::shared_ptr<Ease> EaseBackIn::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BackIn);
}
std::shared_ptr<Ease> EaseBackOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BackOut);
}
std::shared_ptr<Ease> EaseBackInOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BackInOut);
}
std::shared_ptr<Ease> EaseBounceIn::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BounceIn);
}
std::shared_ptr<Ease> EaseBounceOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BounceOut);
}
std::shared_ptr<Ease> EaseBounceInOut::create(ActionPtr a) {
  return Ease::create(std::move(a), EaseKind::BounceInOut);
}
std::shared_ptr<Ease> EaseElasticIn::create(ActionPtr a, float period) {
  return Ease::create(std::move(a), EaseKind::ElasticIn, period);
}
std::shared_ptr<Ease> EaseElasticOut::create(ActionPtr a, float period) {
  return Ease::create(std::move(a), EaseKind::ElasticOut, period);
}
std::shared_ptr<Ease> EaseElasticInOut::create(ActionPtr a, float period) {
  return Ease::create(std::move(a), EaseKind::ElasticInOut, period);
}

}  // namespace engine
