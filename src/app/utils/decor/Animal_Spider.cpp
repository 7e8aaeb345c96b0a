/*
 * Walks the spider by a sequence that ends in calling move() again, so each walk draws its target
 * and pause afresh from the stored area and range. startMove() stores those and starts the chain
 * from wherever the spider stands.
 */
#include "src/app/utils/decor/Animal_Spider.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"

Spider::Spider(const SpiderConfig& row) : config(row) { initArmature(row.armaName); }

std::shared_ptr<Spider> Spider::create(int loadID) {
  const SpiderConfig* row = AnimalConfig::spiderRow(loadID);
  if (!row) return nullptr;
  return std::shared_ptr<Spider>(new Spider(*row));
}

void Spider::doMove() {
  if (getCurrentMovementID() != config.move_animName) play(config.move_animName, -1, 1);
}

void Spider::startMove(engine::Rect area, float speed, engine::Vec2 pauses) {
  // The speed is a divisor in move(), so it is checked before anything is stored.
  if (!decor::checkSpeed("Spider", speed)) return;
  mRect_ = area;
  mSpeed = speed;
  delays = pauses;
  doMove();
  move();
}

void Spider::move() {
  const engine::Vec2 here = position();
  const engine::Vec2 target{
      float(decor::randomStep(mRect_.minX(), mRect_.maxX(), 1).value_or(here.x)),
      float(decor::randomStep(mRect_.minY(), mRect_.maxY(), 1).value_or(here.y))};
  // A constant pace whatever the distance: from (0, 0) to (30, 40) at speed 10 takes 50 / 10 = 5
  // s.
  const float walk = (target - here).length() / mSpeed;
  const float pause = float(decor::randomStep(delays.x, delays.y, 0.1).value_or(delays.x));
  // The walk replaces the one running: a second startMove leaves one walking cycle.
  decor::replaceCycle(
      *this, zq::sequence({engine::MoveTo::create(walk, target), engine::DelayTime::create(pause),
                           engine::CallFunc::create([this] { move(); })}));
}
