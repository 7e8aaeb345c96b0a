/*
 * Drives the flier as a chain in which each step schedules the next on a single cycle of the node.
 * A thought picks a free flight or a perch hop; both go through flyTo, which turns the flier,
 * bends the path and names the step to call on arrival. A hop arrives at a rest, whose timer leads
 * to the next thought, while a free flight leads straight to one. Each flight or rest replaces the
 * cycle before it, so one chain runs at a time.
 */
#include "src/app/utils/decor/Animal_Fly.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/config.h"

namespace {

// Free flights keep this far from the screen's edge they head for, and within this height
// of the flier.
constexpr float kEdgeMargin = 150;
constexpr float kHeightRange = 100;

}  // namespace

// fDir starts as the direction of the art, so setDir mirrors only when a flight needs the other
// side.
Fly::Fly(const FlyConfig& config, float hRate, float mSpeed, float easeRate)
    : config(config), hRate(hRate), mSpeed(mSpeed), easeRate(easeRate), fDir(config.default_dir) {
  initArmature(config.armaName);
}

std::shared_ptr<Fly> Fly::create(const FlyConfig& config, float hRate, float mSpeed,
                                 float easeRate) {
  return std::shared_ptr<Fly>(new Fly(config, hRate, mSpeed, easeRate));
}

void Fly::startFly(std::vector<engine::Vec2> points, int startIndex, bool allowFreedom) {
  // Checked before anything is stored, because flyTo divides by mSpeed.
  if (!decor::checkSpeed("Fly", mSpeed)) return;
  if (startIndex < 0 || size_t(startIndex) >= points.size()) {
    engine::logError("Fly: start perch " + std::to_string(startIndex) + " is not one of the " +
                     std::to_string(points.size()) + " perches; the flier stays unstarted");
    return;
  }
  // The new cycle replaces a running one, also when it schedules nothing (one perch).
  decor::stopCycle(*this);
  fallPoints = std::move(points);
  freedom = allowFreedom;
  curPosIdx = startIndex;
  // No previous perch yet, so the first hop may go to any perch but the starting one.
  prePosIdx.reset();
  setPosition(fallPoints[size_t(startIndex)]);
  thinking();
}

void Fly::setState(int state) {
  if (state == curState) return;
  curState = state;
  if (state == STATE_REST)
    doStand();
  else
    doMove();
}

void Fly::doStand() {
  // Asking for the movement already playing would start its loop over, hence the check.
  if (getCurrentMovementID() != config.stand_animName) play(config.stand_animName, -1, 1);
}

void Fly::doMove() {
  if (getCurrentMovementID() != config.move_animName) play(config.move_animName, -1, 1);
}

void Fly::setDir(int dir) {
  if (dir == fDir) return;
  fDir = dir;
  flipX();
}

void Fly::thinking() {
  // An even draw between the two; with free flights switched off, both outcomes end in a perch
  // hop.
  if (decor::randomWhole(1, 2).value_or(2) == 1)
    freedomFly();
  else
    destinationFly();
}

void Fly::freedomFly() {
  if (!freedom) {
    destinationFly();
    return;
  }
  setState(STATE_FREEDOM);
  flyTo(freedomTarget(), kFreedomArcRate, &Fly::thinking);
}

void Fly::destinationFly() {
  const std::optional<engine::Vec2> perch = getSelPoint();
  // With no perch to go to, nothing more is scheduled and the cycle ends here; a lone perch ends
  // it at the first thought.
  if (!perch) return;
  setState(STATE_FLY);
  flyTo(*perch, hRate, &Fly::rest);
}

void Fly::rest() {
  if (curState == STATE_FREEDOM) {
    thinking();
    return;
  }
  setState(STATE_REST);
  const float wait = float(decor::randomStep(2.0, 10.0, 0.1).value_or(2.0));
  decor::replaceCycle(*this, decor::delayedCall(wait, [this] { thinking(); }));
}

std::optional<engine::Vec2> Fly::getSelPoint() {
  std::vector<int> candidates;
  for (int i = 0; i < int(fallPoints.size()); ++i)
    if (i != curPosIdx && (!prePosIdx || i != *prePosIdx)) candidates.push_back(i);
  if (candidates.empty()) return std::nullopt;
  const int pick = decor::randomWhole(0, double(candidates.size() - 1)).value_or(0);
  // The old perch is saved before it is overwritten. Both indexes change when the hop is chosen,
  // so during the flight currentPerch() already names the destination. With three perches one
  // candidate is left after the first hop, and a round such as 0, 1, 2, 0 repeats.
  prePosIdx = curPosIdx;
  curPosIdx = candidates[size_t(pick)];
  return fallPoints[size_t(curPosIdx)];
}

engine::Vec2 Fly::freedomTarget() const {
  const float W = CONFIG_SCREEN_WIDTH, H = CONFIG_SCREEN_HEIGHT;
  engine::Vec2 origin{0, 0};
  float sx = position().x;
  if (const engine::Node* holder = parent()) {
    origin = holder->convertToNodeSpace({0, 0});
    sx = holder->convertToWorldSpace(position()).x;
  }
  const float L0 = origin.x, B0 = origin.y, y = position().y;
  double left = L0, right = L0 + W;
  // The flier keeps its heading unless it is within the margin of the edge it faces; then the
  // whole width is open and it may turn back. With a screen 1000 wide and the parent at its
  // origin, a left-facing flier at 300 draws x from 0 to 300, one at 100 from 0 to 1000.
  if (fDir == DIR_LEFT && sx > kEdgeMargin)
    right = L0 + sx;
  else if (fDir == DIR_RIGHT && sx < W - kEdgeMargin)
    left = L0 + sx;
  const double x = decor::randomStep(left, right, 0.01).value_or(position().x);
  const double low = std::max(y - kHeightRange, B0), high = std::min(y + kHeightRange, B0 + H);
  // A flier more than the range above or below the screen keeps its height.
  const double ty = low > high ? y : decor::randomStep(low, high, 0.01).value_or(y);
  return {float(x), float(ty)};
}

// Lifts the control point off the midpoint by an amount that grows as the flight gets flatter:
// none for a vertical flight, distance times arcRate for a level one. From (0, 0) to (300, 0) at
// rate 1/3 the lift is 100, giving control point (150, 100) and length 300 + 100 = 400. That
// length is an estimate used for timing, not the measured curve.
Fly::FlightPath Fly::calculateCtrlPointAndDis(engine::Vec2 destPos, float arcRate) const {
  const engine::Vec2 from = position();
  const double dx = double(destPos.x) - from.x, dy = double(destPos.y) - from.y;
  const double mx = (double(from.x) + destPos.x) / 2, my = (double(from.y) + destPos.y) / 2;
  const double distance = std::hypot(dx, dy);
  double theta;  // degrees
  if (dy == 0)
    theta = 90;
  else if (dx == 0)
    theta = 0;
  else
    // A midpoint on the x axis takes the sign of one above it.
    theta = std::copysign(std::atan(std::fabs(dx) / std::fabs(dy)) * 180 / std::numbers::pi,
                          my < 0 ? -1.0 : 1.0);
  const double len = theta / 90 * distance * arcRate;
  const double rad = theta * std::numbers::pi / 180;
  double cx = len * std::cos(rad);
  const double cy = len * std::sin(rad);
  // For a midpoint on or above the x axis this keeps the lift square to the flight and upwards:
  // from (0, 0) to (100, 100) at rate 0.3 it is about (-15, 15).
  if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0)) cx = -cx;
  return {{float(mx + cx), float(my + cy)}, float(distance + len)};
}

void Fly::flyTo(engine::Vec2 target, float arcRate, void (Fly::*arrived)()) {
  if (target.x > position().x)
    setDir(DIR_RIGHT);
  else if (target.x < position().x)
    setDir(DIR_LEFT);
  const FlightPath path = calculateCtrlPointAndDis(target, arcRate);
  // The second control point is the target itself, so only the first one bends the path. A length
  // of 400 at speed 80 takes 5 s; easing spreads the pace unevenly within that time.
  engine::ActionPtr curve =
      engine::BezierTo::create(path.length / mSpeed, path.ctrl, target, target);
  decor::replaceCycle(*this, zq::create(engine::EaseInOut::create(curve, easeRate),
                                        {.onComplete = [this, arrived] { (this->*arrived)(); }}));
}
