/*
 * Walks an ant from its birth point to its destination again and again, each trip being one action
 * sequence whose last step starts the next. A tap replaces the trip with a timed cry, after which
 * refreshMoveType1 plans the rest of the way from where the ant stands. state_ follows the
 * sequence and also blocks a second tap during the cry.
 */
#include "src/app/utils/decor/Mayi1.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"

Mayi1::Mayi1(const CritterRecord& record) : record_(record) {
  CreateArmature::init("game1_2_2ant");
}

std::shared_ptr<Mayi1> Mayi1::create(const CritterRecord& record) {
  std::shared_ptr<Mayi1> self(new Mayi1(record));
  self->init();
  return self;
}

void Mayi1::init() {
  // Any other moveType returns before the speed check and leaves the ant unplaced, unscaled and
  // deaf to touched().
  if (record_.moveType != TYPE_SINGLE_MOVE || !decor::checkSpeed("Mayi1", record_.moveSpeed))
    return;
  started_ = true;
  moveType1Start();
}

void Mayi1::moveType1Start() {
  setScale(record_.preScale);
  setScaleX(record_.flipX ? -record_.preScale : record_.preScale);
  restartMoveType1(record_.bornx, record_.borny);
}

void Mayi1::restartMoveType1(float x, float y) { refreshMoveType1(x, y, true); }

void Mayi1::refreshMoveType1(float x, float y, bool withPrefix) {
  // The time comes from the x distance alone; a different desty slants the path without
  // lengthening the trip.
  const float seconds = decor::tripSeconds(x, record_.destx, record_.moveSpeed);
  std::vector<engine::ActionPtr> plan;
  if (withPrefix) {
    plan.push_back(engine::Place::create({x, y}));
    plan.push_back(engine::CallFunc::create([this] { state_ = STATE_STAND; }));
    plan.push_back(engine::DelayTime::create(3));
  }
  const engine::Vec2 dest{record_.destx, record_.desty};
  plan.push_back(engine::CallFunc::create([this, seconds, dest] {
    state_ = STATE_MOVE;
    play("ant_move");
    decor::runInCycle(*this, engine::MoveTo::create(seconds, dest));
  }));
  // The move runs beside this sequence, so an equal wait holds the restart back until the ant has
  // arrived.
  plan.push_back(engine::DelayTime::create(seconds));
  plan.push_back(engine::CallFunc::create([this] {
    stop();
    restartMoveType1(record_.bornx, record_.borny);
  }));
  // The plan replaces the trip under way and its move, so that a second start runs one.
  decor::replaceCycle(*this, zq::sequence(plan));
}

void Mayi1::touched() {
  if (started_) type1TouchRestart();
}

void Mayi1::type1TouchRestart() {
  if (state_ == STATE_CRY) return;
  state_ = STATE_CRY;
  stop();
  stopAllActions();
  play("ant_cry");
  // No prefix: the ant is not put back at its birth point, and a tap during the 3 s rest drops
  // what was left of it.
  decor::replaceCycle(*this, decor::delayedCall(4, [this] {
    refreshMoveType1(position().x, position().y, false);
  }));
}

bool Mayi1::checkTouched(float x, float y) { return isVisible() && isTouchInArmature(x, y); }
