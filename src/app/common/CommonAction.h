// Ready-made timed effects of the helper namespace: action building blocks (`sequence`,
// `create`, `execute`, easing by name, single-purpose runners, frame animations, calls on
// the action manager), one-node recipes (pop-ins, tap feedback, pulses, swings, spins,
// bobs) and decoration movers (crossings, scrolls, fields of drifting sprites).
//
// Conventions shared by every recipe:
// - A recipe starts timed actions on the node it is given and returns at once; the actions
//   belong to that node, so stopping the node's actions or removing the node ends them.
// - Values read from the node (its position, its x scale) are read once, at the call, and
//   fixed into the actions.
// - Timed scale steps act on the node's engine scale. For the game's armature type that is
//   its native scale (logical scale x SCALE_FACTOR). Scales that a recipe reads from the
//   node and the instant scale settings it makes go through the node's own scale
//   operations, which for that armature type are logical.
// - A completion callback that fails a game assertion ends that callback only.
// - Random values come from engine::globalRandom().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/Ease.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace zq {

// A completion callback of a recipe or a runner; empty means none.
using ActionCallback = std::function<void()>;

// ---- building blocks --------------------------------------------------------------------

// One row of the easing table: the engine's curve and whether it takes a parameter.
struct EasingInfo {
  engine::EaseKind kind;
  bool takesParam;
  float defaultParam;
};

// The easing names a caller may ask for (upper case), with their curves.
extern const std::map<std::string, EasingInfo> ACTION_EASING;

// An easing by name, with an optional parameter (the rate or the elastic period).
struct EasingChoice {
  EasingChoice(const char* easingName) : name(easingName) {}
  EasingChoice(std::string easingName, std::optional<float> parameter = {})
      : name(std::move(easingName)), param(parameter) {}
  std::string name;
  std::optional<float> param;
};

// The optional arguments of create, execute and the single-purpose runners.
struct ActionArgs {
  std::optional<EasingChoice> easing{};
  // Seconds waited before the action; none or 0 means no wait.
  std::optional<float> delay{};
  ActionCallback onComplete{};
  // Single-purpose runners only.
  std::optional<float> time{};
  std::optional<float> rotate{};
  std::optional<float> x{};
  std::optional<float> y{};
  std::optional<float> opacity{};
  std::optional<float> scale{};
  std::optional<float> scaleX{};
  std::optional<float> scaleY{};
};

// Chains the actions one after another: null for an empty list, the action itself for a
// list of one, else ((a then b) then c) ... built pairwise.
engine::ActionPtr sequence(const std::vector<engine::ActionPtr>& actions);
// The action wrapped in the named easing (any letter case; a leading "CCEASE" is dropped);
// the action unchanged for a name the table lacks. The table's default parameter serves
// when none is given.
engine::ActionPtr newEasing(const engine::ActionPtr& action, const std::string& name,
                            std::optional<float> param = {});
// The action with the easing, delay and completion call of `args`.
engine::ActionPtr create(const engine::ActionPtr& action, const ActionArgs& args = {});
// Runs create(action, args) on the node and returns it; asserts that the node exists.
engine::ActionPtr execute(const engine::NodePtr& node, const engine::ActionPtr& action,
                          const ActionArgs& args = {});
// execute of a rotation to `rotate` degrees in `time` seconds.
engine::ActionPtr rotateTo(const engine::NodePtr& node, const ActionArgs& args);
// execute of a move to (x, y); a missing coordinate is the node's current one.
engine::ActionPtr moveTo(const engine::NodePtr& node, const ActionArgs& args);
// execute of a move by (x, y); a missing offset is 0.
engine::ActionPtr moveBy(const engine::NodePtr& node, const ActionArgs& args);
// execute of a fade to `opacity` (a whole number held to 0..255).
engine::ActionPtr fadeTo(const engine::NodePtr& node, const ActionArgs& args);
// execute of a scale to `scale` on both axes, or to (scaleX, scaleY) with a missing one
// taken from the node's current scale on that axis, read through its own scale operations
// (logical for the armature type); null (nothing run) when none is given.
engine::ActionPtr scaleTo(const engine::NodePtr& node, const ActionArgs& args);
// Runs the frame animation once: with a delay > 0 the node hides now and shows after the
// delay; `remove` removes the node afterwards; then the completion call.
engine::ActionPtr playAnimationOnce(const engine::NodePtr& node, const engine::ActionPtr& animation,
                                    bool remove = false, ActionCallback onComplete = {},
                                    float delay = 0);
// Runs the frame animation for ever: with a delay > 0 the node hides now and every cycle
// is (delay, show, animation).
engine::ActionPtr playAnimationForever(const engine::NodePtr& node,
                                       const engine::ActionPtr& animation, float delay = 0);
// Stops the action when it is still running; nothing for a finished or null one.
void removeAction(const engine::ActionPtr& action);
// Stops, pauses or resumes every action of the node, delayed calls included (its update,
// touches and keys go on); nothing for no node.
void stopTarget(const engine::NodePtr& node);
void pauseTarget(const engine::NodePtr& node);
void resumeTarget(const engine::NodePtr& node);

// ---- pops and tap feedback ----------------------------------------------------------------

// Shows the node and bounces its scale through s + 0.2, s - 0.1, s + 0.1 to s (0.45 s).
void startShowBigAction(const engine::NodePtr& node, float s, ActionCallback callback = {});
// Shows the node at full opacity and scale 0.1, then grows it to base, base + add,
// base - add and base (0.65 s); base defaults to the node's scale.
void popout(const engine::NodePtr& node, float add, std::optional<float> base = {},
            ActionCallback callback = {});
// Tap shake around the node's scale: +0.25, -0.1, +0.05, back (0.15 s each).
void touchShake1(const engine::NodePtr& node, ActionCallback callback = {});
// The same around `base`.
void touchShake2(const engine::NodePtr& node, float base, ActionCallback callback = {});
// Appears from base - 0.2 through base + 0.05 to base (0.4 s) while fading in over 0.3 s.
void fadeIn(const engine::NodePtr& node, ActionCallback callback = {},
            std::optional<float> base = {});
// Swells by 0.1 and shrinks by 0.3 while fading out (0.2 s), hides, restores the scale.
void fadeOut(const engine::NodePtr& node, ActionCallback callback = {});
// Opacity 0, show, fade in over `time`.
engine::ActionPtr fadeIn2(const engine::NodePtr& node, float time);
// Fade out over `time`, hide, then the callback.
engine::ActionPtr fadeOut2(const engine::NodePtr& node, float time, ActionCallback callback = {});
// Fades in over `time` while jittering 5 units left and right; then stops every action of
// the node and calls back.
void fadeShake(const engine::NodePtr& node, float time, ActionCallback callback = {});

// ---- pulses -------------------------------------------------------------------------------

// Forever: wait `delay`, scale to s, back to 1 (0.2 s each).
void scaleToBigSmall(const engine::NodePtr& node, float s, float delay);
// Forever: wait `delay`, scale to `after`, back to `before` (0.2 s each).
void scaleToBigSmall1(const engine::NodePtr& node, float before, float after, float delay);
// Forever: scale to (1.05, 1) in 1 s, to (1, 1.1) in 1.8 s.
void scaleToBigSmall2(const engine::NodePtr& node);
// Forever: scale to base + add, back to base, `time` s each; base defaults to the node's scale.
engine::ActionPtr scaleToBigSmall3(const engine::NodePtr& node, float add = -0.1f,
                                   std::optional<float> base = {}, float time = 1);
// Shows the node with a small bounce around sx (0.7 s), then pulses +0.05 for ever (1 s
// each way). The third argument is kept for callers and has no effect.
void btnShowAction(const engine::NodePtr& node, std::optional<float> sx = {}, float unused = 0);
// Forever: scale to sx + step, back to sx (0.8 s each). The third argument has no effect.
engine::ActionPtr btnShowAction1(const engine::NodePtr& node, std::optional<float> sx = {},
                                 float unused = 0, float step = 0.1f);
// `count` times: scale to sx + step, back to sx (0.8 s each).
void btnShowAction2(const engine::NodePtr& node, int count = 1, std::optional<float> sx = {},
                    float step = 0.1f);
// Opacity `low`, then forever: fade to high, to low (`time` s each), wait `delay`.
engine::ActionPtr startBlink(const engine::NodePtr& node, float time = 3, float delay = 0,
                             int low = 80, int high = 200);
// Forever: a half turn in 0.3 s, a wait of 0.1 x r s (r drawn once, 2.5..10.5), scale to
// 0.2 x i and back to i (0.5 s each).
void starRotateToAndBlink(const engine::NodePtr& node, float i);
// Forever: rotate by `angle` in `time`; with a pulse of sx +0.2 / -0.2 (0.3 s each). The
// fifth argument has no effect.
void tipShowAction(const engine::NodePtr& node, float time, float angle,
                   std::optional<float> sx = {}, float unused = 0);

// ---- swings, spins and bobs ---------------------------------------------------------------

// Forever: rotate to angle and to -angle (`time` s each) with ease in-out of `rate`.
engine::ActionPtr swingRotateTo(const engine::NodePtr& node, float time, float angle, float rate);
// Forever: rotate to angle and to -angle, `time` s each.
void lrRotateTo(const engine::NodePtr& node, float time, float angle);
// Forever: rotate to `left` and to -`right`, `time` s each.
void lrRotateTo1(const engine::NodePtr& node, float time, float left, float right);
// `count` times: rotate to angle and to -angle, `time` s each.
void lrRotateTo2(const engine::NodePtr& node, float time, float angle, int count);
// Forever: a full clockwise turn in `time`.
void autoRotate(const engine::NodePtr& node, float time);
// Forever: a full anticlockwise turn in `time`.
void autoRotate1(const engine::NodePtr& node, float time);
// Forever: move by (d, 0) and back, `time` s each.
void lrMoveBy(const engine::NodePtr& node, float time, float d);
// Forever: move by (0, d) and back, `time` s each.
void lrMoveBy1(const engine::NodePtr& node, float time, float d);
// Forever: move to (x0 + d, y0) with back-out easing, then back to (x0, y0), `time` s each.
engine::ActionPtr lrMoveTo(const engine::NodePtr& node, float time, float d);

// Settings of mountainFloating.
struct FloatingRecord {
  float duration = 2;
  float dy = -15;
  float delay = 0;
  float rate = 1.5f;
};
// After `delay` s: forever move by (0, dy) and back, `duration` s each, ease in-out of `rate`.
void mountainFloating(const engine::NodePtr& node, const FloatingRecord& record = {});

// Settings of fingerPointOut.
struct FingerPointRecord {
  float duration = 0.6f;
  engine::Vec2 deltaPosition{0, 20};
  float rate = 1.2f;
};
// Forever: move by deltaPosition with ease-in of `rate`, then the reverse of that move.
void fingerPointOut(const engine::NodePtr& node, const FingerPointRecord& record = {});
// Bobs every node of the list by the same d (+5 or -5) with the same period t (1.0..2.5 s,
// both drawn once): forever up to y0 + d and down to y0 - d, t s each. Null entries are skipped.
void start_stand_actions2(const std::vector<engine::NodePtr>& nodes);
// start_stand_actions2 of a list of one.
void start_stand_action2(const engine::NodePtr& node);
// Forever: move to (x0, y0 + len), then (x0, y0 - len), 0.4 s each. The second argument
// has no effect.
void stand_actionFloat(const engine::NodePtr& node, float unused, float len);

// ---- crossings and sprite fields ------------------------------------------------------------

// Endless crossing of a MAX_PIC_WIDTH-wide field: direction 1 leftwards, 2 rightwards, at
// `speed` units per second, with 0.5 s out of sight between crossings.
void cloudFlyRepeat(const engine::NodePtr& node, int direction, float speed = 10);
// The same over a field of the given width.
void cloudFlyRepeat2(const engine::NodePtr& node, int direction, float speed, float fieldWidth);
// The same as cloudFlyRepeat, but every cycle (crossing and wait) lasts `period` s.
void birdFlyInterval(const engine::NodePtr& node, int direction, float speed, float period);
// A first crossing at a random speed (between half and all of the time at 10 units per
// second), then cloudFlyRepeat at the default speed.
void ballonFlyRepeat(const engine::NodePtr& node, int direction);
// A per-frame horizontal scroll at `speed` units per second (negative: leftwards) that
// wraps around the screen; runs while the child node it adds is in the scene.
void loopMoveInScreen(const engine::NodePtr& node, float speed);
// Forever: place at `start`, move to `end` at `speed` units per second.
void loopMoveInBg(const engine::NodePtr& node, engine::Vec2 start, engine::Vec2 end, float speed);
// Forever: move to `end` in t s (t drawn once, 4.0..10.0), back to the start at once.
void bubbleRise(const engine::NodePtr& node, engine::Vec2 end);
// 20 bubbles of the picture spread over the design screen, added to the parent at z.
void allScreenBubble(const std::string& path, const engine::NodePtr& parent, int z);
// One bubble's endless cycle: a random place and scale, fade in, rise to y 740 at 7
// units per second, again.
void randomPerBubble(const engine::NodePtr& node);
// `count` pictures drifting down and to the left, falling one screen height in `fallTime`.
// No opacity means 120; each sprite's scale is random 4..6 divided by `divisor`.
void floatInScreen(const engine::NodePtr& parent, const std::string& path, float fallTime,
                   int count, std::optional<int> opacity, float divisor);
// The same with random pictures of the list, starting higher and ending lower; the first
// sprite plays "sleep/sysj_11.ogg" at the start of each of its cycles.
void floatInScreen2(const engine::NodePtr& parent, const std::vector<std::string>& paths,
                    float fallTime, int count, std::optional<int> opacity, float divisor);
// `count` bubbles rising from the lower half at `speed` units per second (opacity and
// scale as floatInScreen).
void bubbleInScreen(const engine::NodePtr& parent, const std::string& path, float speed, int count,
                    std::optional<int> opacity, float divisor);
// Releases `count` bubbles from (bx, by) evenly over one second (delayed calls of `timer`).
void blowBubble(const std::vector<std::string>& paths, const engine::NodePtr& parent, int z,
                int count, const engine::NodePtr& timer, float bx, float by, float ex, float ey);
// One released bubble: a random scale, a flight to a random target in the time that the
// distance (bx, by)-(ex, ey) takes at 120 units per second, a fade, removal.
void bubbleFly(const engine::NodePtr& node, float bx, float by, float ex, float ey);

}  // namespace zq
