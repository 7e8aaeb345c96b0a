/*
 * Builds the badge and its digit label once, then lets a delayed action start a repeating
 * one-second schedule, and from there the ticks own the count. Each tick lowers totalTime_ and
 * redraws the label before it looks at the new value to warn or to finish. timeSound_ is shared by
 * the tick, stopCalc and onExit, so pausing, finishing and leaving the scene each silence it.
 */
#include "src/app/elements/kit/ProgressSector.h"

#include <string>

#include "engine/action/Actions.h"

namespace {

constexpr int kDigitWidth = 49;
constexpr int kDigitHeight = 75;

}  // namespace

std::shared_ptr<ProgressSector> ProgressSector::create(int totalTime,
                                                       std::function<void()> callback, float time) {
  std::shared_ptr<ProgressSector> sector(new ProgressSector());
  sector->totalTime_ = totalTime;
  sector->callback_ = std::move(callback);
  sector->build(time);
  return sector;
}

void ProgressSector::build(float time) {
  badge_ = zq::sprite("guesscoinscene/tarvolink_zyb/tarvolink_daqq_bg8.png");
  badge_->setScale(0.6f);
  addChild(badge_, 1);
  zq::fadeIn2(badge_, 1);
  label_ = engine::AtlasLabel::create(std::to_string(totalTime_),
                                      zq::pic("guesscoinscene/tarvolink_zyb/lumaq_ui_7.png"),
                                      kDigitWidth, kDigitHeight, '0');
  const engine::Size size = badge_->contentSize();
  // The label is a child of the badge, so its place is measured on the badge and the scales
  // multiply: 0.9 * 0.6 = 0.54 on screen.
  label_->setAnchorPoint({0.5f, 0.5f});
  label_->setPosition(size.width / 2, 0.45f * size.height);
  label_->setScale(0.9f);
  label_->setColor({253, 202, 1});
  badge_->addChild(label_, 101);
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(time), engine::CallFunc::create([this] { update(); })}));
}

void ProgressSector::update() {
  schedule([this](float) { tick(); }, 1);
}

void ProgressSector::tick() {
  --totalTime_;
  label_->setString(std::to_string(totalTime_));
  // The warning tests for equality, so it comes on the single step from 11 to 10 and not again on
  // 9, 8 and so on.
  if (totalTime_ <= 0) {
    stopAllActions();
    timeSound_.stop();
    if (callback_) callback_();
  } else if (totalTime_ == kWarnAt) {
    timeSound_.play(kTickSound);
    hint();
  }
}

void ProgressSector::hint() {
  // The two moves cancel out, so after each 0.2 s round the badge is back where it began.
  badge_->runAction(
      engine::Repeat::create(engine::Sequence::create({engine::MoveBy::create(0.1f, {-15, 0}),
                                                       engine::MoveBy::create(0.1f, {15, 0})}),
                             4));
}

void ProgressSector::stopCalc() {
  pause();
  timeSound_.stop();
}

void ProgressSector::resumeCalc() { resume(); }

void ProgressSector::onExit() {
  timeSound_.stop();
  engine::Node::onExit();
}
