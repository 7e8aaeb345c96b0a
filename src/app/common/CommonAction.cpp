/*
 * Builds engine actions and starts them on nodes: moves, fades and scales described by ActionArgs,
 * one-shot or looping animations, and ready-made pops, pulses, swings, screen crossings and sprite
 * fields. A helper usually collects steps in a list, folds them with sequence, may wrap the result
 * in forever, and passes it to runAction, so the effect plays on after the call has returned.
 * Helpers that take ActionArgs go through create and execute and assert on a null node, while the
 * pops, pulses, swings and crossings do nothing for one. Where a helper returns its action, the
 * caller can end that effect alone with removeAction.
 */
#include "src/app/common/CommonAction.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/config.h"

namespace zq {

using engine::ActionPtr;
using engine::NodePtr;
using engine::Vec2;

namespace {

// The node's x (or y) scale through its own operations: logical for the armature type.
float ownScaleX(const engine::Node& node) {
  // Must stay paired with setOwnScale: effects read a resting scale here and write it back there,
  // so both have to use the same scale operations for the armature type.
  if (auto* armature = dynamic_cast<const CreateArmatureEx*>(&node)) return armature->getScaleX();
  return node.scaleX();
}
float ownScaleY(const engine::Node& node) {
  if (auto* armature = dynamic_cast<const CreateArmatureEx*>(&node)) return armature->getScaleY();
  return node.scaleY();
}
// Sets both scales through the node's own operations.
void setOwnScale(engine::Node& node, float scale) {
  if (auto* armature = dynamic_cast<CreateArmatureEx*>(&node)) {
    armature->setScale(double(scale));
    return;
  }
  node.setScale(scale);
}

// A call of the callback; a failed game assertion inside it ends that call only.
ActionPtr call(ActionCallback callback) {
  return engine::CallFunc::create(
      [callback = std::move(callback)] { engine::runGuarded(callback); });
}
// A call of `fn` with the node the action runs on.
ActionPtr callWithNode(std::function<void(const NodePtr&)> fn) {
  return engine::CallFunc::createWithNode([fn = std::move(fn)](engine::Node* node) {
    // The node arrives as an argument, so a callback need not capture it and form an ownership
    // cycle of node, action and callback. The pointer from self() holds the node for the whole
    // call, even if fn removes it from its parent.
    if (node) engine::runGuarded([&] { fn(node->self()); });
  });
}
void appendCallback(std::vector<ActionPtr>& list, const ActionCallback& callback) {
  // An empty callback adds no step, so the sequence ends with its last real action.
  if (callback) list.push_back(call(callback));
}

// Expects at least one step, because sequence gives null for an empty list. A step that never
// finishes would keep the later ones from being reached.
ActionPtr forever(const std::vector<ActionPtr>& steps) {
  return engine::RepeatForever::create(sequence(steps));
}
ActionPtr scaleStep(float seconds, float scale) { return engine::ScaleTo::create(seconds, scale); }
ActionPtr moveStep(float seconds, Vec2 to) { return engine::MoveTo::create(seconds, to); }
ActionPtr wait(float seconds) { return engine::DelayTime::create(seconds); }

float screenWidth() { return CONFIG_SCREEN_WIDTH; }
float screenHeight() { return CONFIG_SCREEN_HEIGHT; }
int randomInt(float lo, float hi) {
  // Both limits are floored before the draw, so a fractional limit such as 499.5 becomes 499.
  return engine::globalRandom().range(int(std::floor(lo)), int(std::floor(hi)));
}

std::string upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The helper name goes into the message, for example "zq::moveTo() - target is not a node", so a
// failure shows which call got the null node.
void assertNode(const NodePtr& node, const char* helper) {
  gameAssert(node != nullptr, std::string("zq::") + helper + "() - target is not a node");
}

}  // namespace

// ---- building blocks --------------------------------------------------------------------

const std::map<std::string, EasingInfo> ACTION_EASING = {
    {"BACKIN", {engine::EaseKind::BackIn, false, 0}},
    {"BACKINOUT", {engine::EaseKind::BackInOut, false, 0}},
    {"BACKOUT", {engine::EaseKind::BackOut, false, 0}},
    {"BOUNCE", {engine::EaseKind::BounceOut, false, 0}},
    {"BOUNCEIN", {engine::EaseKind::BounceIn, false, 0}},
    {"BOUNCEINOUT", {engine::EaseKind::BounceInOut, false, 0}},
    {"BOUNCEOUT", {engine::EaseKind::BounceOut, false, 0}},
    {"ELASTIC", {engine::EaseKind::ElasticOut, true, 0.3f}},
    {"ELASTICIN", {engine::EaseKind::ElasticIn, true, 0.3f}},
    {"ELASTICINOUT", {engine::EaseKind::ElasticInOut, true, 0.3f}},
    {"ELASTICOUT", {engine::EaseKind::ElasticOut, true, 0.3f}},
    {"EXPONENTIALIN", {engine::EaseKind::ExponentialIn, false, 0}},
    {"EXPONENTIALINOUT", {engine::EaseKind::ExponentialInOut, false, 0}},
    {"EXPONENTIALOUT", {engine::EaseKind::ExponentialOut, false, 0}},
    {"IN", {engine::EaseKind::In, true, 1}},
    {"INOUT", {engine::EaseKind::InOut, true, 1}},
    {"OUT", {engine::EaseKind::Out, true, 1}},
    {"RATEACTION", {engine::EaseKind::In, true, 1}},
    {"SINEIN", {engine::EaseKind::SineIn, false, 0}},
    {"SINEINOUT", {engine::EaseKind::SineInOut, false, 0}},
    {"SINEOUT", {engine::EaseKind::SineOut, false, 0}},
};

// Folds the list from the left into nested pairs: a, b, c becomes ((a, b), c), which plays in list
// order. One action comes back unwrapped, and an empty list gives null, which callers must not
// run.
ActionPtr sequence(const std::vector<ActionPtr>& actions) {
  if (actions.empty()) return nullptr;
  ActionPtr built = actions.front();
  for (size_t i = 1; i < actions.size(); ++i) built = engine::Sequence::create({built, actions[i]});
  return built;
}

// Wraps the action in the curve found under the name, ignoring case. An unknown name is no error:
// the action comes back without easing, and a null action comes back as null.
ActionPtr newEasing(const ActionPtr& action, const std::string& name, std::optional<float> param) {
  // The table keys are upper case, so the name has to be raised before both the prefix test and
  // the lookup. "CCEaseSineOut" becomes "CCEASESINEOUT" and then, without its first six letters,
  // "SINEOUT".
  std::string key = upper(name);
  // The classic class names of the easings ("CCEaseSineOut") name the same curves.
  if (key.rfind("CCEASE", 0) == 0) key = key.substr(6);
  auto it = ACTION_EASING.find(key);
  if (it == ACTION_EASING.end() || !action) return action;
  const EasingInfo& info = it->second;
  // A parameter passed for a curve that takes none is dropped. "ELASTICOUT" without one uses 0.3,
  // while "SINEOUT" gets 0 whatever the caller passed.
  const float value = info.takesParam ? param.value_or(info.defaultParam) : 0.0f;
  return engine::Ease::create(action, info.kind, value);
}

// Order is delay, eased action, callback. Only the action itself is eased, so the delay runs in
// plain time: a delay of 0.5 with a one-second action calls onComplete after 1.5 seconds.
ActionPtr create(const ActionPtr& action, const ActionArgs& args) {
  ActionPtr eased = action;
  if (args.easing) eased = newEasing(action, args.easing->name, args.easing->param);
  std::vector<ActionPtr> list;
  if (args.delay && *args.delay > 0) list.push_back(wait(*args.delay));
  list.push_back(eased);
  appendCallback(list, args.onComplete);
  // With neither delay nor callback the eased action is returned as it is, without a sequence
  // around it.
  return list.size() > 1 ? sequence(list) : eased;
}

// Returns the action that really runs, including any delay, easing and callback around the one
// passed in. That outer action is the one to give to removeAction.
ActionPtr execute(const NodePtr& node, const ActionPtr& action, const ActionArgs& args) {
  assertNode(node, "execute");
  ActionPtr built = create(action, args);
  node->runAction(built);
  return built;
}

ActionPtr rotateTo(const NodePtr& node, const ActionArgs& args) {
  // Checked here as well as in execute, so that the message names the helper the caller used. The
  // helpers below that read the node also need the check before they touch it.
  assertNode(node, "rotateTo");
  return execute(node, engine::RotateTo::create(args.time.value_or(0), args.rotate.value_or(0)),
                 args);
}

ActionPtr moveTo(const NodePtr& node, const ActionArgs& args) {
  assertNode(node, "moveTo");
  // A missing coordinate keeps the node's value at the time of the call, so giving only x makes a
  // horizontal move.
  const Vec2 to{args.x.value_or(node->position().x), args.y.value_or(node->position().y)};
  return execute(node, moveStep(args.time.value_or(0), to), args);
}

ActionPtr moveBy(const NodePtr& node, const ActionArgs& args) {
  assertNode(node, "moveBy");
  // Here a missing coordinate means no shift on that axis, unlike in moveTo, where it means the
  // current position.
  const Vec2 by{args.x.value_or(0), args.y.value_or(0)};
  return execute(node, engine::MoveBy::create(args.time.value_or(0), by), args);
}

ActionPtr fadeTo(const NodePtr& node, const ActionArgs& args) {
  assertNode(node, "fadeTo");
  // Rounded and clamped while still a double, since a value outside 0 to 255 does not fit the
  // uint8_t below: 127.6 gives 128 and 300 gives 255.
  const double opacity = std::clamp(std::round(double(args.opacity.value_or(0))), 0.0, 255.0);
  return execute(node, engine::FadeTo::create(args.time.value_or(0), uint8_t(opacity)), args);
}

ActionPtr scaleTo(const NodePtr& node, const ActionArgs& args) {
  assertNode(node, "scaleTo");
  const float time = args.time.value_or(0);
  // A uniform scale wins over scaleX and scaleY when both kinds are given.
  if (args.scale) return execute(node, engine::ScaleTo::create(time, *args.scale), args);
  // With no scale at all nothing is started, onComplete is not called and the result is null.
  if (!args.scaleX && !args.scaleY) return nullptr;
  const float sx = args.scaleX.value_or(ownScaleX(*node));
  const float sy = args.scaleY.value_or(ownScaleY(*node));
  return execute(node, engine::ScaleTo::create(time, sx, sy), args);
}

// Plays the animation once, with an optional hidden wait before it. A null node or animation gives
// null, and onComplete is then not called.
ActionPtr playAnimationOnce(const NodePtr& node, const ActionPtr& animation, bool remove,
                            ActionCallback onComplete, float delay) {
  if (!node || !animation) return nullptr;
  std::vector<ActionPtr> list;
  if (delay > 0) {
    // Hidden at once rather than by a step, so the node does not show during the wait; the Show
    // step after the wait brings it back just before the animation.
    node->setVisible(false);
    list.push_back(wait(delay));
    list.push_back(engine::Show::create());
  }
  list.push_back(animation);
  if (remove) {
    // One step removes the node and then calls back: the removal stops the node's actions,
    // so a later step of the sequence would never run.
    list.push_back(callWithNode([onComplete](const NodePtr& n) {
      n->removeFromParent();
      if (onComplete) onComplete();
    }));
  } else {
    // The node stays in place here, so the callback can be an ordinary last step.
    appendCallback(list, onComplete);
  }
  ActionPtr action = sequence(list);
  node->runAction(action);
  return action;
}

ActionPtr playAnimationForever(const NodePtr& node, const ActionPtr& animation, float delay) {
  if (!node || !animation) return nullptr;
  ActionPtr action;
  if (delay > 0) {
    node->setVisible(false);
    // The wait is inside the loop, so the pause comes before every round and not just the first.
    // The node is hidden only once; between later rounds it stays visible.
    action = forever({wait(delay), engine::Show::create(), animation});
  } else {
    action = engine::RepeatForever::create(animation);
  }
  node->runAction(action);
  return action;
}

void removeAction(const ActionPtr& action) {
  // A finished or stopped action has no target any more.
  ActionPtr keep = action;
  // The local copy keeps the action alive through stopAction, even when the argument refers to a
  // pointer that is cleared while the action is being stopped.
  if (keep && keep->target()) keep->target()->stopAction(keep.get());
}

void stopTarget(const NodePtr& node) {
  if (node) node->stopAllActions();
}
void pauseTarget(const NodePtr& node) {
  engine::Director::instance().actionManager().pauseTarget(node.get());
}
void resumeTarget(const NodePtr& node) {
  engine::Director::instance().actionManager().resumeTarget(node.get());
}

// ---- pops and tap feedback ----------------------------------------------------------------

void startShowBigAction(const NodePtr& node, float s, ActionCallback callback) {
  if (!node) return;
  node->setVisible(true);
  std::vector<ActionPtr> list = {scaleStep(0.15f, s + 0.2f), scaleStep(0.1f, s - 0.1f),
                                 scaleStep(0.1f, s + 0.1f), scaleStep(0.1f, s)};
  appendCallback(list, callback);
  node->runAction(sequence(list));
}

void popout(const NodePtr& node, float add, std::optional<float> base, ActionCallback callback) {
  if (!node) return;
  // The resting scale must be read before the node is shrunk to 0.1 below, otherwise the pop would
  // settle at 0.1.
  const float b = base.value_or(ownScaleX(*node));
  node->setVisible(true);
  node->setOpacity(255);
  setOwnScale(*node, 0.1f);
  // Grows to the base first, then goes past it by add and under it by add: base 1 and add 0.2 give
  // 1, 1.2, 0.8, 1 in 0.65 seconds.
  std::vector<ActionPtr> list = {scaleStep(0.2f, b), scaleStep(0.15f, b + add),
                                 scaleStep(0.15f, b - add), scaleStep(0.15f, b)};
  appendCallback(list, callback);
  node->runAction(sequence(list));
}

void touchShake2(const NodePtr& node, float base, ActionCallback callback) {
  if (!node) return;
  // Each swing is smaller than the one before: base 1 gives 1.25, 0.9, 1.05, 1. The last step
  // lands exactly on the base, so repeated taps with the same base do not add up.
  std::vector<ActionPtr> list = {scaleStep(0.15f, base + 0.25f), scaleStep(0.15f, base - 0.1f),
                                 scaleStep(0.15f, base + 0.05f), scaleStep(0.15f, base)};
  appendCallback(list, callback);
  node->runAction(sequence(list));
}

void touchShake1(const NodePtr& node, ActionCallback callback) {
  if (!node) return;
  // Takes the scale at the time of the call as the base. A caller that knows the resting scale can
  // pass it to touchShake2 itself.
  touchShake2(node, ownScaleX(*node), std::move(callback));
}

void fadeIn(const NodePtr& node, ActionCallback callback, std::optional<float> base) {
  if (!node) return;
  // Read before the scale is lowered by 0.2, so the default base is the scale the node had on
  // entry.
  const float b = base.value_or(ownScaleX(*node));
  setOwnScale(*node, b - 0.2f);
  node->setVisible(true);
  std::vector<ActionPtr> list = {scaleStep(0.2f, b + 0.05f), scaleStep(0.2f, b)};
  appendCallback(list, callback);
  node->runAction(sequence(list));
  node->setOpacity(0);
  // Runs beside the scaling. The fade takes 0.3 seconds and the scaling 0.4, so the callback,
  // which ends the scaling sequence, comes after the fade is done.
  node->runAction(engine::FadeIn::create(0.3f));
}

void fadeOut(const NodePtr& node, ActionCallback callback) {
  if (!node) return;
  const float s0 = ownScaleX(*node);
  // Swells for 0.1 seconds, then shrinks for 0.1; the second sequence waits out the swell, so the
  // fade coincides with the shrinking.
  node->runAction(sequence({scaleStep(0.1f, s0 + 0.1f), scaleStep(0.1f, s0 - 0.3f)}));
  // The scale is put back only after Hide, so the jump from s0 - 0.3 to s0 is not seen and the
  // next show starts from the old size. The callback comes last and finds the node hidden at its
  // old scale.
  std::vector<ActionPtr> list = {wait(0.1f), engine::FadeOut::create(0.1f), engine::Hide::create(),
                                 callWithNode([s0](const NodePtr& n) { setOwnScale(*n, s0); })};
  appendCallback(list, callback);
  node->runAction(sequence(list));
}

ActionPtr fadeIn2(const NodePtr& node, float time) {
  if (!node) return nullptr;
  // Made transparent before it is made visible, so a hidden node does not flash up at its old
  // opacity.
  node->setOpacity(0);
  node->setVisible(true);
  ActionPtr action = engine::FadeIn::create(time);
  node->runAction(action);
  return action;
}

ActionPtr fadeOut2(const NodePtr& node, float time, ActionCallback callback) {
  if (!node) return nullptr;
  // Hide follows the fade, so the node ends invisible as well as transparent. Showing it again
  // needs both undone, as fadeIn2 does.
  std::vector<ActionPtr> list = {engine::FadeOut::create(time), engine::Hide::create()};
  appendCallback(list, callback);
  ActionPtr action = sequence(list);
  node->runAction(action);
  return action;
}

void fadeShake(const NodePtr& node, float time, ActionCallback callback) {
  if (!node) return;
  const Vec2 p0 = node->position();
  node->setOpacity(0);
  // The targets are absolute, taken from the position on entry, so the jitter stays within 5 units
  // of it and does not creep. It has no end of its own; the sequence below stops it after the
  // fade.
  node->runAction(forever({moveStep(0.1f, {p0.x - 5, p0.y}), moveStep(0.1f, {p0.x + 5, p0.y})}));
  node->runAction(sequence({engine::Show::create(), engine::FadeIn::create(time),
                            callWithNode([callback](const NodePtr& n) {
                              // Ends the jitter where it stands, and any other action of the node.
                              n->stopAllActions();
                              if (callback) callback();
                            })}));
}

// ---- pulses -------------------------------------------------------------------------------

void scaleToBigSmall(const NodePtr& node, float s, float delay) {
  if (!node) return;
  // Each round ends at scale 1, not at the scale the node had before. A node resting at another
  // size needs scaleToBigSmall1, which takes both ends.
  node->runAction(forever({wait(delay), scaleStep(0.2f, s), scaleStep(0.2f, 1)}));
}

void scaleToBigSmall1(const NodePtr& node, float before, float after, float delay) {
  if (!node) return;
  node->runAction(forever({wait(delay), scaleStep(0.2f, after), scaleStep(0.2f, before)}));
}

void scaleToBigSmall2(const NodePtr& node) {
  if (!node) return;
  // The axes take turns: width grows to 1.05 in 1 second, then height grows to 1.1 in 1.8 seconds
  // while width returns to 1. From the second round on, the height shrinks back as the width
  // grows.
  node->runAction(
      forever({engine::ScaleTo::create(1, 1.05f, 1), engine::ScaleTo::create(1.8f, 1, 1.1f)}));
}

ActionPtr scaleToBigSmall3(const NodePtr& node, float add, std::optional<float> base, float time) {
  if (!node) return nullptr;
  const float b = base.value_or(ownScaleX(*node));
  // The default base is read once, before the loop starts, so every round returns to the same
  // scale. The result lets the caller stop this pulse without touching the node's other actions.
  ActionPtr action = forever({scaleStep(time, b + add), scaleStep(time, b)});
  node->runAction(action);
  return action;
}

void btnShowAction(const NodePtr& node, std::optional<float> sx, float) {
  if (!node) return;
  const float s = sx.value_or(ownScaleX(*node));
  node->setVisible(true);
  // The endless breathing is started as a separate action from the last step, once the 0.7-second
  // entrance is over. Stopping the entrance early therefore means that the breathing does not
  // begin.
  node->runAction(sequence({scaleStep(0.3f, s + 0.05f), scaleStep(0.2f, s - 0.05f),
                            scaleStep(0.2f, s), callWithNode([s](const NodePtr& n) {
                              n->runAction(forever({scaleStep(1, s + 0.05f), scaleStep(1, s)}));
                            })}));
}

ActionPtr btnShowAction1(const NodePtr& node, std::optional<float> sx, float, float step) {
  if (!node) return nullptr;
  const float s = sx.value_or(ownScaleX(*node));
  ActionPtr action = forever({scaleStep(0.8f, s + step), scaleStep(0.8f, s)});
  node->runAction(action);
  return action;
}

void btnShowAction2(const NodePtr& node, int count, std::optional<float> sx, float step) {
  if (!node) return;
  const float s = sx.value_or(ownScaleX(*node));
  // Ends by itself after count rounds of 1.6 seconds, back at s: a count of 3 takes 4.8 seconds.
  node->runAction(
      engine::Repeat::create(sequence({scaleStep(0.8f, s + step), scaleStep(0.8f, s)}), count));
}

ActionPtr startBlink(const NodePtr& node, float time, float delay, int low, int high) {
  if (!node) return nullptr;
  const uint8_t lo = uint8_t(std::clamp(low, 0, 255));
  const uint8_t hi = uint8_t(std::clamp(high, 0, 255));
  // Starts at the low opacity, which is also where each round ends, so the first round looks like
  // the later ones. The wait holds the node at low between blinks.
  node->setOpacity(lo);
  ActionPtr action =
      forever({engine::FadeTo::create(time, hi), engine::FadeTo::create(time, lo), wait(delay)});
  node->runAction(action);
  return action;
}

void starRotateToAndBlink(const NodePtr& node, float i) {
  if (!node) return;
  // Gives 2.5 to 10.5, so the pause below lasts 0.25 to 1.05 seconds. It is drawn once per call: a
  // star keeps its own rhythm, while several stars fall out of step.
  const float r = float(engine::globalRandom().range(25, 105)) / 10.0f;
  // Each round turns the node by 180 degrees, pauses, then dips to a fifth of scale i and back to
  // i.
  node->runAction(forever({engine::RotateBy::create(0.3f, 180), wait(0.1f * r),
                           scaleStep(0.5f, 0.2f * i), scaleStep(0.5f, i)}));
}

void tipShowAction(const NodePtr& node, float time, float angle, std::optional<float> sx, float) {
  if (!node) return;
  const float s = sx.value_or(ownScaleX(*node));
  // Rotation and scaling are two separate endless actions, so they overlap and neither waits for
  // the other's round.
  node->runAction(engine::RepeatForever::create(engine::RotateBy::create(time, angle)));
  node->runAction(forever({scaleStep(0.3f, s + 0.2f), scaleStep(0.3f, s - 0.2f)}));
}

// ---- swings, spins and bobs ---------------------------------------------------------------

ActionPtr swingRotateTo(const NodePtr& node, float time, float angle, float rate) {
  if (!node) return nullptr;
  // The targets are absolute angles, so the swing is centred on 0 whatever the node's rotation
  // was. The first leg starts from the current rotation and only later legs cover the full 2 *
  // angle.
  ActionPtr action =
      forever({engine::EaseInOut::create(engine::RotateTo::create(time, angle), rate),
               engine::EaseInOut::create(engine::RotateTo::create(time, -angle), rate)});
  node->runAction(action);
  return action;
}

void lrRotateTo(const NodePtr& node, float time, float angle) {
  lrRotateTo1(node, time, angle, angle);
}

void lrRotateTo1(const NodePtr& node, float time, float left, float right) {
  if (!node) return;
  // Right is passed as a positive amount and negated here: left 10 and right 20 swing between 10
  // and -20 degrees.
  node->runAction(
      forever({engine::RotateTo::create(time, left), engine::RotateTo::create(time, -right)}));
}

void lrRotateTo2(const NodePtr& node, float time, float angle, int count) {
  if (!node) return;
  // After the last round the node rests at -angle, not at 0 or its earlier rotation.
  node->runAction(engine::Repeat::create(
      sequence({engine::RotateTo::create(time, angle), engine::RotateTo::create(time, -angle)}),
      count));
}

void autoRotate(const NodePtr& node, float time) {
  if (!node) return;
  // A relative full turn per round, so the spin continues from the node's present rotation without
  // a jump between rounds.
  node->runAction(engine::RepeatForever::create(engine::RotateBy::create(time, 360)));
}

void autoRotate1(const NodePtr& node, float time) {
  if (!node) return;
  node->runAction(engine::RepeatForever::create(engine::RotateBy::create(time, -360)));
}

void lrMoveBy(const NodePtr& node, float time, float d) {
  if (!node) return;
  // The two shifts cancel out, so each round ends where it began. No position is stored, unlike in
  // lrMoveTo.
  node->runAction(
      forever({engine::MoveBy::create(time, {d, 0}), engine::MoveBy::create(time, {-d, 0})}));
}

void lrMoveBy1(const NodePtr& node, float time, float d) {
  if (!node) return;
  // Despite the prefix shared with lrMoveBy, the shift is along y.
  node->runAction(
      forever({engine::MoveBy::create(time, {0, d}), engine::MoveBy::create(time, {0, -d})}));
}

ActionPtr lrMoveTo(const NodePtr& node, float time, float d) {
  if (!node) return nullptr;
  const Vec2 p0 = node->position();
  // Only the way out is eased, and it overshoots before settling at p0.x + d; the way back is
  // linear and ends exactly on the stored position.
  ActionPtr action =
      forever({engine::EaseBackOut::create(moveStep(time, {p0.x + d, p0.y})), moveStep(time, p0)});
  node->runAction(action);
  return action;
}

void mountainFloating(const NodePtr& node, const FloatingRecord& record) {
  if (!node) return;
  // The record is copied because the timer fires after this call has returned, when the caller's
  // record may be gone.
  const FloatingRecord r = record;
  // Held weakly, since the node's own timer stores the callback and a strong pointer there would
  // make the node own itself.
  engine::NodeWeak weak = node;
  node->scheduleOnce(
      [weak, r] {
        NodePtr n = weak.lock();
        if (!n) return;
        n->runAction(forever(
            {engine::EaseInOut::create(engine::MoveBy::create(r.duration, {0, r.dy}), r.rate),
             engine::EaseInOut::create(engine::MoveBy::create(r.duration, {0, -r.dy}), r.rate)}));
      },
      r.delay);
}

void fingerPointOut(const NodePtr& node, const FingerPointRecord& record) {
  if (!node) return;
  ActionPtr out = engine::EaseIn::create(
      engine::MoveBy::create(record.duration, record.deltaPosition), record.rate);
  // The return leg is derived from the outward one, so a change to distance, duration or rate
  // applies to both.
  node->runAction(forever({out, out->reverse()}));
}

void start_stand_actions2(const std::vector<NodePtr>& nodes) {
  // Direction and time are drawn once before the loop, so all nodes in the list move in step.
  // Separate calls for each node would give each its own rhythm.
  const float d = engine::globalRandom().range(0, 1) == 0 ? 5.0f : -5.0f;
  const float t = float(engine::globalRandom().range(10, 25)) / 10.0f;
  for (const NodePtr& node : nodes) {
    if (!node) continue;
    const Vec2 p0 = node->position();
    // Each node swings around its own position. The first leg covers 5 units and later ones 10 in
    // the same time t, so the start is slower; t is 1 to 2.5 seconds.
    node->runAction(forever({moveStep(t, {p0.x, p0.y + d}), moveStep(t, {p0.x, p0.y - d})}));
  }
}

void start_stand_action2(const NodePtr& node) { start_stand_actions2({node}); }

void stand_actionFloat(const NodePtr& node, float, float len) {
  if (!node) return;
  const Vec2 p0 = node->position();
  // Swings between len above and len below the position on entry, 0.4 seconds each way, so the
  // first leg covers half the distance of the later ones.
  node->runAction(
      forever({moveStep(0.4f, {p0.x, p0.y + len}), moveStep(0.4f, {p0.x, p0.y - len})}));
}

// ---- crossings and sprite fields ------------------------------------------------------------

namespace {

// One crossing of a field of width `field`: where the node goes, how far, and where it
// comes back in.
struct Crossing {
  float distance;
  float targetX;
  float reentryX;
};

Crossing planCrossing(const engine::Node& node, int direction, float field) {
  const float x = node.position().x;
  const float w = node.contentSize().width;
  // Direction 2 goes right, any other value left. With field 1000, x 100 and width 50, going right
  // covers 1000 to x = 1100 and re-enters at -100; going left covers 200 to -100 and re-enters at
  // 1100. The margin of twice the width keeps the jump beyond the field's edges.
  if (direction == 2) return {field - x + 2 * w, field + 2 * w, -2 * w};
  return {x + 2 * w, -2 * w, field + 2 * w};
}

// Runs one crossing (move in `moveTime`, wait, re-entry) and then `next` on the node.
void runCrossing(const NodePtr& node, const Crossing& c, float moveTime, float pause,
                 std::function<void(const NodePtr&)> next) {
  // The height is fixed for the whole crossing, so the path is level, and the node comes back in
  // at the same height.
  const float y = node->position().y;
  node->runAction(
      sequence({moveStep(moveTime, {c.targetX, y}), wait(pause),
                engine::Place::create({c.reentryX, y}), callWithNode(std::move(next))}));
}

void flyRepeat(const NodePtr& node, int direction, float speed, float field) {
  // Planned anew each round, as the first crossing starts anywhere and later ones at the edge.
  // Time is distance over speed, so the pace stays equal: 1000 units at speed 50 take 20 seconds,
  // a full 1200 take 24. Speed must be above zero.
  const Crossing c = planCrossing(*node, direction, field);
  runCrossing(node, c, c.distance / speed, 0.5f, [direction, speed, field](const NodePtr& n) {
    flyRepeat(n, direction, speed, field);
  });
}

}  // namespace

void cloudFlyRepeat(const NodePtr& node, int direction, float speed) {
  if (!node) return;
  flyRepeat(node, direction, speed, MAX_PIC_WIDTH);
}

void cloudFlyRepeat2(const NodePtr& node, int direction, float speed, float fieldWidth) {
  if (!node) return;
  flyRepeat(node, direction, speed, fieldWidth);
}

void birdFlyInterval(const NodePtr& node, int direction, float speed, float period) {
  if (!node) return;
  const Crossing c = planCrossing(*node, direction, MAX_PIC_WIDTH);
  const float moveTime = c.distance / speed;
  // The pause fills the crossing up to the period: a period of 10 with 6 seconds of flight waits
  // 4. A flight longer than the period gets no pause, and the next one starts later than the
  // period says.
  runCrossing(node, c, moveTime, std::max(0.0f, period - moveTime),
              [direction, speed, period](const NodePtr& n) {
                birdFlyInterval(n, direction, speed, period);
              });
}

void ballonFlyRepeat(const NodePtr& node, int direction) {
  if (!node) return;
  const Crossing c = planCrossing(*node, direction, MAX_PIC_WIDTH);
  const float r = float(engine::globalRandom().range(10, 20));
  // The pace is 200 / r, so 10 to 20 units per second: 1200 units take 60 to 120 seconds. The
  // random pace holds for this crossing only; after it cloudFlyRepeat takes over with its default
  // speed.
  runCrossing(node, c, c.distance / 10.0f * r / 20.0f, 0.5f,
              [direction](const NodePtr& n) { cloudFlyRepeat(n, direction); });
}

void loopMoveInScreen(const NodePtr& node, float speed) {
  if (!node) return;
  // Movement runs per frame on a child node, so it ends with the moved node and does not take up
  // that node's own update. The callback holds the ticker as a raw pointer, which avoids the
  // ticker owning itself.
  NodePtr ticker = engine::Node::create();
  node->addChild(ticker);
  engine::Node* tickerRaw = ticker.get();
  // The ticker is the node's child, so its parent is alive whenever its update runs.
  ticker->scheduleUpdate([tickerRaw, speed](float dt) {
    engine::Node* moved = tickerRaw->parent();
    if (!moved) return;
    const float w = moved->contentSize().width;
    // The node's right edge on screen. The sums below add this world value to the local x, which
    // fits when the parent and the node are unscaled.
    const Vec2 p = moved->convertToWorldSpace({w, 0});
    const float x = moved->position().x;
    const float screenW = screenWidth();
    if (speed < 0 && p.x < 0) {
      // Moves the right edge to screenW + w, which puts the left edge at the right border of the
      // screen: with width 100 and screen 1000, the right edge goes from -5 to 1100.
      moved->setPositionX(x + screenW + w - p.x);
    } else if (speed > 0 && p.x > screenW + w) {
      // The node is wholly past the right border here; subtracting p.x puts its right edge at 0,
      // just outside the left border.
      moved->setPositionX(x - p.x);
    } else {
      moved->setPositionX(x + speed * dt);
    }
  });
}

void loopMoveInBg(const NodePtr& node, Vec2 start, Vec2 end, float speed) {
  if (!node) return;
  // Speed must be above zero and is in units per second, so the pace stays the same when the two
  // points are moved apart.
  const float time = (end - start).length() / speed;
  node->runAction(forever({engine::Place::create(start), moveStep(time, end)}));
}

void bubbleRise(const NodePtr& node, Vec2 end) {
  if (!node) return;
  const Vec2 p0 = node->position();
  const float t = float(engine::globalRandom().range(40, 100)) / 10.0f;
  // The rise starts from the current position, and Place returns there at the end of each round.
  // The 4 to 10 seconds are drawn once, so a bubble keeps its pace.
  node->runAction(forever({moveStep(t, end), engine::Place::create(p0)}));
}

void allScreenBubble(const std::string& path, const NodePtr& parent, int z) {
  for (int i = 0; i < 20; ++i) {
    PictureNodePtr bubble = getPackSprite(path);
    // Position, scale and actions are set before the bubble joins the parent, so it does not
    // appear at its default place first.
    randomPerBubble(bubble);
    if (parent) parent->addChild(bubble, z);
  }
}

// Starts one life of a bubble: random place and size, a fade-in and a slow rise. When the rise is
// over it calls itself, so the bubble is reused rather than replaced.
void randomPerBubble(const NodePtr& node) {
  if (!node) return;
  const float x = float(engine::globalRandom().range(1, 1136));
  const float y = float(engine::globalRandom().range(1, 640));
  node->setPosition(x, y);
  setOwnScale(*node, float(engine::globalRandom().range(10, 30)) / 50.0f);
  node->setOpacity(0);
  node->runAction(engine::FadeIn::create(1));
  // A steady 7 units per second up to y = 740: from y = 40 it takes 100 seconds. As y is at most
  // 640, the time stays above 14 seconds, well beyond the fade-in.
  const float time = (740.0f - y) / 7.0f;
  node->runAction(moveStep(time, {x, 740}));
  // Waits as long as the move beside it takes, then restarts the bubble at a new place. Changing
  // one of the two times without the other would cut the rise short or leave the bubble standing.
  node->runAction(
      sequence({wait(time), callWithNode([](const NodePtr& n) { randomPerBubble(n); })}));
}

namespace {

// A picture at `start` with the field's scale and opacity, added to the parent.
PictureNodePtr fieldSprite(const NodePtr& parent, const std::string& path, Vec2 start, int opacity,
                           float divisor) {
  PictureNodePtr s = getPackSprite(path, start.x, start.y);
  // The divisor sets the size range: 10 gives scales of 0.4, 0.5 or 0.6, and a larger divisor
  // gives smaller pictures. It must not be zero.
  s->setScale(float(engine::globalRandom().range(4, 6)) / divisor);
  s->setOpacity(uint8_t(std::clamp(opacity, 0, 255)));
  if (parent) parent->addChild(s);
  return s;
}

// Forever: [first], move to `end` in `time`, fade out, back to `start`, fade in.
void driftForever(const NodePtr& node, Vec2 start, Vec2 end, float time, ActionPtr first) {
  std::vector<ActionPtr> steps;
  if (first) steps.push_back(std::move(first));
  // Place sits between the two fades, so the jump back to the start happens while the sprite is
  // transparent.
  steps.insert(steps.end(), {moveStep(time, end), engine::FadeOut::create(0.5f),
                             engine::Place::create(start), engine::FadeIn::create(0.5f)});
  node->runAction(forever(steps));
}

}  // namespace

void floatInScreen(const NodePtr& parent, const std::string& path, float fallTime, int count,
                   std::optional<int> opacity, float divisor) {
  const float W = screenWidth(), H = screenHeight();
  // The speed at which a full screen height takes fallTime, which must be above zero.
  const float v = H / fallTime;
  for (int i = 0; i < count; ++i) {
    const Vec2 start{float(randomInt(0, W)), float(randomInt(H / 2, 1.5f * H))};
    PictureNodePtr s = fieldSprite(parent, path, start, opacity.value_or(120), divisor);
    const Vec2 end{start.x - 100, float(randomInt(0, H / 3))};
    // Time depends on the start height alone: with H = 640 and fallTime 10, a start at 960 takes
    // 15 seconds and one at 320 takes 5. The end lies up to a third of the screen high, so the
    // real pace varies a little between sprites.
    driftForever(s, start, end, start.y / v, nullptr);
  }
}

void floatInScreen2(const NodePtr& parent, const std::vector<std::string>& paths, float fallTime,
                    int count, std::optional<int> opacity, float divisor) {
  // An empty list must stop here, because the random pick below would otherwise index into
  // nothing.
  if (paths.empty()) return;
  const float W = screenWidth(), H = screenHeight();
  const float v = H / fallTime;
  for (int i = 0; i < count; ++i) {
    const std::string& path = paths[size_t(engine::globalRandom().range(1, int(paths.size())) - 1)];
    // Unlike in floatInScreen, sprites start at or above the top edge and end at or below the
    // bottom, so they cross the whole height.
    const Vec2 start{float(randomInt(0, W)), float(randomInt(H, 1.5f * H))};
    PictureNodePtr s = fieldSprite(parent, path, start, opacity.value_or(120), divisor);
    const Vec2 end{start.x - 100, float(randomInt(-100, 0))};
    const bool first = i == 0;
    // The step opens every round, so the sound repeats each time the first sprite starts to fall.
    // The other sprites get a step that does nothing, which keeps it to one sound per field.
    driftForever(s, start, end, start.y / v, call([first] {
                   if (first) playSound("sleep/sysj_11.ogg");
                 }));
  }
}

void bubbleInScreen(const NodePtr& parent, const std::string& path, float speed, int count,
                    std::optional<int> opacity, float divisor) {
  const float W = screenWidth(), H = screenHeight();
  for (int i = 0; i < count; ++i) {
    const Vec2 start{float(randomInt(0, W)), float(randomInt(0, H / 2))};
    PictureNodePtr s = fieldSprite(parent, path, start, opacity.value_or(120), divisor);
    const float ey = float(randomInt(H / 2, H));
    // Drifts up to 100 units to either side while rising from the lower half of the screen into
    // the upper half.
    const Vec2 end{float(randomInt(start.x - 100, start.x + 100)), ey};
    // Uses the real length of the path, so bubbles move at the same speed however far they go: 300
    // units at speed 60 take 5 seconds.
    driftForever(s, start, end, (end - start).length() / speed, nullptr);
  }
}

void blowBubble(const std::vector<std::string>& paths, const NodePtr& parent, int z, int count,
                const NodePtr& timer, float bx, float by, float ex, float ey) {
  if (!timer || paths.empty() || count <= 0) return;
  // The timer may outlive the parent, so the callbacks hold the parent weakly. If it is gone when
  // one fires, that bubble is not attached and is dropped.
  engine::NodeWeak weakParent = parent;
  for (int i = 1; i <= count; ++i) {
    timer->scheduleOnce(
        [paths, weakParent, z, bx, by, ex, ey] {
          const std::string& path =
              paths[size_t(engine::globalRandom().range(1, int(paths.size())) - 1)];
          PictureNodePtr bubble = getPackSprite(path);
          bubble->setPosition(bx, by);
          bubble->setOpacity(180);
          bubbleFly(bubble, bx, by, ex, ey);
          if (NodePtr p = weakParent.lock()) p->addChild(bubble, z);
        },
        float(i) / float(count));
  }
}

void bubbleFly(const NodePtr& node, float bx, float by, float ex, float ey) {
  if (!node) return;
  // The real target is random; ex and ey only set the flight time, and ey also the upper limit of
  // the target height.
  const float tx = float(engine::globalRandom().range(-300, 1500));
  const float ty = float(randomInt(-100, ey));
  setOwnScale(*node, float(engine::globalRandom().range(10, 30)) / 72.0f);
  // Based on the distance from the start to (ex, ey) at 120 units per second, so 600 units give 5
  // seconds. Bubbles with nearer or farther random targets fly slower or faster in that same time.
  const float time = (Vec2{ex, ey} - Vec2{bx, by}).length() / 120.0f;
  // RemoveSelf comes after the fade, so the bubble takes itself off its parent once it is
  // transparent and nobody has to keep track of it.
  node->runAction(sequence(
      {moveStep(time, {tx, ty}), engine::FadeOut::create(0.15f), engine::RemoveSelf::create()}));
}

}  // namespace zq
