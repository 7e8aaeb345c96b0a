#include "src/app/utils/decor/LineWalkerCritter.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"

LineWalkerCritter::LineWalkerCritter(LineWalkerRow row, const CritterRecord& record)
    : row_(std::move(row)), record_(record) {
  initArmature(row_.armature);
}

void LineWalkerCritter::init() {
  std::weak_ptr<LineWalkerCritter> weak = weakSelf<LineWalkerCritter>();
  decor::installReleaseTap(
      addTouchNode(),
      [weak](const engine::TouchEvent&) {
        auto self = weak.lock();
        if (self && self->started_ && self->record_.moveType == 1) self->onTap();
      },
      true);
  const bool known = record_.moveType == 1 || startsOtherMode();
  if (!known || !decor::checkSpeed(row_.className, record_.moveSpeed)) return;
  started_ = true;
  if (record_.moveType == 1)
    moveType1Start();
  else
    startOtherMode();
}

void LineWalkerCritter::place() {
  const bool mirrored = record_.flipX == row_.mirroredWhenFlipX;
  setPosition(record_.bornx, record_.borny);
  setOpacity(0);
  setScale(double(record_.preScale));
  setScaleX(double(mirrored ? -record_.preScale : record_.preScale));
}

void LineWalkerCritter::moveType1Start() {
  place();
  restartMoveType1(record_.bornx, record_.borny);
}

void LineWalkerCritter::restartMoveType1(float x, float y) { refreshMoveType1(x, y, true); }

void LineWalkerCritter::after(float seconds, std::function<void()> then) {
  // The call is an action of this node, so it ends with the node.
  decor::replaceCycle(*this, decor::delayedCall(seconds, std::move(then)));
}

void LineWalkerCritter::refreshMoveType1(float x, float y, bool withPrefix) {
  if (refreshStopsActions()) stopAllActions();
  // The whole plan is one sequence, so that its waits add up exactly.
  std::vector<engine::ActionPtr> plan;
  if (withPrefix) {
    // The appearance: placed, fading in over 2 s, fully visible for the last second.
    plan.push_back(engine::Place::create({x, y}));
    plan.push_back(engine::CallFunc::create([this] {
      state_ = STATE_STAND;
      allFadeTo(2, 255);
    }));
    plan.push_back(engine::DelayTime::create(3));
  }
  if (row_.travel == LineWalkerRow::Travel::Steps) {
    if (withPrefix || !row_.noStepPastDest || !pastDest(x))
      addSteps(plan, decor::stepCount(x, record_.destx, record_.moveSpeed));
  } else
    addSwim(plan, x);
  // Faded out: 4 s after the fade began, the trip starts over at the birth point.
  plan.push_back(engine::CallFunc::create([this] {
    state_ = STATE_STAND;
    allFadeTo(2, 0);
  }));
  plan.push_back(engine::DelayTime::create(4));
  plan.push_back(engine::CallFunc::create([this] {
    stop();
    restartMoveType1(record_.bornx, record_.borny);
  }));
  // The plan replaces the trip under way and its moves, so that a second start runs one.
  decor::replaceCycle(*this, zq::sequence(plan));
}

bool LineWalkerCritter::pastDest(float x) const {
  // A walk that ends on destx may land a rounding error beyond it.
  const float beyond = walksLeftwards() ? record_.destx - x : x - record_.destx;
  return beyond > record_.moveSpeed * 1e-3f;
}

void LineWalkerCritter::addSteps(std::vector<engine::ActionPtr>& plan, long long laughs) {
  const engine::Vec2 step{walksLeftwards() ? -record_.moveSpeed : record_.moveSpeed, 0};
  const float seconds = record_.laughInterval;
  auto walk = [this] {
    state_ = STATE_MOVE;
    play(row_.walkMovement);
  };
  if (laughs > 0) {
    // One step and its laugh, repeated: the steps are made as the trip goes.
    engine::ActionPtr stepAndLaugh = zq::sequence({
        engine::CallFunc::create(walk),
        engine::MoveBy::create(seconds, step),
        engine::CallFunc::create([this] {
          stop();
          state_ = STATE_SMILE;
          onStepEnd();
        }),
        engine::DelayTime::create(row_.laughSeconds),
    });
    plan.push_back(engine::Repeat::create(stepAndLaugh, int(laughs)));
  }
  // The last step: the walk goes on playing; the fade comes 4 s after the step began.
  plan.push_back(engine::CallFunc::create([this, walk, seconds, step] {
    walk();
    decor::runInCycle(*this, engine::MoveBy::create(seconds, step));
  }));
  plan.push_back(engine::DelayTime::create(4));
}

void LineWalkerCritter::addSwim(std::vector<engine::ActionPtr>& plan, float x) {
  const float seconds = decor::tripSeconds(x, record_.destx, record_.moveSpeed);
  const engine::Vec2 dest{record_.destx, record_.desty};
  plan.push_back(engine::CallFunc::create([this, seconds, dest] {
    state_ = STATE_MOVE;
    play(row_.walkMovement);
    decor::runInCycle(*this, engine::MoveTo::create(seconds, dest));
  }));
  // The fade ends with the arrival.
  plan.push_back(engine::DelayTime::create(std::max(0.0f, seconds - 2)));
}
