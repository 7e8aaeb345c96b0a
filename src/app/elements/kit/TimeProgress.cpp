/*
 * Builds a frame with a progress fill inside it and leaves all movement of the fill to
 * progressAct. The total time and the callback are only stored for their accessors and do not
 * drive the gauge.
 */
#include "src/app/elements/kit/TimeProgress.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"

std::shared_ptr<TimeProgress> TimeProgress::create(float totalTime,
                                                   std::function<void()> callback) {
  std::shared_ptr<TimeProgress> gauge(new TimeProgress());
  gauge->totalTime_ = totalTime;
  gauge->callback_ = std::move(callback);
  gauge->build();
  return gauge;
}

void TimeProgress::build() {
  frame_ = zq::sprite("fever/hospital_fs_02.png", 100,
                      engine::Director::instance().winSize().height / 2);
  addChild(frame_, 1);
  zq::fadeIn2(frame_, 1);
  fill_ =
      engine::ProgressTimer::create(engine::Sprite::create(zq::pic("fever/hospital_fs_03.png")));
  fill_->setPosition(46, 117);
  fill_->setScale(0.75f);
  // The midpoint at the lower edge fixes the fill's bottom, and the change rate of 0 across and 1
  // up lets only its height vary.
  fill_->setMidpoint({0, 0});
  fill_->setBarChangeRate({0, 1});
  fill_->setPercentage(kStartPercentage);
  frame_->addChild(fill_);
  zq::fadeIn2(fill_, 1);
  zq::PictureNodePtr shine = zq::sprite("fever/hospital_fs_04.png", 56, 140);
  frame_->addChild(shine, 100);
  zq::fadeIn2(shine, 1);
  frame_->addChild(zq::sprite("fever/hospital_fs_05.png", 88, 195), 100);
}

void TimeProgress::startCalc() {
  scheduleUpdate([](float) {});
}

void TimeProgress::stopCalc() { unscheduleUpdate(); }

void TimeProgress::progressAct(float time, float percentage) {
  // The start value is read at the call, so a new move continues from what is shown: from 30 to 80
  // in 2 s it passes 55 after 1 s. The weak handle keeps the action from owning the node it runs
  // on, and the cast is needed because it locks to a plain node.
  fill_->runAction(engine::ActionFloat::create(
      time, fill_->percentage(), percentage, [weak = engine::NodeWeak(fill_)](float value) {
        if (auto node = std::dynamic_pointer_cast<engine::ProgressTimer>(weak.lock()))
          node->setPercentage(value);
      }));
}
