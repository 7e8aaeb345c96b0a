// Actions: durations and end states, composites, easing curves, reverse, and the safety of
// stopping, removing and pausing while actions run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/scene/Node.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// Positions, scales and angles come out of float interpolation, so they are compared within this
// margin. Opacity and colour are whole numbers and are compared exactly.
constexpr float kEps = 1e-3f;

// ---- every action: duration and end state --------------------------------------------------

struct EndStateCase {
  const char* name;
  std::function<ActionPtr()> make;
  float duration;
  std::function<void(Node&)> setup;
  std::function<void(Node&)> check;
};

void noSetup(Node&) {}

class ActionEndState : public ::testing::TestWithParam<EndStateCase> {};

// Drives the action by hand, without a manager, in the order the actions rely on: setup,
// startWithTarget, a first step, then the timed steps. Setup comes before the start because
// relative actions such as MoveBy work from the state they find there.
TEST_P(ActionEndState, LastsItsDurationAndEndsInItsState) {
  const EndStateCase& c = GetParam();
  auto n = Node::create();
  c.setup(*n);
  ActionPtr a = c.make();
  EXPECT_NEAR(a->duration(), c.duration, 1e-6f);
  a->startWithTarget(n.get());
  a->step(0.5f);  // the first step is t = 0 whatever dt is
  // Instant actions have duration 0 and must be done after the first step alone. The others get
  // two halves, so a MoveBy of 0.5 s takes 0.25 + 0.25 and must still be running between them.
  if (c.duration > 0) {
    a->step(c.duration * 0.5f);
    EXPECT_FALSE(a->isDone()) << "done half way";
    a->step(c.duration * 0.5f);
  }
  EXPECT_TRUE(a->isDone());
  c.check(*n);
  // A clone runs the same way from a fresh start.
  auto m = Node::create();
  // A new node gets the same setup, so relative actions start from the same place as in the first
  // run.
  c.setup(*m);
  // The clone is taken from an action that has already finished, so it must not carry over the
  // elapsed time or the old target.
  ActionPtr b = a->clone();
  b->startWithTarget(m.get());
  b->step(0);
  // One step that overshoots the end by a whole second. The state must stop at the end value:
  // MoveBy by (3, 4) from (1, 1) still gives (4, 5), not a point further along the line.
  if (c.duration > 0) b->step(c.duration + 1);
  EXPECT_TRUE(b->isDone());
  c.check(*m);
}

// Uses EXPECT rather than ASSERT, so a wrong x does not hide a wrong y.
void at(Node& n, float x, float y) {
  EXPECT_NEAR(n.position().x, x, kEps);
  EXPECT_NEAR(n.position().y, y, kEps);
}

// The make and check functions of a row are separate closures with nothing in common to capture,
// so the callbacks of ActionFloat and Animate leave their last value in these two variables for
// check to read.
float gLastValue = 0;
// Starts at -1, which is no frame index. Three frames of 0.1 s are numbered 0 to 2, so the row
// expects 2 after 0.3 s.
int gLastFrame = -1;

INSTANTIATE_TEST_SUITE_P(
    Table, ActionEndState,
    ::testing::Values(
        EndStateCase{"MoveTo",
                     [] {
                       return MoveTo::create(1, {10, 20});
                     },
                     1, noSetup, [](Node& n) { at(n, 10, 20); }},
        EndStateCase{"MoveBy",
                     [] {
                       // The offset is added to the start: (1, 1) + (3, 4) = (4, 5).
                       return MoveBy::create(0.5f, {3, 4});
                     },
                     0.5f, [](Node& n) { n.setPosition(1, 1); }, [](Node& n) { at(n, 4, 5); }},
        EndStateCase{"JumpBy",
                     [] {
                       // Two hops of height 50 along the way. At the end the hop adds nothing, so
                       // only the offset (100, 0) remains.
                       return JumpBy::create(1, {100, 0}, 50, 2);
                     },
                     1, noSetup, [](Node& n) { at(n, 100, 0); }},
        EndStateCase{"JumpTo",
                     [] {
                       // The target is absolute, so the start at (5, 5) leaves no trace in the end
                       // position.
                       return JumpTo::create(1, {30, 40}, 10, 3);
                     },
                     1, [](Node& n) { n.setPosition(5, 5); }, [](Node& n) { at(n, 30, 40); }},
        EndStateCase{"BezierBy",
                     [] {
                       // Two control points and then the end point, each relative to the start:
                       // (1, 1) + (10, 0) = (11, 1).
                       return BezierBy::create(1, {0, 10}, {10, 10}, {10, 0});
                     },
                     1, [](Node& n) { n.setPosition(1, 1); }, [](Node& n) { at(n, 11, 1); }},
        EndStateCase{"BezierTo",
                     [] {
                       // Here the points are absolute, and the node ends on the third one whatever
                       // its start.
                       return BezierTo::create(2, {5, 5}, {6, 6}, {7, 8});
                     },
                     2, [](Node& n) { n.setPosition(1, 1); }, [](Node& n) { at(n, 7, 8); }},
        EndStateCase{"ScaleTo", [] { return ScaleTo::create(1, 2); }, 1, noSetup,
                     [](Node& n) {
                       EXPECT_NEAR(n.scaleX(), 2, kEps);
                       EXPECT_NEAR(n.scaleY(), 2, kEps);
                     }},
        EndStateCase{"ScaleToXY", [] { return ScaleTo::create(1, 2, 3); }, 1, noSetup,
                     [](Node& n) {
                       EXPECT_NEAR(n.scaleX(), 2, kEps);
                       EXPECT_NEAR(n.scaleY(), 3, kEps);
                     }},
        EndStateCase{"ScaleBy", [] { return ScaleBy::create(1, 3, 0.5f); }, 1,
                     [](Node& n) { n.setScale(2); },
                     [](Node& n) {
                       // ScaleBy multiplies the scale it finds: 2 * 3 = 6 across and 2 * 0.5 = 1
                       // upwards.
                       EXPECT_NEAR(n.scaleX(), 6, kEps);
                       EXPECT_NEAR(n.scaleY(), 1, kEps);
                     }},
        EndStateCase{"RotateTo", [] { return RotateTo::create(1, 90); }, 1, noSetup,
                     [](Node& n) { EXPECT_NEAR(n.rotation(), 90, kEps); }},
        EndStateCase{"RotateBy", [] { return RotateBy::create(2, 450); }, 2,
                     [](Node& n) { n.setRotation(10); },
                     [](Node& n) { EXPECT_NEAR(n.rotation(), 460, kEps); }},
        EndStateCase{"SkewTo", [] { return SkewTo::create(1, 10, 20); }, 1, noSetup,
                     [](Node& n) {
                       EXPECT_NEAR(n.skewX(), 10, kEps);
                       EXPECT_NEAR(n.skewY(), 20, kEps);
                     }},
        EndStateCase{"SkewBy", [] { return SkewBy::create(1, 5, -5); }, 1,
                     [](Node& n) { n.setSkewX(1); },
                     [](Node& n) {
                       // Skew is added, axis by axis: 1 + 5 = 6, and 0 - 5 = -5 on the axis the
                       // setup left alone.
                       EXPECT_NEAR(n.skewX(), 6, kEps);
                       EXPECT_NEAR(n.skewY(), -5, kEps);
                     }},
        EndStateCase{"FadeOut", [] { return FadeOut::create(1); }, 1, noSetup,
                     [](Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        EndStateCase{"FadeIn", [] { return FadeIn::create(1); }, 1,
                     [](Node& n) { n.setOpacity(0); },
                     [](Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        EndStateCase{"FadeTo", [] { return FadeTo::create(1, 100); }, 1, noSetup,
                     [](Node& n) { EXPECT_EQ(n.opacity(), 100); }},
        EndStateCase{"TintTo", [] { return TintTo::create(1, 10, 20, 30); }, 1, noSetup,
                     [](Node& n) {
                       EXPECT_EQ(n.color(), (Color3B{10, 20, 30}));
                     }},
        EndStateCase{"TintBy", [] { return TintBy::create(1, -55, 0, 300); }, 1, noSetup,
                     [](Node& n) {
                       // The channels start at 255 and are held within a byte: 255 - 55 = 200, 255
                       // + 0 = 255, and 255 + 300 stays at 255 instead of wrapping round.
                       EXPECT_EQ(n.color(), (Color3B{200, 255, 255}));
                     }},
        EndStateCase{"Show", [] { return Show::create(); }, 0, [](Node& n) { n.setVisible(false); },
                     [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
        EndStateCase{"Hide", [] { return Hide::create(); }, 0, noSetup,
                     [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
        EndStateCase{"ToggleVisibility", [] { return ToggleVisibility::create(); }, 0, noSetup,
                     [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
        EndStateCase{"Place",
                     [] {
                       return Place::create({7, 8});
                     },
                     0, noSetup, [](Node& n) { at(n, 7, 8); }},
        EndStateCase{"DelayTime", [] { return DelayTime::create(0.75f); }, 0.75f, noSetup,
                     [](Node& n) { at(n, 0, 0); }},
        EndStateCase{"OrbitCamera", [] { return OrbitCamera::create(1, 1, 0, 0, 90, 0, 45); }, 1,
                     noSetup,
                     [](Node& n) {
                       EXPECT_NEAR(n.orbitZenith(), 90, kEps);
                       EXPECT_NEAR(n.orbitAzimuth(), 45, kEps);
                     }},
        EndStateCase{"ActionFloat",
                     [] { return ActionFloat::create(1, 2, 5, [](float v) { gLastValue = v; }); },
                     1, noSetup, [](Node&) { EXPECT_NEAR(gLastValue, 5, kEps); }},
        EndStateCase{"Animate",
                     [] { return Animate::create(3, 0.1f, [](int i) { gLastFrame = i; }); }, 0.3f,
                     noSetup, [](Node&) { EXPECT_EQ(gLastFrame, 2); }},
        EndStateCase{"Sequence",
                     [] {
                       // The duration is the sum of the children, 1 + 0.5 + 0.5 = 2, and the
                       // second move starts from where the first one ended.
                       return Sequence::create({MoveBy::create(1, {10, 0}), DelayTime::create(0.5f),
                                                MoveBy::create(0.5f, {0, 10})});
                     },
                     2, noSetup, [](Node& n) { at(n, 10, 10); }},
        EndStateCase{"SequenceOfInstants",
                     [] {
                       // Only instants, so the duration is 0 and both children must take effect
                       // within the first step.
                       return Sequence::create({Place::create({3, 3}), Hide::create()});
                     },
                     0, noSetup,
                     [](Node& n) {
                       at(n, 3, 3);
                       EXPECT_FALSE(n.isVisible());
                     }},
        EndStateCase{"Spawn",
                     [] {
                       // The longest child sets the duration, max(1, 2) = 2. The move is over
                       // after 1 s and must hold its end position while the rotation goes on.
                       return Spawn::create({MoveBy::create(1, {10, 0}), RotateBy::create(2, 90)});
                     },
                     2, noSetup,
                     [](Node& n) {
                       at(n, 10, 0);
                       EXPECT_NEAR(n.rotation(), 90, kEps);
                     }},
        EndStateCase{"Repeat",
                     [] {
                       // Four runs of 0.5 s make 2 s. Every run starts from where the last one
                       // ended, so the offsets add up to 4.
                       return Repeat::create(MoveBy::create(0.5f, {1, 0}), 4);
                     },
                     2, noSetup, [](Node& n) { at(n, 4, 0); }},
        EndStateCase{"Eased",
                     [] {
                       // This curve goes past the target on the way, but it returns exactly 1 at
                       // its end, so the node still lands on (10, 0).
                       return EaseBackOut::create(MoveTo::create(1, {10, 0}));
                     },
                     1, noSetup, [](Node& n) { at(n, 10, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- composites in detail ------------------------------------------------------------------

TEST(ActionSequence, ATickOverAWholeChildStillRunsItToItsEnd) {
  // The children last 0.1, 0 and 1 s. A step of 0.6 s covers the first two completely and leaves
  // 0.5 s for the last, which is half of its way: y = 5.
  auto n = Node::create();
  std::vector<Vec2> seenAtCall;
  auto seq = Sequence::create({MoveBy::create(0.1f, {10, 0}),
                               CallFunc::create([&] { seenAtCall.push_back(n->position()); }),
                               MoveBy::create(1, {0, 10})});
  seq->startWithTarget(n.get());
  seq->step(0);
  seq->step(0.6f);  // past the first move and the call, half into the last move
  ASSERT_EQ(seenAtCall.size(), 1u);
  // When the call runs, the first move must already have been taken to its end. If the step
  // skipped that move's last update, x would be short of 10 here.
  EXPECT_NEAR(seenAtCall[0].x, 10, kEps);
  at(*n, 10, 5);
  // Now 1.6 s have passed out of 1.1, and the surplus must not push the node beyond (10, 10).
  seq->step(1);
  EXPECT_EQ(seenAtCall.size(), 1u);  // the call runs once
  at(*n, 10, 10);
}

// Reversing a sequence reverses both the order and each child: (10, 0) then (0, 5) becomes (0, -5)
// then (-10, 0). Run from the end position, it leads back to the start.
TEST(ActionSequence, ReverseRunsTheReversedChildrenBackwards) {
  auto n = Node::create();
  auto seq = Sequence::create({MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 5})});
  // The reverse is taken before the sequence has run, so it must be built from the children's own
  // settings and not from positions met during a run.
  ActionPtr r = seq->reverse();
  ASSERT_TRUE(r);
  seq->startWithTarget(n.get());
  seq->step(0);
  seq->step(2);
  r->startWithTarget(n.get());
  r->step(0);
  r->step(1);
  at(*n, 10, 0);  // the y move was undone first
  r->step(1);
  at(*n, 0, 0);
  // A child without a reverse makes the reverse of the whole sequence null, so callers must test
  // the result before they start it.
  EXPECT_EQ(Sequence::create({MoveTo::create(1, {1, 1})})->reverse(),
            nullptr);  // MoveTo has no reverse
}

TEST(ActionRepeat, CarriesOverflowIntoTheNextRun) {
  auto n = Node::create();
  auto rep = Repeat::create(MoveBy::create(1, {10, 0}), 3);
  rep->startWithTarget(n.get());
  rep->step(0);
  // 1.5 s is one full run and half of the next, so x = 10 + 5. Dropping the extra 0.5 s at the
  // restart would leave the node at 10.
  rep->step(1.5f);
  at(*n, 15, 0);
  // 3.5 s in total against three runs of 1 s: the last run ends at 30 and the rest is discarded.
  rep->step(2);
  at(*n, 30, 0);
  EXPECT_TRUE(rep->isDone());
}

TEST(ActionRepeat, ForeverRestartsCarryingOverflowAndNeverEnds) {
  auto n = Node::create();
  auto rep = RepeatForever::create(MoveBy::create(1, {10, 0}));
  rep->startWithTarget(n.get());
  rep->step(0);
  // One run and a quarter: 10 + 2.5. The extra 0.25 s must reach the new run.
  rep->step(1.25f);
  at(*n, 12.5f, 0);
  // Ten more seconds in small frames, which cross ten restarts and add 100 to x. Time lost at a
  // restart would add up and show in the final position.
  for (int i = 0; i < 600; ++i) rep->step(1.0f / 60);
  EXPECT_FALSE(rep->isDone());
  // A wider margin than kEps, since 600 float additions gather rounding error.
  EXPECT_NEAR(n->position().x, 112.5f, 0.05f);
}

TEST(ActionSpeed, ScalesTime) {
  auto n = Node::create();
  // The inner move lasts 2 s and runs at double speed, so 0.5 s outside is 1 s inside: half way, x
  // = 5. The second half second completes it.
  auto s = Speed::create(MoveBy::create(2, {10, 0}), 2);
  s->startWithTarget(n.get());
  s->step(0);
  s->step(0.5f);
  at(*n, 5, 0);
  s->step(0.5f);
  EXPECT_TRUE(s->isDone());
}

// Both moves start before either one steps, and their steps alternate on the same node. If a move
// simply wrote its start plus its share of the offset, it would wipe out what the other had done,
// and the end would be (0, 20) instead of (10, 20).
TEST(ActionMove, MoveByIsStackable) {
  auto n = Node::create();
  auto a = MoveBy::create(1, {10, 0});
  auto b = MoveBy::create(1, {0, 20});
  a->startWithTarget(n.get());
  b->startWithTarget(n.get());
  for (ActionPtr x : {a, b}) x->step(0);
  for (int i = 0; i < 2; ++i)
    for (ActionPtr x : {a, b}) x->step(0.5f);
  at(*n, 10, 20);
}

TEST(ActionJump, HopsPeakAtTheGivenHeight) {
  auto n = Node::create();
  auto j = JumpBy::create(1, {100, 0}, 50, 2);
  j->startWithTarget(n.get());
  // update takes the share of the duration from 0 to 1, not seconds, so a test can look at one
  // point of the path without stepping there.
  j->update(0.25f);  // middle of the first hop
  at(*n, 25, 50);
  j->update(0.5f);  // between hops: on the ground
  at(*n, 50, 0);
}

TEST(ActionBezier, FollowsTheCubicRelativeToTheStart) {
  auto n = Node::create();
  n->setPosition(100, 100);
  auto b = BezierBy::create(1, {0, 30}, {30, 30}, {30, 0});
  b->startWithTarget(n.get());
  // At t = 0.5 the two control points weigh 0.375 each and the end point 0.125. Added to the start
  // (100, 100), x is 100 + 11.25 + 3.75 = 115 and y is 100 + 11.25 + 11.25 = 122.5.
  b->update(0.5f);
  // 3 t (1-t)^2 c1 + 3 t^2 (1-t) c2 + t^3 end at t = 0.5.
  at(*n, 100 + 0.375f * 30 + 0.125f * 30, 100 + 0.375f * 30 + 0.375f * 30);
}

TEST(ActionRotate, RotateToTakesTheShortestWay) {
  // half is the angle expected half way. From 350 to 10 the short way is +20, which passes 360,
  // the same as 0. From 810 to 0 it is -90 after whole turns are dropped, so 45. From -170 to 170
  // it is -20, so -180. The long way round would give a different middle in these cases.
  struct Case {
    float from, to, half;
  } cases[] = {{0, 90, 45}, {350, 10, 0}, {10, 350, 0}, {720 + 90, 0, 45}, {-170, 170, -180}};
  for (const Case& c : cases) {
    auto n = Node::create();
    n->setRotation(c.from);
    auto r = RotateTo::create(1, c.to);
    r->startWithTarget(n.get());
    r->update(0.5f);
    // The angle is compared modulo a full turn, because the node may hold 360 where the table says
    // 0, or 765 where it says 45. Adding 720 keeps the left side of fmod positive.
    EXPECT_NEAR(std::fmod(n->rotation() - c.half + 720, 360.0f), 0, kEps)
        << c.from << " -> " << c.to;
  }
}

TEST(ActionAnimate, ShowsEachFrameOnceInOrderAndReverseBackwards) {
  auto n = Node::create();
  std::vector<int> shown;
  // The callback runs when the frame index changes and not at every step, which is what the list
  // of shown frames checks.
  auto anim = Animate::create(4, 0.25f, [&](int i) { shown.push_back(i); });
  anim->startWithTarget(n.get());
  anim->step(0);
  // Ten ticks of 0.1 s against frames of 0.25 s: two or three ticks fall on the same frame, and
  // still it may be shown only once.
  for (int i = 0; i < 10; ++i) anim->step(0.1f);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
  shown.clear();
  ActionPtr back = anim->reverse();
  back->startWithTarget(n.get());
  back->step(0);
  // A single step past the end. Frame 3 was shown by the step at time zero, and the jump goes
  // straight to the last frame, 0. Frames 2 and 1 are passed over without being shown.
  back->step(2);
  EXPECT_EQ(shown, (std::vector<int>{3, 0}));
  std::vector<int> calls;
  // The other form takes one callback per frame. Two frames of 0.5 s: the first is shown at time
  // zero, the second by the step of 1 s.
  auto list = Animate::create({[&] { calls.push_back(0); }, [&] { calls.push_back(1); }}, 0.5f);
  list->startWithTarget(n.get());
  list->step(0);
  list->step(1);
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

// ---- easing curves, computed here from their definitions -----------------------------------

double bounceRef(double t) {
  // Four parabolas of equal steepness, where 7.5625 is 2.75 squared. The first therefore reaches
  // 7.5625 / 7.5625 = 1 at t = 1/2.75. The next three dip to 0.75, 0.9375 and 0.984375 in the
  // middle of their stretches, and the last one returns to 1 at t = 1.
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// The expected values, worked out in double precision and apart from the engine's easeValue, so
// that both cannot share a mistake. p is the exponent for In, Out and InOut and the period for the
// elastic kinds; the remaining kinds ignore it.
double easeRef(EaseKind k, double t, double p) {
  // s sets how far the Back curves swing beyond their ends. BackInOut squeezes two swings into one
  // curve and uses the larger s2.
  const double pi = 3.14159265358979323846, s = 1.70158, s2 = s * 1.525;
  // A period of 0 stands for 0.45, which the ElasticOutPeriod0 row relies on. q moves the sine by
  // a quarter period, so that it is at an extreme where the curve meets its target.
  const double period = p == 0 ? 0.45 : p, q = period / 4;
  switch (k) {
    case EaseKind::In:
      return std::pow(t, p);
    case EaseKind::Out:
      // The exponent 1/p makes this the inverse of In: with p = 2, In takes 0.5 to 0.25 and Out
      // takes 0.25 back to 0.5.
      return std::pow(t, 1 / p);
    case EaseKind::InOut:
      // Two half-size curves that meet at 0.5. With p = 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t
      // = 0.75 gives 1 - 0.125 = 0.875.
      return 2 * t < 1 ? 0.5 * std::pow(2 * t, p) : 1 - 0.5 * std::pow(2 - 2 * t, p);
    case EaseKind::SineIn:
      return 1 - std::cos(t * pi / 2);
    case EaseKind::SineOut:
      return std::sin(t * pi / 2);
    case EaseKind::SineInOut:
      return (1 - std::cos(pi * t)) / 2;
    case EaseKind::ExponentialIn:
      // The power alone gives 2^-10, about 0.001, at t = 0. The explicit 0 lets an action start
      // exactly where it stands.
      return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    case EaseKind::ExponentialOut:
      // The same gap at the other end: without this case the curve would stop at about 0.999.
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case EaseKind::ExponentialInOut:
      if (t == 0 || t == 1) return t;
      return 2 * t < 1 ? 0.5 * std::pow(2, 10 * (2 * t - 1))
                       : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
    case EaseKind::BackIn:
      // Goes below zero first: at t = 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.088, so the
      // action backs away before it moves forward.
      return t * t * ((s + 1) * t - s);
    case EaseKind::BackOut:
      // BackIn turned round, 1 - BackIn(1 - t): at t = 0.5 it is about 1.088, beyond the target.
      return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1;
    case EaseKind::BackInOut: {
      const double u = 2 * t;
      if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
      const double w = u - 2;
      return (w * w * ((s2 + 1) * w + s2) + 2) / 2;
    }
    case EaseKind::BounceIn:
      return 1 - bounceRef(1 - t);
    case EaseKind::BounceOut:
      return bounceRef(t);
    case EaseKind::BounceInOut:
      // The first half is a bounce in and the second a bounce out, each at half height. For t =
      // 0.25, bounceRef(0.5) is 0.765625, which gives (1 - 0.765625) / 2, about 0.117.
      return t < 0.5 ? (1 - bounceRef(1 - 2 * t)) / 2 : bounceRef(2 * t - 1) / 2 + 0.5;
    case EaseKind::ElasticIn:
      // At t = 0 the formula leaves a small remainder instead of 0, so the ends are returned as
      // they are.
      if (t == 0 || t == 1) return t;
      return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - q) * 2 * pi / period);
    case EaseKind::ElasticOut:
      if (t == 0 || t == 1) return t;
      return std::pow(2, -10 * t) * std::sin((t - q) * 2 * pi / period) + 1;
    case EaseKind::ElasticInOut: {
      if (t == 0 || t == 1) return t;
      // u runs from -1 to 1. At the middle both branches come to 0.5, since the sine is then at
      // -1, so the curve has no jump there.
      const double u = 2 * t - 1;
      return u < 0 ? -0.5 * std::pow(2, 10 * u) * std::sin((u - q) * 2 * pi / period)
                   : 0.5 * std::pow(2, -10 * u) * std::sin((u - q) * 2 * pi / period) + 1;
    }
  }
  // Reached only by a kind without a case above. The curves stay clear of -1 at the sampled
  // points, so such a row would fail.
  return -1;
}

// kind and param feed the reference formula and easeValue, while wrap builds the eased action, so
// the three must describe the same curve. The rows named Default pass no period to create and name
// 0.3 here, which pins the default value.
struct EaseCase {
  const char* name;
  EaseKind kind;
  float param;
  std::function<ActionPtr(ActionPtr)> wrap;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, MatchesItsDefinitionAtSampledPoints) {
  const EaseCase& c = GetParam();
  // No curve gives -99, so a callback that did not run cannot pass for a result.
  float seen = -99;
  // A float going from 0 to 1 reports the curve's own value, including the parts below 0 and above
  // 1.
  ActionPtr eased = c.wrap(ActionFloat::create(1, 0, 1, [&](float v) { seen = v; }));
  auto n = Node::create();
  eased->startWithTarget(n.get());
  for (float t :
       {0.0f, 0.05f, 0.1f, 0.25f, 0.3f, 0.45f, 0.5f, 0.55f, 0.7f, 0.75f, 0.9f, 0.99f, 1.0f}) {
    // The reference receives the float t widened to double, so both sides are evaluated at the
    // same point, and the margin covers only the float arithmetic of the engine.
    const double want = easeRef(c.kind, t, c.param);
    EXPECT_NEAR(easeValue(c.kind, t, c.param), want, 2e-5) << c.name << " t=" << t;
    // The second check goes through the wrapped action and catches a wrapper that picks the wrong
    // kind or parameter even when easeValue itself is right.
    eased->update(t);
    EXPECT_NEAR(seen, want, 2e-5) << c.name << " through the action, t=" << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurve,
    ::testing::Values(
        EaseCase{"In2", EaseKind::In, 2, [](ActionPtr a) { return EaseIn::create(a, 2); }},
        EaseCase{"In3", EaseKind::In, 3, [](ActionPtr a) { return EaseIn::create(a, 3); }},
        EaseCase{"Out2", EaseKind::Out, 2, [](ActionPtr a) { return EaseOut::create(a, 2); }},
        EaseCase{"InOut2", EaseKind::InOut, 2, [](ActionPtr a) { return EaseInOut::create(a, 2); }},
        EaseCase{"InOut1_5", EaseKind::InOut, 1.5f,
                 [](ActionPtr a) { return EaseInOut::create(a, 1.5f); }},
        EaseCase{"SineIn", EaseKind::SineIn, 0, [](ActionPtr a) { return EaseSineIn::create(a); }},
        EaseCase{"SineOut", EaseKind::SineOut, 0,
                 [](ActionPtr a) { return EaseSineOut::create(a); }},
        EaseCase{"SineInOut", EaseKind::SineInOut, 0,
                 [](ActionPtr a) { return EaseSineInOut::create(a); }},
        EaseCase{"ExpIn", EaseKind::ExponentialIn, 0,
                 [](ActionPtr a) { return EaseExponentialIn::create(a); }},
        EaseCase{"ExpOut", EaseKind::ExponentialOut, 0,
                 [](ActionPtr a) { return EaseExponentialOut::create(a); }},
        EaseCase{"ExpInOut", EaseKind::ExponentialInOut, 0,
                 [](ActionPtr a) { return EaseExponentialInOut::create(a); }},
        EaseCase{"BackIn", EaseKind::BackIn, 0, [](ActionPtr a) { return EaseBackIn::create(a); }},
        EaseCase{"BackOut", EaseKind::BackOut, 0,
                 [](ActionPtr a) { return EaseBackOut::create(a); }},
        EaseCase{"BackInOut", EaseKind::BackInOut, 0,
                 [](ActionPtr a) { return EaseBackInOut::create(a); }},
        EaseCase{"BounceIn", EaseKind::BounceIn, 0,
                 [](ActionPtr a) { return EaseBounceIn::create(a); }},
        EaseCase{"BounceOut", EaseKind::BounceOut, 0,
                 [](ActionPtr a) { return EaseBounceOut::create(a); }},
        EaseCase{"BounceInOut", EaseKind::BounceInOut, 0,
                 [](ActionPtr a) { return EaseBounceInOut::create(a); }},
        EaseCase{"ElasticInDefault", EaseKind::ElasticIn, 0.3f,
                 [](ActionPtr a) { return EaseElasticIn::create(a); }},
        EaseCase{"ElasticOutDefault", EaseKind::ElasticOut, 0.3f,
                 [](ActionPtr a) { return EaseElasticOut::create(a); }},
        EaseCase{"ElasticInOutDefault", EaseKind::ElasticInOut, 0.3f,
                 [](ActionPtr a) { return EaseElasticInOut::create(a); }},
        EaseCase{"ElasticOutPeriod0", EaseKind::ElasticOut, 0,
                 [](ActionPtr a) { return EaseElasticOut::create(a, 0); }},
        EaseCase{"ElasticInOutPeriod0_6", EaseKind::ElasticInOut, 0.6f,
                 [](ActionPtr a) { return EaseElasticInOut::create(a, 0.6f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EaseReverse, ReversedEasedMoveUsesTheMirroredCurveOnTheReversedMove) {
  // expect is the kind the reversed action should have: In and Out change places, while the InOut
  // kinds stay as they are.
  struct Case {
    std::shared_ptr<Ease> eased;
    EaseKind expect;
  } cases[] = {{EaseIn::create(MoveBy::create(1, {10, 0}), 2), EaseKind::Out},
               {EaseOut::create(MoveBy::create(1, {10, 0}), 2), EaseKind::In},
               {EaseInOut::create(MoveBy::create(1, {10, 0}), 2), EaseKind::InOut},
               {EaseSineIn::create(MoveBy::create(1, {10, 0})), EaseKind::SineOut},
               {EaseBackOut::create(MoveBy::create(1, {10, 0})), EaseKind::BackIn},
               {EaseElasticIn::create(MoveBy::create(1, {10, 0})), EaseKind::ElasticOut},
               {EaseBounceInOut::create(MoveBy::create(1, {10, 0})), EaseKind::BounceInOut}};
  for (auto& c : cases) {
    // reverse returns a plain action pointer, and the cast shows that the result is still an eased
    // action and not the bare reversed move.
    auto r = std::dynamic_pointer_cast<Ease>(c.eased->reverse());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind(), c.expect);
    EXPECT_EQ(r->param(), c.eased->param());
    auto n = Node::create();
    // The node is placed where the forward move would have ended, because the reversed move goes
    // by (-10, 0) from there.
    n->setPosition(10, 0);
    r->startWithTarget(n.get());
    r->update(0.5f);
    // For EaseIn with 2 the reverse is Out, about 0.707 at half time, so x is about 2.93. For
    // EaseBackOut it is BackIn, about -0.088, so x is first pushed out to about 10.88.
    EXPECT_NEAR(n->position().x, 10 - 10 * easeValue(c.expect, 0.5f, c.eased->param()), kEps);
    r->update(1);
    EXPECT_NEAR(n->position().x, 0, kEps);
  }
}

// ---- through the manager: safety and lifecycle ---------------------------------------------

struct Stage {
  // Members are built in this order and destroyed in the opposite one, so the driver exists before
  // the scene and the node are created and outlives the stage's hold on them.
  testsupport::Driver d;
  ScenePtr scene = Scene::create();
  NodePtr node = Node::create();
  // The node must be in the running scene, since actions of a node off stage stay paused.
  Stage() {
    scene->addChild(node);
    d.run(scene);
  }
};

TEST(ActionManagerRun, FirstStepIsTimeZeroAndDurationIsRespected) {
  Stage s;
  // 60 units in 1 s is one unit per frame at 60 frames a second, so the positions below can be
  // read as frame counts.
  s.node->runAction(MoveBy::create(1, {60, 0}));
  s.d.step();
  at(*s.node, 0, 0);
  s.d.step(30);
  at(*s.node, 30, 0);
  // 61 frames of movement where 60 would do: the extra one keeps rounding in the summed frame
  // times from leaving the move unfinished. Once done, the action is dropped from the manager.
  s.d.step(31);
  at(*s.node, 60, 0);
  EXPECT_EQ(s.node->numberOfRunningActions(), 0);
}

TEST(ActionManagerRun, ZeroNegativeAndNaNDurationsCompleteAtTheFirstStep) {
  Stage s;
  for (float dur : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    // Back to the origin, so that every duration has to bring the node to (5, 5) by itself.
    s.node->setPosition(0, 0);
    s.node->runAction(MoveTo::create(dur, {5, 5}));
    s.d.step();
    if (std::isinf(dur)) {
      s.node->stopAllActions();  // an endless move: stopped, nothing else
      continue;
    }
    at(*s.node, 5, 5);
    EXPECT_EQ(s.node->numberOfRunningActions(), 0) << dur;
    EXPECT_TRUE(std::isfinite(s.node->position().x));
  }
  // Three times an instant is still 0 s long.
  auto r = Repeat::create(CallFunc::create([] {}), 3);
  EXPECT_EQ(r->duration(), 0);
  // A speed that is not a number must not find its way into the position, where it would stay
  // through later additions.
  s.node->runAction(
      Speed::create(MoveBy::create(1, {1, 0}), std::numeric_limits<float>::quiet_NaN()));
  s.d.step(3);
  EXPECT_TRUE(std::isfinite(s.node->position().x));
}

TEST(ActionManagerRun, StoppingAllActionsFromInsideOneOfThemIsSafe) {
  Stage s;
  NodePtr n = s.node;
  int after = 0;
  n->runAction(MoveBy::create(1, {0, 100}));
  // Both calls are instants and would normally run in the same step. The first one stops its own
  // sequence while that sequence is still running, so the sequence must notice this before it goes
  // on to the second call.
  n->runAction(Sequence::create({CallFunc::create([n] { n->stopAllActions(); }),
                                 CallFunc::create([&] { ++after; }), MoveBy::create(1, {100, 0})}));
  n->runAction(MoveBy::create(1, {0, -100}));
  // Two seconds, enough for the moves to finish if one of them had survived the stop.
  s.d.step(120);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  // The first move ran one step (t = 0) before the stop: nothing moved.
  at(*n, 0, 0);
}

TEST(ActionManagerRun, ACallbackMayRemoveAndDestroyItsOwnNode) {
  Stage s;
  NodeWeak weak = s.node;
  int later = 0;
  // The node removes itself from inside its own sequence, so the manager has to keep the running
  // action intact until the call returns.
  s.node->runAction(Sequence::create(
      {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++later; })}));
  auto other = Node::create();
  s.scene->addChild(other);
  // The second way to the same situation: a callback clears the whole scene, its own node
  // included. It captures a plain pointer, so it does not keep the scene alive.
  other->runAction(Sequence::create(
      {DelayTime::create(0.1f),
       CallFunc::create([scene = s.scene.get()] { scene->removeAllChildren(); })}));
  // The test gives up its own references, which leaves the scene as the owner of both nodes.
  // Removing them then really destroys them in the middle of the step.
  s.node.reset();
  other.reset();
  s.d.step(30);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(later, 0);  // removed with cleanup: the rest of its sequence never ran
  EXPECT_TRUE(s.scene->children().empty());
}

TEST(ActionManagerRun, ACallbackMayStartNewActions) {
  Stage s;
  NodePtr n = s.node;
  // The new move is started while the sequence that holds this call is still running on the same
  // node. It must be picked up later and add (0, 10).
  n->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([n] {
                                   n->runAction(MoveBy::create(0.1f, {0, 10}));
                                 })}));
  s.d.step(30);
  at(*n, 10, 10);

  // A callback that starts actions on many other nodes, mid-pass, while its own sequence
  // still has a move to run in the same step: the bookkeeping grows under the running
  // action, which carries on.
  std::vector<NodePtr> others;
  // 200 nodes are enough to make containers grow during the pass, so references into them held
  // across the call would no longer be valid.
  n->runAction(Sequence::create({CallFunc::create([&] {
                                   for (int i = 0; i < 200; ++i) {
                                     others.push_back(Node::create());
                                     s.scene->addChild(others.back());
                                     others.back()->runAction(MoveBy::create(0.1f, {1, 0}));
                                   }
                                 }),
                                 MoveBy::create(0.1f, {5, 0})}));
  s.d.step(30);
  // From (10, 10) the sequence's own move adds (5, 0), although it was started in the same step as
  // the 200 others.
  at(*n, 15, 10);
  for (const NodePtr& other : others) at(*other, 1, 0);
  // Counts the actions of every node, so it also shows that finished actions and their entries
  // were cleared away.
  EXPECT_EQ(s.d.director().actionManager().totalRunningActions(), 0);
}

TEST(ActionManagerRun, ActionOnANodeBeingDestroyedIsDropped) {
  Stage s;
  struct Dying : Node {
    // By the time this destructor runs, the last shared pointer is gone, so an action accepted
    // here would be left with a target that no longer exists.
    ~Dying() override { runAction(MoveBy::create(1, {1, 1})); }
  };
  {
    auto d = std::make_shared<Dying>();
    // One action is started while the node is alive and a second from its destructor; neither may
    // remain in the manager.
    d->runAction(MoveBy::create(1, {1, 1}));
  }
  s.d.step(5);
  EXPECT_EQ(s.d.director().actionManager().totalRunningActions(), 0);
}

TEST(ActionManagerRun, RemovedNodesActionsEndWithCleanupAndPauseWithout) {
  Stage s;
  NodePtr n = s.node;
  n->runAction(MoveBy::create(1, {60, 0}));
  s.d.step(11);  // 10 frames of movement
  // Without cleanup the action stays with the node, but its time stands still.
  n->removeFromParent(false);
  s.d.step(30);
  at(*n, 10, 0);  // off stage: paused
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  s.scene->addChild(n);
  // Ten frames give ten units, so coming back does not cost another step at time zero.
  s.d.step(10);
  at(*n, 20, 0);  // resumed where it stood
  n->removeFromParent(true);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  // Back on stage again, to show that the action was ended for good and not just paused.
  s.scene->addChild(n);
  s.d.step(10);
  at(*n, 20, 0);
}

TEST(ActionManagerRun, PauseAndResume) {
  Stage s;
  s.node->runAction(MoveBy::create(1, {60, 0}));
  int updates = 0;
  s.node->scheduleUpdate([&](float) { ++updates; });
  // Eleven frames give 11 updates but only 10 units of movement: an action spends its first step
  // at time zero, an update callback does not.
  s.d.step(11);
  s.node->pause();
  s.d.step(20);
  at(*s.node, 10, 0);
  EXPECT_EQ(updates, 11);
  s.node->resume();
  // Five frames, five units and five updates: both pick up where they stopped and do not make up
  // for the 20 paused frames.
  s.d.step(5);
  at(*s.node, 15, 0);
  EXPECT_EQ(updates, 16);
  // The same hold taken directly at the manager; the move stops at 15 and goes on to 20.
  s.d.director().actionManager().pauseTarget(s.node.get());
  s.d.step(5);
  at(*s.node, 15, 0);
  s.d.director().actionManager().resumeTarget(s.node.get());
  s.d.step(5);
  at(*s.node, 20, 0);
}

TEST(ActionManagerRun, StopOneByPointerAndByTag) {
  Stage s;
  // runAction returns a plain pointer that owns nothing. Here it only serves to name the action to
  // stop.
  Action* a = s.node->runAction(MoveBy::create(1, {60, 0}));
  auto tagged = RotateBy::create(1, 60);
  tagged->setTag(42);
  s.node->runAction(tagged);
  EXPECT_EQ(s.node->actionByTag(42), tagged.get());
  EXPECT_EQ(s.node->numberOfRunningActions(), 2);
  s.node->stopAction(a);
  s.node->stopActionByTag(42);
  EXPECT_EQ(s.node->numberOfRunningActions(), 0);
  EXPECT_EQ(s.node->actionByTag(42), nullptr);
  s.node->stopAction(a);  // already gone: ignored
  s.d.step(10);
  at(*s.node, 0, 0);
}

// ---- timing: delayed calls, repeating calls and per-frame updates --------------------------

TEST(Scheduling, DelayedCallRunsOnceAfterItsDelayAndIsCancelledWithTheActions) {
  Stage s;
  int calls = 0;
  s.node->scheduleOnce([&] { ++calls; }, 0.5f);
  // A delayed call counts as a running action of the node, and for that reason stopAllActions
  // further down cancels it too.
  EXPECT_EQ(s.node->numberOfRunningActions(), 1);
  // The first frame is time zero, so 30 frames amount to only 29/60 s, just short of the 0.5 s
  // delay. Two more bring it to 31/60.
  s.d.step(30);
  EXPECT_EQ(calls, 0);
  s.d.step(2);
  EXPECT_EQ(calls, 1);
  s.d.step(60);
  EXPECT_EQ(calls, 1);
  s.node->scheduleOnce([&] { ++calls; }, 0.1f);
  s.node->stopAllActions();
  s.d.step(60);
  EXPECT_EQ(calls, 1);
}

TEST(Scheduling, OffStageNodeWaitsAndCarriesOnWhenBack) {
  Stage s;
  int calls = 0;
  s.node->scheduleOnce([&] { ++calls; }, 0.5f);
  // 16 frames are 15/60 = 0.25 s of the delay, half of it.
  s.d.step(16);
  s.node->removeFromParent(false);
  s.d.step(120);
  EXPECT_EQ(calls, 0);
  s.scene->addChild(s.node);
  // 15 + 14 = 29 frames of time, still below 30. If the 120 frames off stage had counted, the call
  // would have come long ago.
  s.d.step(14);
  EXPECT_EQ(calls, 0);
  s.d.step(4);
  EXPECT_EQ(calls, 1);
}

TEST(Scheduling, RepeatingCallCountsAndIntervals) {
  Stage s;
  std::vector<float> passed;
  // Interval 0.25 s, two repeats, first call after 0.5 s: calls at 0.5, 0.75 and 1 s. The callback
  // receives the time since the previous call, or since the start for the first one.
  s.node->schedule([&](float dt) { passed.push_back(dt); }, 0.25f, 2, 0.5f);
  s.d.step(200);
  ASSERT_EQ(passed.size(), 3u);  // the first call and two repeats
  EXPECT_NEAR(passed[0], 0.5f, 1e-4f);
  EXPECT_NEAR(passed[1], 0.25f, 1e-4f);
  int everyFrame = 0;
  // Interval 0 means a call in every frame. Only calls with a positive dt are counted, so the
  // first frame must bring a real dt as well.
  s.node->schedule([&](float dt) { everyFrame += dt > 0; }, 0);
  s.d.step(10);
  EXPECT_EQ(everyFrame, 10);
  s.node->stopAllActions();
  s.d.step(10);
  EXPECT_EQ(everyFrame, 10);
}

TEST(Scheduling, UpdateRunsWithDtAndMayUnscheduleOrRemoveItself) {
  Stage s;
  float total = 0;
  int calls = 0;
  NodePtr n = s.node;
  // The node holds this closure, so capturing a shared pointer to the node would keep both alive
  // for ever. A plain pointer avoids that cycle.
  n->scheduleUpdate([&, raw = n.get()](float dt) {
    total += dt;
    if (++calls == 5) raw->unscheduleUpdate();
  });
  EXPECT_TRUE(n->hasUpdate());
  s.d.step(10);
  EXPECT_EQ(calls, 5);
  // Five calls of 1/60 s each: the first update already receives a full frame, unlike the first
  // step of an action.
  EXPECT_NEAR(total, 5.0f / 60, 1e-5f);
  EXPECT_FALSE(n->hasUpdate());

  NodeWeak weak = n;
  int selfRemovals = 0;
  n->scheduleUpdate([&, raw = n.get()](float) {
    ++selfRemovals;
    raw->removeFromParent();
  });
  // With both references gone the scene is the last owner, so the removal inside the callback
  // takes away the node whose closure is still running.
  n.reset();
  s.node.reset();
  s.d.step(5);
  EXPECT_EQ(selfRemovals, 1);
  EXPECT_TRUE(weak.expired());
}

TEST(Scheduling, ReplacingTheUpdateFromInsideItIsSafe) {
  Stage s;
  std::vector<int> seen;
  NodePtr n = s.node;
  n->scheduleUpdate([&, raw = n.get()](float) {
    seen.push_back(1);
    raw->scheduleUpdate([&](float) { seen.push_back(2); });
    seen.push_back(1);  // the replaced closure is still alive here
  });
  // The first frame runs the old closure to its end and gives 1, 1. The new one waits for the next
  // frame and gives one 2 in each of the other two.
  s.d.step(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2}));
}

}  // namespace
