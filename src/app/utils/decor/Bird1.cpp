/*
 * Runs a bird through a stand, sing and fly circuit in which timed actions and movement-complete
 * events hand control to each other. The wait set in init() leads to the song loop; a tap breaks
 * that loop and plays the take-off, whose end starts the flight, and the landing's end starts the
 * song loop again. The wait, the loop and the flight all sit in lane 0 of the node's cycle, so
 * starting one ends the one before.
 */
#include "src/app/utils/decor/Bird1.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/config.h"

Bird1::Bird1(const CritterRecord& record) : record_(record) { initArmature("game2_GC_bird"); }

std::shared_ptr<Bird1> Bird1::create(const CritterRecord& record) {
  std::shared_ptr<Bird1> self(new Bird1(record));
  self->init();
  return self;
}

void Bird1::init() {
  setPosition(record_.bornx + 50 * SCALE_FACTOR, record_.borny);
  setAnchorPoint({0.5f, 0});
  setScale(double(record_.preScale));
  setFlippedX(record_.flipx);
  if (record_.moveType == SING_AND_FLY) {
    decor::replaceCycle(*this, decor::delayedCall(float(decor::randomWhole(1, 3).value_or(1)),
                                                  [this] { standSing(); }));
  }
  std::weak_ptr<Bird1> weak = weakSelf<Bird1>();
  decor::installReleaseTap(
      addTouchNode(),
      [weak](const engine::TouchEvent&) {
        // The weak pointer makes a release that arrives after the bird is gone do nothing. A bird
        // of another moveType still claims the touch but does not fly.
        auto self = weak.lock();
        if (self && self->record_.moveType == SING_AND_FLY) self->touchFly();
      },
      false);
  MovementEventList events;
  events.completeList = HandlerMap{
      {"qifei", [this](const std::string&) { flyAway(); }},
      {"jiangluo", [this](const std::string&) { standSing(); }},
  };
  setMovementEventList(std::move(events));
}

void Bird1::standSing() {
  state_ = STATE_STAND;
  const std::string song = record_.singName;
  engine::ActionPtr loop = engine::RepeatForever::create(zq::sequence({
      engine::CallFunc::create([this] { play("daiji"); }),
      engine::DelayTime::create(4),
      engine::CallFunc::create([this] { play("daiji"); }),
      engine::DelayTime::create(4),
      engine::CallFunc::create([this, song] {
        zq::playSound("common/bird02.ogg");
        play(song);
      }),
      engine::DelayTime::create(2.5f),
  }));
  // The loop replaces the first wait or a loop already running.
  decor::replaceCycle(*this, loop);
}

void Bird1::touchFly() {
  // The state stays STATE_FLY until the landing movement completes and standSing() resets it, so
  // taps during the whole round trip are ignored.
  if (state_ == STATE_FLY) return;
  state_ = STATE_FLY;
  stop();
  // The song loop or the first wait.
  decor::stopCycle(*this);
  play("qifei");
}

void Bird1::flyAway() {
  play("fei");
  const engine::Vec2 perch = position();
  // Off the background's edges, not the screen's.
  const float right = MAX_PIC_WIDTH + 100, left = -100;
  const bool mirrored = record_.flipx;
  const float away = mirrored ? right : left;
  const float back = mirrored ? left : right;
  // The way out is timed by distance: from x = 500 to -100 it is 600 / 180, about 3.3 s. The way
  // back has a fixed time, whatever the distance.
  const float out = std::fabs(away - perch.x) / kFlySpeed;
  decor::replaceCycle(*this, zq::sequence({
                                 engine::MoveTo::create(out, {away, perch.y}),
                                 engine::DelayTime::create(2),
                                 engine::Place::create({back, perch.y}),
                                 engine::MoveTo::create(mirrored ? 4.0f : 3.0f, perch),
                                 engine::CallFunc::create([this] { play("jiangluo"); }),
                             }));
}
