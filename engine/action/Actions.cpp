/*
 * Implements the concrete actions that change a node over time and the composites that schedule
 * other actions. Actions that need a starting state read it from the node in startWithTarget(),
 * which must get a non-null node, and update(t) then computes the state for t from it. Sequence,
 * Spawn and Repeat map their own t to a child's and drive it through update(), while RepeatForever
 * and Speed pass seconds on through step(). A callback may stop an action in the middle of an
 * update, which clears target_, so composites look at target_ again before they go on.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The end value is an int because TintBy may aim outside 0..255. Only the blended result is
// rounded and clamped: from 200 to 300, t = 0.5 gives 250 and t = 1 gives 255.
uint8_t lerpChannel(uint8_t a, int b, float t) {
  const float v = float(a) + (float(b) - float(a)) * t;
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Lets the composites dereference every stored child without a null check. However many nulls were
// dropped, one message is logged.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> v, const char* who) {
  const auto n = v.size();
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
  if (v.size() != n) logError(std::string(who) + ": null actions were left out");
  return v;
}

}  // namespace

// ---- instant actions ------------------------------------------------------------------------

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
ActionPtr Show::clone() const { return create(); }
ActionPtr Show::reverse() const { return Hide::create(); }

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
ActionPtr Hide::clone() const { return create(); }
ActionPtr Hide::reverse() const { return Show::create(); }

std::shared_ptr<ToggleVisibility> ToggleVisibility::create() {
  return std::make_shared<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}
ActionPtr ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the first state, so the action is its own inverse.
ActionPtr ToggleVisibility::reverse() const { return create(); }

std::shared_ptr<Place> Place::create(Vec2 p) { return std::make_shared<Place>(p); }
void Place::update(float) {
  if (target_) target_->setPosition(p_);
}
ActionPtr Place::clone() const { return create(p_); }

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) {
  return std::make_shared<RemoveSelf>(cleanup);
}
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParent(cleanup_);
}
ActionPtr RemoveSelf::clone() const { return create(cleanup_); }

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}
std::shared_ptr<CallFunc> CallFunc::createWithNode(std::function<void(Node*)> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}
// fn_ wins if both callables are set; with neither set the action does nothing.
void CallFunc::update(float) {
  if (!target_) return;
  if (fn_)
    runGuarded(fn_);
  else if (fnNode_)
    runGuarded([this] { fnNode_(target_); });
}
// The constructor takes a single callable, so the node variant is assigned afterwards; whichever
// form the original used, the copy has it too.
ActionPtr CallFunc::clone() const {
  auto c = std::make_shared<CallFunc>(fn_);
  c->fnNode_ = fnNode_;
  return c;
}

// ---- interval actions -----------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(float d) { return std::make_shared<DelayTime>(d); }
ActionPtr DelayTime::clone() const { return create(duration_); }

std::shared_ptr<MoveBy> MoveBy::create(float d, Vec2 delta) {
  return std::make_shared<MoveBy>(d, delta);
}
// Both fields begin at the current position, so the first update sees no outside movement.
void MoveBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = previous_ = target->position();
}
void MoveBy::update(float t) {
  if (!target_) return;
  // Stackable: keep what others moved since the last step, then add this move's share.
  const Vec2 cur = target_->position();
  // Whatever moved the node since the last step is added to the base. With delta 100 from 0, t =
  // 0.5 gives 50; if something else pushes the node to 60, start_ becomes 10 and t = 0.6 gives 70.
  // Two moves on one node therefore add up.
  start_ += cur - previous_;
  const Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}
ActionPtr MoveBy::clone() const { return create(duration_, delta_); }
ActionPtr MoveBy::reverse() const { return create(duration_, -delta_); }

std::shared_ptr<MoveTo> MoveTo::create(float d, Vec2 end) {
  return std::make_shared<MoveTo>(d, end);
}
// The offset is worked out at each start, so a repeated or delayed move aims from where the node
// is then. It stays fixed during the run: movement from elsewhere shifts the final point away from
// end_ by the same amount.
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  delta_ = end_ - target->position();
}
ActionPtr MoveTo::clone() const { return create(duration_, end_); }

std::shared_ptr<JumpBy> JumpBy::create(float d, Vec2 delta, float height, int jumps) {
  return std::make_shared<JumpBy>(d, delta, height, jumps);
}
void JumpBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = previous_ = target->position();
}
void JumpBy::update(float t) {
  if (!target_) return;
  // f is the position within the current hop, 0..1. The parabola 4f(1 - f) peaks at 1 for f = 0.5
  // and is 0 at both ends. With two jumps, t = 0.25 gives f = 0.5, so y is the full height plus a
  // quarter of delta_.y. At t = 1, f wraps to 0 and only delta_ remains.
  const float f = std::fmod(t * float(jumps_), 1.0f);
  const float y = height_ * 4 * f * (1 - f) + delta_.y * t;
  const Vec2 cur = target_->position();
  start_ += cur - previous_;
  const Vec2 p = start_ + Vec2(delta_.x * t, y);
  target_->setPosition(p);
  previous_ = p;
}
ActionPtr JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Only the offset is negated; the height keeps its sign, so the hops back rise in the same
// direction.
ActionPtr JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

std::shared_ptr<JumpTo> JumpTo::create(float d, Vec2 end, float height, int jumps) {
  return std::make_shared<JumpTo>(d, end, height, jumps);
}
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - target->position();
}
ActionPtr JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

std::shared_ptr<BezierBy> BezierBy::create(float d, Vec2 c1, Vec2 c2, Vec2 end) {
  return std::make_shared<BezierBy>(d, c1, c2, end);
}
void BezierBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = previous_ = target->position();
}
void BezierBy::update(float t) {
  if (!target_) return;
  const float u = 1 - t;
  // Cubic Bezier weights with the first point at the origin, which is why there is no u * u * u
  // term. At t = 1 the first two weights are 0 and the offset is exactly end_.
  const Vec2 off = c1_ * (3 * t * u * u) + c2_ * (3 * t * t * u) + end_ * (t * t * t);
  const Vec2 cur = target_->position();
  start_ += cur - previous_;
  const Vec2 p = start_ + off;
  target_->setPosition(p);
  previous_ = p;
}
ActionPtr BezierBy::clone() const { return create(duration_, c1_, c2_, end_); }
// The control points swap places and are shifted by the end point. With c1 (20, 50), c2 (80, 50)
// and end (100, 0) the result has c1 (-20, 50), c2 (-80, 50) and end (-100, 0).
ActionPtr BezierBy::reverse() const {
  // The same curve walked backwards, relative to its far end.
  return create(duration_, c2_ - end_, c1_ - end_, -end_);
}

std::shared_ptr<BezierTo> BezierTo::create(float d, Vec2 c1, Vec2 c2, Vec2 end) {
  return std::make_shared<BezierTo>(d, c1, c2, end);
}
// Turns the absolute points into offsets from the node's position, as BezierBy::update() expects.
// The base start must run first because it sets start_.
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  c1_ = abs1_ - start_;
  c2_ = abs2_ - start_;
  end_ = absEnd_ - start_;
}
// Passes the absolute points: c1_, c2_ and end_ are overwritten with offsets at every start and
// would be wrong for a node elsewhere.
ActionPtr BezierTo::clone() const { return create(duration_, abs1_, abs2_, absEnd_); }

std::shared_ptr<ScaleTo> ScaleTo::create(float d, float s) {
  return std::make_shared<ScaleTo>(d, s, s);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float d, float sx, float sy) {
  return std::make_shared<ScaleTo>(d, sx, sy);
}
void ScaleTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}
// Writes absolute values from the stored start, so scale changes made by others during the run are
// overwritten, unlike in MoveBy.
void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}
ActionPtr ScaleTo::clone() const { return create(duration_, endX_, endY_); }

std::shared_ptr<ScaleBy> ScaleBy::create(float d, float f) {
  return std::make_shared<ScaleBy>(d, f, f);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float d, float fx, float fy) {
  return std::make_shared<ScaleBy>(d, fx, fy);
}
// The factors become end values only here, since they depend on the node's scale at the start:
// scale 2 with factor 1.5 ends at 3. The base call must come first to fill startX_ and startY_.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * fx_;
  endY_ = startY_ * fy_;
}
ActionPtr ScaleBy::clone() const { return create(duration_, fx_, fy_); }
ActionPtr ScaleBy::reverse() const {
  if (fx_ == 0 || fy_ == 0) return nullptr;  // a scale to nothing cannot be undone
  return create(duration_, 1 / fx_, 1 / fy_);
}

std::shared_ptr<RotateTo> RotateTo::create(float d, float angle) {
  return std::make_shared<RotateTo>(d, angle);
}
// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20, so
// the node turns through 360 and finishes at 370, equal to 10 modulo 360. A difference of exactly
// 180 either way is left as it is. A node at 730 is written back as 10 on the first update.
void RotateTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = std::fmod(target->rotation(), 360.0f);
  diff_ = std::fmod(end_ - start_, 360.0f);
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}
ActionPtr RotateTo::clone() const { return create(duration_, end_); }

std::shared_ptr<RotateBy> RotateBy::create(float d, float delta) {
  return std::make_shared<RotateBy>(d, delta);
}
// The angle is not reduced here, so a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->rotation();
}
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}
ActionPtr RotateBy::clone() const { return create(duration_, delta_); }
ActionPtr RotateBy::reverse() const { return create(duration_, -delta_); }

std::shared_ptr<SkewTo> SkewTo::create(float d, float sx, float sy) {
  return std::make_shared<SkewTo>(d, sx, sy);
}
void SkewTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  startX_ = target->skewX();
  startY_ = target->skewY();
}
void SkewTo::update(float t) {
  if (!target_) return;
  target_->setSkewX(startX_ + (endX_ - startX_) * t);
  target_->setSkewY(startY_ + (endY_ - startY_) * t);
}
ActionPtr SkewTo::clone() const { return create(duration_, endX_, endY_); }

std::shared_ptr<SkewBy> SkewBy::create(float d, float dx, float dy) {
  return std::make_shared<SkewBy>(d, dx, dy);
}
// Same scheme as ScaleBy, but the change is added instead of multiplied, so it can be undone for
// zero values too.
void SkewBy::startWithTarget(Node* target) {
  SkewTo::startWithTarget(target);
  endX_ = startX_ + dx_;
  endY_ = startY_ + dy_;
}
ActionPtr SkewBy::clone() const { return create(duration_, dx_, dy_); }
ActionPtr SkewBy::reverse() const { return create(duration_, -dx_, -dy_); }

std::shared_ptr<FadeTo> FadeTo::create(float d, uint8_t opacity) {
  return std::make_shared<FadeTo>(d, opacity);
}
void FadeTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->opacity();
}
void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpChannel(start_, end_, t));
}
ActionPtr FadeTo::clone() const { return create(duration_, end_); }

std::shared_ptr<FadeIn> FadeIn::create(float d) { return std::make_shared<FadeIn>(d); }
// Returns a FadeIn rather than a plain FadeTo, so that the copy still reverses into a FadeOut.
ActionPtr FadeIn::clone() const { return create(duration_); }
ActionPtr FadeIn::reverse() const { return FadeOut::create(duration_); }

std::shared_ptr<FadeOut> FadeOut::create(float d) { return std::make_shared<FadeOut>(d); }
ActionPtr FadeOut::clone() const { return create(duration_); }
ActionPtr FadeOut::reverse() const { return FadeIn::create(duration_); }

std::shared_ptr<TintTo> TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
  return std::make_shared<TintTo>(d, Color3B{r, g, b});
}
void TintTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->color();
}
void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({lerpChannel(start_.r, end_.r, t), lerpChannel(start_.g, end_.g, t),
                     lerpChannel(start_.b, end_.b, t)});
}
ActionPtr TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }

std::shared_ptr<TintBy> TintBy::create(float d, int dr, int dg, int db) {
  return std::make_shared<TintBy>(d, dr, dg, db);
}
void TintBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->color();
}
// The sums are taken as int and may leave 0..255; lerpChannel() clamps each blend, so a channel
// can reach its limit before t = 1 and then stay there.
void TintBy::update(float t) {
  if (!target_) return;
  target_->setColor({lerpChannel(start_.r, start_.r + dr_, t),
                     lerpChannel(start_.g, start_.g + dg_, t),
                     lerpChannel(start_.b, start_.b + db_, t)});
}
ActionPtr TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
// Gives back the earlier colour only where no channel hit a limit: 200 plus 100 stops at 255, and
// taking 100 off again gives 155.
ActionPtr TintBy::reverse() const { return create(duration_, -dr_, -dg_, -db_); }

std::shared_ptr<OrbitCamera> OrbitCamera::create(float d, float radius, float dRadius, float angleZ,
                                                 float dAngleZ, float angleX, float dAngleX) {
  return std::make_shared<OrbitCamera>(d, radius, dRadius, angleZ, dAngleZ, angleX, dAngleX);
}
// The angles come from the constructor values alone; the node's present orbit is not read, so it
// jumps to the starting angles on the first update.
void OrbitCamera::update(float t) {
  if (target_) target_->setOrbitAngles(angleZ_ + dAngleZ_ * t, angleX_ + dAngleX_ * t);
}
ActionPtr OrbitCamera::clone() const {
  return create(duration_, radius_, dRadius_, angleZ_, dAngleZ_, angleX_, dAngleX_);
}
// Starts at the far end with the changes negated: 10 with a change of 80 becomes 90 with a change
// of -80, ending at 10.
ActionPtr OrbitCamera::reverse() const {
  return create(duration_, radius_ + dRadius_, -dRadius_, angleZ_ + dAngleZ_, -dAngleZ_,
                angleX_ + dAngleX_, -dAngleX_);
}

std::shared_ptr<ActionFloat> ActionFloat::create(float d, float from, float to,
                                                 std::function<void(float)> fn) {
  return std::make_shared<ActionFloat>(d, from, to, std::move(fn));
}
void ActionFloat::update(float t) {
  if (target_ && fn_) runGuarded([&] { fn_(from_ + (to_ - from_) * t); });
}
ActionPtr ActionFloat::clone() const { return create(duration_, from_, to_, fn_); }
ActionPtr ActionFloat::reverse() const { return create(duration_, to_, from_, fn_); }

// A negative count becomes 0, and a negative or non-finite delay counts as 0, which makes the
// action instant. delay_ keeps the value as given, since clone() and reverse() pass it through
// this same constructor again.
Animate::Animate(int count, float delayPerFrame, std::function<void(int)> showFrame, bool reversed)
    : Action(float(std::max(count, 0)) *
             (std::isfinite(delayPerFrame) ? std::max(delayPerFrame, 0.0f) : 0)),
      count_(std::max(count, 0)),
      delay_(delayPerFrame),
      show_(std::move(showFrame)),
      reversed_(reversed) {}
std::shared_ptr<Animate> Animate::create(int count, float delayPerFrame,
                                         std::function<void(int)> showFrame) {
  return std::make_shared<Animate>(count, delayPerFrame, std::move(showFrame));
}
std::shared_ptr<Animate> Animate::create(std::vector<std::function<void()>> frames,
                                         float delayPerFrame) {
  // The count is read before the vector is moved from. The frames sit behind a shared pointer, so
  // copying the callback in clone() or reverse() shares one list instead of copying each frame;
  // empty entries are skipped when shown.
  const int n = int(frames.size());
  auto list = std::make_shared<std::vector<std::function<void()>>>(std::move(frames));
  return create(n, delayPerFrame, [list](int i) {
    if ((*list)[size_t(i)]) (*list)[size_t(i)]();
  });
}
void Animate::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // No frame has index -1, so a restarted animation shows its first frame again.
  last_ = -1;
}
void Animate::update(float t) {
  if (!target_ || count_ == 0 || !show_) return;
  // With 4 frames, t = 0.5 gives index 2, and t = 1 would give 4, which the limit brings back to
  // 3. show_ is called only when the index changes, and a long step can jump over frames. In
  // reverse, index 2 shows frame 1.
  const int i = std::min(int(t * float(count_)), count_ - 1);
  if (i == last_) return;
  last_ = i;
  show_(reversed_ ? count_ - 1 - i : i);
}
ActionPtr Animate::clone() const {
  return std::make_shared<Animate>(count_, delay_, show_, reversed_);
}
ActionPtr Animate::reverse() const {
  return std::make_shared<Animate>(count_, delay_, show_, !reversed_);
}

// ---- composites -----------------------------------------------------------------------------

Sequence::Sequence(std::vector<ActionPtr> actions)
    : actions_(withoutNulls(std::move(actions), "Sequence")) {
  // The total is fixed at construction and update() uses it to turn t back into seconds.
  float sum = 0;
  for (const auto& a : actions_) sum += a->duration();
  setDuration(sum);
}
std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
  return std::make_shared<Sequence>(std::move(actions));
}
// Children are not started here but when their turn comes, so each reads the state its predecessor
// left behind. begin_ is the sum of the durations already finished.
void Sequence::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = 0;
  begin_ = 0;
  currentStarted_ = false;
}
// At most one child is running: finished ones were stopped in update() and later ones have not
// been started.
void Sequence::stop() {
  if (currentStarted_ && done_ < actions_.size()) actions_[done_]->stop();
  currentStarted_ = false;
  Action::stop();
}
void Sequence::update(float t) {
  // Seconds into the sequence. With children of 1 s and 2 s, t = 0.5 gives e = 1.5: the first
  // child is finished, begin_ becomes 1, and the second gets (1.5 - 1) / 2 = 0.25. The separate
  // test for t >= 1 keeps rounding in the summed durations from leaving the last child unfinished.
  const float e = t * duration_;
  const size_t n = actions_.size();
  // Finish every action whose end has been reached (all of them at t = 1).
  while (done_ < n && (t >= 1 || begin_ + actions_[done_]->duration() <= e)) {
    Action& a = *actions_[done_];
    // A child that is instant, or that one long step passes entirely, gets here unstarted; it
    // still has to be started before its final update.
    if (!currentStarted_) a.startWithTarget(target_);
    // Set before the update so that a stop() arriving from a callback reaches this child as well.
    currentStarted_ = true;
    a.update(1);
    // Going on would start the next child on a null node.
    if (!target_) return;  // a callback stopped this sequence
    a.stop();
    begin_ += a.duration();
    ++done_;
    currentStarted_ = false;
  }
  if (done_ >= n) return;
  Action& a = *actions_[done_];
  if (!currentStarted_) {
    a.startWithTarget(target_);
    currentStarted_ = true;
  }
  // A child this short is given t = 1 straight away, which avoids dividing by a duration near
  // zero.
  const float d = a.duration();
  a.update(d > kTinyDuration ? std::clamp((e - begin_) / d, 0.0f, 1.0f) : 1.0f);
}
ActionPtr Sequence::clone() const {
  std::vector<ActionPtr> v;
  for (const auto& a : actions_) v.push_back(a->clone());
  return create(std::move(v));
}
// Undoes the children last to first. One child without a reverse makes the whole result null,
// since a partial undo would end in the wrong state.
ActionPtr Sequence::reverse() const {
  std::vector<ActionPtr> v;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    ActionPtr r = (*it)->reverse();
    if (!r) return nullptr;
    v.push_back(std::move(r));
  }
  return create(std::move(v));
}

Spawn::Spawn(std::vector<ActionPtr> actions)
    : originals_(withoutNulls(std::move(actions), "Spawn")) {
  // Shorter children are padded with a delay to the longest duration, so all of them can take the
  // same t. With 1 s and 3 s, the first becomes a 1 s action plus a 2 s delay and is finished from
  // t = 1/3 on. Both lists point to the same child objects.
  float longest = 0;
  for (const auto& a : originals_) longest = std::max(longest, a->duration());
  for (const auto& a : originals_) {
    if (a->duration() < longest)
      actions_.push_back(Sequence::create({a, DelayTime::create(longest - a->duration())}));
    else
      actions_.push_back(a);
  }
  setDuration(longest);
}
std::shared_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
  return std::make_shared<Spawn>(std::move(actions));
}
void Spawn::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  for (auto& a : actions_) a->startWithTarget(target);
}
void Spawn::stop() {
  for (auto& a : actions_) a->stop();
  Action::stop();
}
void Spawn::update(float t) {
  for (auto& a : actions_) {
    // Checked before each child, because a callback in the previous one may have stopped the whole
    // group.
    if (!target_) return;
    a->update(t);
  }
}
ActionPtr Spawn::clone() const {
  std::vector<ActionPtr> v;
  for (const auto& a : originals_) v.push_back(a->clone());
  return create(std::move(v));
}
// Reverses originals_, not the padded sequences, so that the shorter actions again begin at once
// and the constructor adds the delays after them.
ActionPtr Spawn::reverse() const {
  std::vector<ActionPtr> v;
  for (const auto& a : originals_) {
    ActionPtr r = a->reverse();
    if (!r) return nullptr;
    v.push_back(std::move(r));
  }
  return create(std::move(v));
}

// A null inner action forces times_ to 0, and the other methods rely on this: where times_ is
// above 0, inner_ can be dereferenced.
Repeat::Repeat(ActionPtr inner, int times) : inner_(std::move(inner)), times_(std::max(times, 0)) {
  if (!inner_) {
    logError("Repeat: null action");
    times_ = 0;
  }
  setDuration(inner_ ? inner_->duration() * float(times_) : 0);
}
std::shared_ptr<Repeat> Repeat::create(ActionPtr inner, int times) {
  return std::make_shared<Repeat>(std::move(inner), times);
}
void Repeat::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}
void Repeat::stop() {
  // After the last run the inner action has been stopped and not restarted, so there is nothing
  // left to stop.
  if (times_ > 0 && done_ < times_) inner_->stop();
  Action::stop();
}
void Repeat::update(float t) {
  if (times_ == 0) return;
  const float runs = t * float(times_);
  // With 4 runs, t = 0.6 gives runs = 2.4: two runs are completed and the third gets 0.4. At t = 1
  // the count is taken directly, so rounding cannot drop the last run.
  const int finished = t >= 1 ? times_ : std::min(int(std::floor(runs)), times_);
  while (done_ < finished) {
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    ++done_;
    // Each run starts afresh from the node's present state, so a repeated MoveBy carries on from
    // where the last one ended.
    if (done_ < times_) inner_->startWithTarget(target_);
  }
  if (done_ < times_) inner_->update(std::clamp(runs - float(done_), 0.0f, 1.0f));
}
ActionPtr Repeat::clone() const { return create(inner_ ? inner_->clone() : nullptr, times_); }
ActionPtr Repeat::reverse() const {
  ActionPtr r = inner_ ? inner_->reverse() : nullptr;
  return r ? create(std::move(r), times_) : nullptr;
}

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
  if (!inner) logError("RepeatForever: null action");
  return std::make_shared<RepeatForever>(std::move(inner));
}
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}
void RepeatForever::stop() {
  if (inner_) inner_->stop();
  Action::stop();
}
// Replaces Action::step(), so the inner action keeps the time and this object's own elapsed_ stays
// at 0.
void RepeatForever::step(float dt) {
  if (!inner_ || !target_) return;
  inner_->step(dt);
  if (!target_ || !inner_->isDone()) return;
  // Must be read before the restart, which sets the inner elapsed time back to 0. For a 1 s action
  // at 1.1 s it is 0.1.
  const float over = inner_->elapsed() - inner_->duration();
  inner_->startWithTarget(target_);
  // An instant inner action runs once per frame; a timed one starts again at once and
  // takes the time that ran over.
  if (inner_->duration() <= kTinyDuration) return;
  // The first step after a start ignores its dt, so this one uses it up; otherwise the overrun
  // would be lost. An overrun longer than a whole run is worked off over the following frames.
  inner_->step(0);
  if (target_ && over > 0) inner_->step(over);
}
ActionPtr RepeatForever::clone() const { return create(inner_ ? inner_->clone() : nullptr); }
ActionPtr RepeatForever::reverse() const {
  ActionPtr r = inner_ ? inner_->reverse() : nullptr;
  return r ? create(std::move(r)) : nullptr;
}

std::shared_ptr<Speed> Speed::create(ActionPtr inner, float speed) {
  if (!inner) logError("Speed: null action");
  return std::make_shared<Speed>(std::move(inner), speed);
}
void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}
void Speed::stop() {
  if (inner_) inner_->stop();
  Action::stop();
}
// At speed 2 a dt of 0.1 advances the inner action by 0.2. Negative speeds count as 0, which holds
// it in place, and a non-finite speed skips the step.
void Speed::step(float dt) {
  if (inner_ && target_ && std::isfinite(speed_)) inner_->step(dt * std::max(speed_, 0.0f));
}
// Asks the inner action because this object's own clock does not run. With no inner action it
// counts as done, so the manager drops it after one step.
bool Speed::isDone() const { return !inner_ || inner_->isDone(); }
ActionPtr Speed::clone() const { return create(inner_ ? inner_->clone() : nullptr, speed_); }
ActionPtr Speed::reverse() const {
  ActionPtr r = inner_ ? inner_->reverse() : nullptr;
  return r ? create(std::move(r), speed_) : nullptr;
}

}  // namespace engine
