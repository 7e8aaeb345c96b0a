/*
 * Turns a picture by its current speed on each update, with a state that decides how that speed
 * changes. Touches switch between accelerating and running, while update does the stepping and the
 * turning. Rest is reached only through the stop state, once the speed is no longer above 0.
 */
#include "src/app/utils/decor/Widget_Windmill.h"

#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/WidgetPicture.h"

std::shared_ptr<Windmill> Windmill::create(const std::string& fileName, float runSpeed,
                                           float maxSpeed, float increase) {
  std::shared_ptr<Windmill> self(new Windmill(runSpeed, maxSpeed, increase));
  decor::wearPicture(*self, fileName);
  std::weak_ptr<Windmill> weak = self->weakSelf<Windmill>();
  // The node holds this handler, so a shared pointer here would keep the windmill alive through
  // itself.
  self->setTouchHandler([weak](const engine::TouchEvent& e) {
    auto windmill = weak.lock();
    return windmill ? windmill->touchEvent(e) : false;
  });
  self->setTouchEnabled(true);
  self->startUpdate();
  return self;
}

Windmill::Windmill(float runSpeed, float maxSpeed, float increase)
    : runSpeed_(runSpeed), maxSpeed_(maxSpeed), increase_(increase) {}

void Windmill::startUpdate() {
  // Both create and accelerate call this; the check keeps a running update from being scheduled
  // again.
  if (!hasUpdate()) scheduleUpdate([this](float dt) { update(dt); });
}

void Windmill::setState(int state) {
  if (state != wmState_) wmState_ = state;
}

bool Windmill::touchEvent(const engine::TouchEvent& event) {
  if (event.name == "began") {
    // This applies in any state, so a touch also wakes a resting windmill.
    setState(STATE_ACCELERATE);
    return true;
  }
  if (decor::isRelease(event)) setState(STATE_RUN);
  return false;
}

void Windmill::accelerate(float startSpeed, float maxSpeed) {
  setState(STATE_ACCELERATE);
  stopAllActions();
  startUpdate();
  speed_ = startSpeed;
  maxSpeed_ = maxSpeed;
}

void Windmill::decelerate(float startSpeed, float minSpeed) {
  speed_ = startSpeed;
  maxSpeed_ = minSpeed;
}

void Windmill::update(float dt) {
  switch (wmState_) {
    case STATE_REST:
      return;
    case STATE_RUN:
      // With the default 200 and step 4, a start from 0 takes 50 frames.
      if (speed_ < runSpeed_)
        speed_ += increase_;
      else if (speed_ > runSpeed_)
        speed_ -= increase_;
      break;
    case STATE_STOP:
      if (speed_ > 0)
        speed_ -= increase_;
      else
        wmState_ = STATE_REST;
      break;
    case STATE_ACCELERATE:
      if (speed_ < maxSpeed_) speed_ += increase_;
      break;
    default:
      break;
  }
  setRotation(rotation() + speed_ * dt);
}
