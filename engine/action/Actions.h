// The timed and instant actions and their composites.
//
// Every action is made with `X::create(...)` and run with `node->runAction(...)`.
// Durations are seconds. "By" actions are relative to the state at start; "To" actions
// go from the state at start to the given end. Moves, jumps and Bezier paths are
// stackable: each step adds only its own change, so simultaneous moves combine.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {

// ---- instant actions ------------------------------------------------------------------------

// Makes the target visible.
class Show : public Action {
 public:
  static std::shared_ptr<Show> create();
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
};

// Makes the target invisible.
class Hide : public Action {
 public:
  static std::shared_ptr<Hide> create();
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
};

// Flips the target's visibility.
class ToggleVisibility : public Action {
 public:
  static std::shared_ptr<ToggleVisibility> create();
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
};

// Sets the target's position.
class Place : public Action {
 public:
  explicit Place(Vec2 p) : p_(p) {}
  static std::shared_ptr<Place> create(Vec2 p);
  void update(float t) override;
  ActionPtr clone() const override;

 private:
  Vec2 p_;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public Action {
 public:
  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
  static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
  void update(float t) override;
  ActionPtr clone() const override;

 private:
  bool cleanup_;
};

// Calls a function once (with or without the target node).
class CallFunc : public Action {
 public:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  explicit CallFunc(std::function<void(Node*)> fn) : fnNode_(std::move(fn)) {}
  static std::shared_ptr<CallFunc> create(std::function<void()> fn);
  static std::shared_ptr<CallFunc> createWithNode(std::function<void(Node*)> fn);
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override { return clone(); }

 private:
  std::function<void()> fn_;
  std::function<void(Node*)> fnNode_;
};

// ---- interval actions -----------------------------------------------------------------------

// Does nothing for d seconds.
class DelayTime : public Action {
 public:
  explicit DelayTime(float d) : Action(d) {}
  static std::shared_ptr<DelayTime> create(float d);
  ActionPtr clone() const override;
  ActionPtr reverse() const override { return clone(); }
};

// Moves by `delta` over d seconds (stackable).
class MoveBy : public Action {
 public:
  MoveBy(float d, Vec2 delta) : Action(d), delta_(delta) {}
  static std::shared_ptr<MoveBy> create(float d, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  Vec2 delta_, start_, previous_;
};

// Moves from the current position to `end`.
class MoveTo : public MoveBy {
 public:
  MoveTo(float d, Vec2 end) : MoveBy(d, {}), end_(end) {}
  static std::shared_ptr<MoveTo> create(float d, Vec2 end);
  void startWithTarget(Node* target) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override { return nullptr; }

 private:
  Vec2 end_;
};

// Hops `jumps` times while moving by `delta`; each hop peaks at `height` (stackable).
class JumpBy : public Action {
 public:
  JumpBy(float d, Vec2 delta, float height, int jumps)
      : Action(d), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}
  static std::shared_ptr<JumpBy> create(float d, Vec2 delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  Vec2 delta_, start_, previous_;
  float height_;
  int jumps_;
};

// Hops to the absolute point `end`.
class JumpTo : public JumpBy {
 public:
  JumpTo(float d, Vec2 end, float height, int jumps) : JumpBy(d, {}, height, jumps), end_(end) {}
  static std::shared_ptr<JumpTo> create(float d, Vec2 end, float height, int jumps);
  void startWithTarget(Node* target) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override { return nullptr; }

 private:
  Vec2 end_;
};

// A cubic Bezier path; control points and end relative to the start (stackable).
class BezierBy : public Action {
 public:
  BezierBy(float d, Vec2 c1, Vec2 c2, Vec2 end) : Action(d), c1_(c1), c2_(c2), end_(end) {}
  static std::shared_ptr<BezierBy> create(float d, Vec2 c1, Vec2 c2, Vec2 end);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  Vec2 c1_, c2_, end_, start_, previous_;
};

// A cubic Bezier path through absolute control points to an absolute end.
class BezierTo : public BezierBy {
 public:
  BezierTo(float d, Vec2 c1, Vec2 c2, Vec2 end)
      : BezierBy(d, c1, c2, end), abs1_(c1), abs2_(c2), absEnd_(end) {}
  static std::shared_ptr<BezierTo> create(float d, Vec2 c1, Vec2 c2, Vec2 end);
  void startWithTarget(Node* target) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override { return nullptr; }

 private:
  Vec2 abs1_, abs2_, absEnd_;
};

// Scales linearly from the current scale to (sx, sy).
class ScaleTo : public Action {
 public:
  ScaleTo(float d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
  static std::shared_ptr<ScaleTo> create(float d, float s);
  static std::shared_ptr<ScaleTo> create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;

 protected:
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale at start by (fx, fy).
class ScaleBy : public ScaleTo {
 public:
  ScaleBy(float d, float fx, float fy) : ScaleTo(d, fx, fy), fx_(fx), fy_(fy) {}
  static std::shared_ptr<ScaleBy> create(float d, float f);
  static std::shared_ptr<ScaleBy> create(float d, float fx, float fy);
  void startWithTarget(Node* target) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  float fx_, fy_;
};

// Rotates to `angle` degrees along the shortest way round.
class RotateTo : public Action {
 public:
  RotateTo(float d, float angle) : Action(d), end_(angle) {}
  static std::shared_ptr<RotateTo> create(float d, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;

 private:
  float end_, start_ = 0, diff_ = 0;
};

// Rotates by `delta` degrees (clockwise for positive values).
class RotateBy : public Action {
 public:
  RotateBy(float d, float delta) : Action(d), delta_(delta) {}
  static std::shared_ptr<RotateBy> create(float d, float delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  float delta_, start_ = 0;
};

// Skews linearly from the current skew to (sx, sy) degrees.
class SkewTo : public Action {
 public:
  SkewTo(float d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
  static std::shared_ptr<SkewTo> create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;

 protected:
  float endX_, endY_, startX_ = 0, startY_ = 0;
};

// Skews by (dx, dy) degrees.
class SkewBy : public SkewTo {
 public:
  SkewBy(float d, float dx, float dy) : SkewTo(d, dx, dy), dx_(dx), dy_(dy) {}
  static std::shared_ptr<SkewBy> create(float d, float dx, float dy);
  void startWithTarget(Node* target) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  float dx_, dy_;
};

// Fades linearly from the current opacity to `opacity`.
class FadeTo : public Action {
 public:
  FadeTo(float d, uint8_t opacity) : Action(d), end_(opacity) {}
  static std::shared_ptr<FadeTo> create(float d, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;

 protected:
  uint8_t end_, start_ = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
 public:
  explicit FadeIn(float d) : FadeTo(d, 255) {}
  static std::shared_ptr<FadeIn> create(float d);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
};

// Fades to transparent.
class FadeOut : public FadeTo {
 public:
  explicit FadeOut(float d) : FadeTo(d, 0) {}
  static std::shared_ptr<FadeOut> create(float d);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
};

// Tints linearly from the current colour to `color`.
class TintTo : public Action {
 public:
  TintTo(float d, Color3B color) : Action(d), end_(color) {}
  static std::shared_ptr<TintTo> create(float d, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;

 private:
  Color3B end_, start_;
};

// Adds (dr, dg, db) to the colour over d seconds (channels clamp to 0..255).
class TintBy : public Action {
 public:
  TintBy(float d, int dr, int dg, int db) : Action(d), dr_(dr), dg_(dg), db_(db) {}
  static std::shared_ptr<TintBy> create(float d, int dr, int dg, int db);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  int dr_, dg_, db_;
  Color3B start_;
};

// Turns the node in fake 3-D: the eye's zenith goes from angleZ to angleZ + dAngleZ and its
// azimuth from angleX to angleX + dAngleX (degrees); the node stores the angles (see
// Node::setOrbitAngles). The radii are kept for completeness; only the angles show.
class OrbitCamera : public Action {
 public:
  OrbitCamera(float d, float radius, float dRadius, float angleZ, float dAngleZ, float angleX,
              float dAngleX)
      : Action(d),
        radius_(radius),
        dRadius_(dRadius),
        angleZ_(angleZ),
        dAngleZ_(dAngleZ),
        angleX_(angleX),
        dAngleX_(dAngleX) {}
  static std::shared_ptr<OrbitCamera> create(float d, float radius, float dRadius, float angleZ,
                                             float dAngleZ, float angleX, float dAngleX);
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  float radius() const { return radius_; }
  float deltaRadius() const { return dRadius_; }

 private:
  float radius_, dRadius_, angleZ_, dAngleZ_, angleX_, dAngleX_;
};

// Calls fn(value) with value going linearly from `from` to `to`.
class ActionFloat : public Action {
 public:
  ActionFloat(float d, float from, float to, std::function<void(float)> fn)
      : Action(d), from_(from), to_(to), fn_(std::move(fn)) {}
  static std::shared_ptr<ActionFloat> create(float d, float from, float to,
                                             std::function<void(float)> fn);
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  float from_, to_;
  std::function<void(float)> fn_;
};

// Frame animation: shows frame i (0..count-1) from time i x delayPerFrame. The frames are
// whatever the caller's `showFrame(i)` does (e.g. setting a sprite frame), so the action
// needs no renderer.
class Animate : public Action {
 public:
  Animate(int count, float delayPerFrame, std::function<void(int)> showFrame,
          bool reversed = false);
  static std::shared_ptr<Animate> create(int count, float delayPerFrame,
                                         std::function<void(int)> showFrame);
  // One callback per frame.
  static std::shared_ptr<Animate> create(std::vector<std::function<void()>> frames,
                                         float delayPerFrame);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  int frameCount() const { return count_; }

 private:
  int count_;
  float delay_;
  std::function<void(int)> show_;
  bool reversed_;
  int last_ = -1;
};

// ---- composites -----------------------------------------------------------------------------

// Runs its actions one after another; lasts the sum. A step that passes over a whole
// action still runs it to its end before the next starts.
class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> actions);
  static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  std::vector<ActionPtr> actions_;
  size_t done_ = 0;  // actions run to their end
  float begin_ = 0;  // start time of the current action: the durations of those done
  bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest (shorter ones wait at the end).
class Spawn : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> actions);
  static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  std::vector<ActionPtr> actions_;  // each padded to the full duration
  std::vector<ActionPtr> originals_;
};

// Runs an action `times` times in a row, carrying overflow time into the next run.
class Repeat : public Action {
 public:
  Repeat(ActionPtr inner, int times);
  static std::shared_ptr<Repeat> create(ActionPtr inner, int times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  ActionPtr inner_;
  int times_;
  int done_ = 0;
};

// Restarts an action for ever, carrying overflow time; never finishes. Not for use inside
// a Sequence or Spawn (it has no duration).
class RepeatForever : public Action {
 public:
  explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
  static std::shared_ptr<RepeatForever> create(ActionPtr inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  ActionPtr inner_;
};

// Runs an action at `speed` times the normal rate.
class Speed : public Action {
 public:
  Speed(ActionPtr inner, float speed) : inner_(std::move(inner)), speed_(speed) {}
  static std::shared_ptr<Speed> create(ActionPtr inner, float speed);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void setSpeed(float s) { speed_ = s; }
  float speed() const { return speed_; }

 private:
  ActionPtr inner_;
  float speed_;
};

}  // namespace engine
