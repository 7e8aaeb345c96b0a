/*
 * Paces a mouse around its birth point and makes it run off when tapped. type1Walk builds one
 * cycle and calls itself at the end; type1Touch puts the run in place of that cycle and finishes
 * in type1WalkRestart, which leads back to pacing. state_ tells the two phases apart.
 */
#include "src/app/utils/decor/Mouse1.h"

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"

Mouse1::Mouse1(const CritterRecord& record) : record_(record) {
  CreateArmature::init("game1_3_3mouse");
}

// init() needs shared_from_this(), which works only once a shared_ptr owns the mouse, so it cannot
// run in the constructor.
std::shared_ptr<Mouse1> Mouse1::create(const CritterRecord& record) {
  std::shared_ptr<Mouse1> self(new Mouse1(record));
  self->init();
  return self;
}

void Mouse1::init() {
  addTouchNode();
  // A weak pointer, so that the handler does not keep the mouse alive.
  std::weak_ptr<Mouse1> weak = std::static_pointer_cast<Mouse1>(shared_from_this());
  decor::installReleaseTap(
      getTouchNode(),
      [weak](const engine::TouchEvent&) {
        auto self = weak.lock();
        if (self && self->record_.moveType == TYPE_NORMAL_TOUCH_RUN) self->type1Touch();
      },
      false);
  if (record_.moveType != TYPE_NORMAL_TOUCH_RUN) return;
  setPosition(record_.bornx, record_.borny);
  setScale(record_.preScale);
  moveType1Start();
}

void Mouse1::moveType1Start() { type1WalkRestart(); }

void Mouse1::type1WalkRestart() {
  stop();
  setOpacity(0);
  // Placed before type1Walk, which reads the position to choose the facing.
  setPosition(record_.bornx, record_.borny);
  allFadeTo(1, 255);
  type1Walk();
}

void Mouse1::type1Walk() {
  state_ = STATE_MOVE;
  int d = decor::randomWhole(30, 80).value_or(30);
  if (engine::globalRandom().range(1, 2) == 2) d = -d;
  // Measured from the birth point, not the current position, so the pacing cannot drift: with
  // bornx 300, -50 gives 250 and a following 40 gives 340, a 90 unit walk to the right, flipped.
  // Each walk takes 3 s whatever its length.
  const engine::Vec2 target{record_.bornx + float(d), record_.borny};
  // The art faces left, the way the mouse runs off.
  setFlippedX(position().x < target.x);
  decor::replaceCycle(*this, zq::sequence({
                                 engine::CallFunc::create([this] { play("mouse_taitou"); }),
                                 engine::DelayTime::create(4),
                                 engine::CallFunc::create([this] { play("mouse_zou"); }),
                                 engine::MoveTo::create(3, target),
                                 engine::CallFunc::create([this] { type1Walk(); }),
                             }));
}

void Mouse1::type1Touch() {
  // Further taps are dropped for the 1.6 + 3 = 4.6 s away, until type1Walk sets STATE_MOVE again.
  if (state_ == STATE_ESCAPE) return;
  state_ = STATE_ESCAPE;
  setFlippedX(false);
  decor::stopCycle(*this);
  play("mouse_pao");
  zq::playSound("common/py_feiguoqu.ogg");
  decor::replaceCycle(*this, zq::sequence({
                                 engine::MoveTo::create(1.6f, {-100, record_.borny}),
                                 engine::DelayTime::create(3),
                                 engine::CallFunc::create([this] { type1WalkRestart(); }),
                             }));
}
