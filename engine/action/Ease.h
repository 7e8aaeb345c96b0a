// Ease wrappers: the inner action receives f(t) instead of t.
//
// `easeValue` is the curve itself, for code that eases without an action (transitions,
// progress bars). The reverse of an eased action is the reversed inner action under the
// mirrored curve (in <-> out; in-out stays).
#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

enum class EaseKind {
  In,
  Out,
  InOut,  // rate
  SineIn,
  SineOut,
  SineInOut,
  ExponentialIn,
  ExponentialOut,
  ExponentialInOut,
  BackIn,
  BackOut,
  BackInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut  // period
};

// The eased value of t (0..1); `param` is the rate (In/Out/InOut) or the elastic period.
float easeValue(EaseKind kind, float t, float param);
// The mirrored curve (in <-> out; in-out unchanged).
EaseKind reversedEase(EaseKind kind);

class Ease : public Action {
 public:
  Ease(ActionPtr inner, EaseKind kind, float param);
  static std::shared_ptr<Ease> create(ActionPtr inner, EaseKind kind, float param = 0);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  EaseKind kind() const { return kind_; }
  float param() const { return param_; }
  const ActionPtr& inner() const { return inner_; }

 private:
  ActionPtr inner_;
  EaseKind kind_;
  float param_;
};

// Named makers of the wrappers.
struct EaseIn {
  static std::shared_ptr<Ease> create(ActionPtr a, float rate);
};
struct EaseOut {
  static std::shared_ptr<Ease> create(ActionPtr a, float rate);
};
struct EaseInOut {
  static std::shared_ptr<Ease> create(ActionPtr a, float rate);
};
struct EaseSineIn {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseSineOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseSineInOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseExponentialIn {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseExponentialOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseExponentialInOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBackIn {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBackOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBackInOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBounceIn {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBounceOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
struct EaseBounceInOut {
  static std::shared_ptr<Ease> create(ActionPtr a);
};
// Elastic period: default 0.3; a period of 0 means 0.45.
struct EaseElasticIn {
  static std::shared_ptr<Ease> create(ActionPtr a, float period = 0.3f);
};
struct EaseElasticOut {
  static std::shared_ptr<Ease> create(ActionPtr a, float period = 0.3f);
};
struct EaseElasticInOut {
  static std::shared_ptr<Ease> create(ActionPtr a, float period = 0.3f);
};

}  // namespace engine
