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
  runAction(zq::sequence(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then))}));
}

void LineWalkerCritter::refreshMoveType1(float x, float y, bool withPrefix) {
  if (refreshStopsActions()) stopAllActions();
  auto trip = [this, x] {
    if (row_.travel == LineWalkerRow::Travel::Steps)
      runSteps(decor::stepCount(x, record_.destx, record_.moveSpeed));
    else
      runSwim(x);
  };
  if (!withPrefix) {
    trip();
    return;
  }
  // The appearance: placed, fading in over 2 s, fully visible for the last second.
  setPosition(x, y);
  state_ = STATE_STAND;
  allFadeTo(2, 255);
  after(3, trip);
}

void LineWalkerCritter::runSteps(long long laughsLeft) {
  const bool leftwards = record_.flipX == row_.leftwardsWhenFlipX;
  const float step = leftwards ? -record_.moveSpeed : record_.moveSpeed;
  const float seconds = record_.laughInterval;
  state_ = STATE_MOVE;
  play(row_.walkMovement);
  engine::ActionPtr move = engine::MoveBy::create(seconds, {step, 0});
  stepMove_ = move;
  runAction(move);
  if (laughsLeft > 0) {
    after(seconds, [this, laughsLeft] {
      stop();
      if (engine::ActionPtr held = stepMove_.lock(); held && held->target()) stopAction(held.get());
      state_ = STATE_SMILE;
      onStepEnd();
      after(row_.laughSeconds, [this, laughsLeft] { runSteps(laughsLeft - 1); });
    });
    return;
  }
  // The last step: the walk goes on playing; the fade 4 s after the step began, the start
  // over 4 s after that.
  after(4, [this] {
    state_ = STATE_STAND;
    allFadeTo(2, 0);
    after(4, [this] {
      stop();
      restartMoveType1(record_.bornx, record_.borny);
    });
  });
}

void LineWalkerCritter::runSwim(float x) {
  const float seconds = decor::tripSeconds(x, record_.destx, record_.moveSpeed);
  state_ = STATE_MOVE;
  play(row_.walkMovement);
  runAction(engine::MoveTo::create(seconds, {record_.destx, record_.desty}));
  after(std::max(0.0f, seconds - 2), [this] {
    state_ = STATE_STAND;
    allFadeTo(2, 0);
    after(4, [this] {
      stop();
      restartMoveType1(record_.bornx, record_.borny);
    });
  });
}
