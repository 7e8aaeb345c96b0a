/*
 * Runs an egg-to-chick life as a loop of callbacks spread over three nodes. Growth runs on the egg
 * and, once done, opens it to taps; a tap plays the hatching movement, whose frame event shows the
 * chick and whose completion hides the egg. From then on two chains run side by side: the walking
 * steps on the chick, each starting the next, and the life timer on this node. When the timer
 * ends, the chick fades and start() clears both chains for the next egg.
 */
#include "src/app/utils/decor/Animal_Chick.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/config.h"

namespace {

constexpr const char* kHatching = "dan_donghua";
constexpr const char* kWalk = "xiaoji_zoulu";
constexpr const char* kPeck = "xiaoji_zuomi";
// The egg starts this small.
constexpr float kEggStartScale = 0.1f;
// Seconds the chick stands still between a walk and its pecking.
constexpr float kStandSeconds = 0.3f;

// Sets the armature and every node inside it to full opacity at once.
void showOpaque(CreateArmatureEx& armature) {
  // Undoes the fade to 0 that ended the previous chick's life; without it the next chick would
  // walk about unseen.
  for (const engine::NodePtr& child : armature.children()) child->setOpacity(255);
  armature.setOpacity(255);
}

}  // namespace

Chick::Chick(const ChickRecord& record) : record_(record) {
  decor::reregisterArmatureFile(kEggFile);
  decor::reregisterArmatureFile(kChickFile);
}

std::shared_ptr<Chick> Chick::create(const ChickRecord& record) {
  // init() can't run inside the constructor: it takes weak handles to this object, and those need
  // the shared_ptr to exist first.
  std::shared_ptr<Chick> self(new Chick(record));
  self->init();
  return self;
}

void Chick::init() {
  egg_ = CreateArmatureEx::create("Game1_1_1_dan");
  egg_->setAnchorPoint({0.5f, 0});
  egg_->setVisible(false);
  // The egg lies above the chick (2 over 0), so a chick shown while the shell still plays out its
  // movement appears behind it.
  addChild(egg_, 2);
  chick_ = CreateArmatureEx::create("Game1_1_1_xiaoji_dz");
  chick_->setAnchorPoint({0.5f, 0});
  chick_->setVisible(false);
  chick_->setScale(double(record_.scale));
  addChild(chick_, 0);

  std::weak_ptr<Chick> weak = weakSelf<Chick>();
  // The egg's touch acts on touch-down and claims nothing.
  zq::touchEvent2(egg_->addTouchNode(), [weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    // Taps count in STATE_EGG alone: a growing egg is in STATE_NONE and the first tap sets
    // STATE_BIRTH, so a second tap can't restart the hatching.
    if (!self || e.name != "began" || self->state_ != STATE_EGG) return false;
    zq::playSound(kHatchSound);
    self->egg_->playWithIndex(0, -1, 0);
    self->state_ = STATE_BIRTH;
    return false;
  });
  egg_->setFrameEventList({{"xiaoshi", [weak](const std::string&) {
                              if (auto self = weak.lock()) self->xiaoshiFrameEvent_();
                            }}});
  CreateArmatureEx::MovementEventList events;
  events.completeList = CreateArmatureEx::HandlerMap{{kHatching, [weak](const std::string&) {
                                                        if (auto self = weak.lock())
                                                          self->egg_->setVisible(false);
                                                      }}};
  egg_->setMovementEventList(std::move(events));
}

void Chick::onEnter() {
  engine::Node::onEnter();
  start();
}

void Chick::start() {
  // A new egg replaces the one growing, or the chick's life timer.
  decor::stopCycle(*egg_);
  decor::stopCycle(*this);
  putChickAway();
  state_ = STATE_NONE;
  egg_->play(kHatching);
  // Stopping right after the play leaves the egg posed in its hatching movement without running
  // it; the tap runs it.
  egg_->stop();
  egg_->setVisible(true);
  egg_->setScale(kEggStartScale);
  // The growth works on the node's native scale, which is the logical one times the factor.
  std::weak_ptr<Chick> weak = weakSelf<Chick>();
  engine::ActionPtr growth =
      zq::sequence({engine::ScaleTo::create(kGrowSeconds, record_.scale * SCALE_FACTOR),
                    engine::CallFunc::create([weak] {
                      if (auto self = weak.lock()) self->state_ = STATE_EGG;
                    })});
  decor::runInCycle(*egg_, growth);
}

void Chick::xiaoshiFrameEvent_() {
  showOpaque(*chick_);
  chick_->setVisible(true);
  move_();
  const float life = float(decor::randomStep(6.0, 18.0, 0.1).value_or(6.0));
  engine::ActionPtr timer = decor::delayedCall(life, [this] { timeOver(); });
  // The timer sits on this node and the walks on chick_, so replacing or stopping one leaves the
  // other running.
  decor::replaceCycle(*this, timer);
}

void Chick::timeOver() {
  // The walking steps are not stopped here, so the chick keeps moving while it fades; start() ends
  // them through putChickAway().
  chick_->allFadeTo(kFadeSeconds, 0);
  engine::ActionPtr fade = decor::delayedCall(kFadeSeconds, [this] { start(); });
  decor::replaceCycle(*this, fade);
}

void Chick::putChickAway() {
  // Stopped before the position is reset, or a walk still under way would carry the hidden chick
  // off the origin.
  zq::stopTarget(chick_);
  for (const engine::NodePtr& child : chick_->children()) zq::stopTarget(child);
  chick_->setPosition(0, 0);
  chick_->setVisible(false);
}

void Chick::doStand() {
  chick_->play(kPeck, -1, 0);
  chick_->stop();
}

void Chick::doMove() { chick_->play(kWalk, -1, 1); }

void Chick::doEat() { chick_->play(kPeck, -1, 1); }

void Chick::chickStep(const engine::ActionPtr& action, void (Chick::*next)()) {
  std::weak_ptr<Chick> weak = weakSelf<Chick>();
  zq::execute(chick_, action, {.onComplete = [weak, next] {
                if (auto self = weak.lock()) ((*self).*next)();
              }});
}

// Each walk is an offset from the current spot, so several in one direction can add up to more
// than a quarter of the screen; the next start() brings the chick back to the origin. An offset of
// (60, 0) at speed 30 takes 60 / 30 = 2 s.
void Chick::move_() {
  const double quarter = CONFIG_SCREEN_WIDTH / 4.0;
  const engine::Vec2 offset{float(decor::randomStep(-quarter, quarter, 0.01).value_or(0)),
                            float(decor::randomStep(-10, 10, 0.01).value_or(0))};
  const float speed = float(decor::randomWhole(20, 40).value_or(20));
  chick_->setFlippedX(offset.x > 0);
  doMove();
  chickStep(engine::MoveBy::create(offset.length() / speed, offset), &Chick::stand_);
}

void Chick::stand_() {
  doStand();
  chickStep(engine::DelayTime::create(kStandSeconds), &Chick::eat_);
}

void Chick::eat_() {
  doEat();
  const float peck = float(decor::randomStep(1.0, 2.0, 0.01).value_or(1.0));
  chickStep(engine::DelayTime::create(peck), &Chick::move_);
}
