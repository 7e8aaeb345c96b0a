#include "src/app/dumpling/Rocker.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "src/app/elements/RunningScene.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The paddle's size, and how far up the ladle its centre stands from the turning point, in
// design units.
constexpr engine::Size kPaddleSize{72, 150};
constexpr float kPaddleReach = 165;

}  // namespace

namespace dumpling {

std::shared_ptr<Rocker> Rocker::create(int) {
  std::shared_ptr<Rocker> self(new Rocker());
  self->build();
  return self;
}

void Rocker::build() {
  const engine::Size screen = engine::Director::instance().winSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  centerPos = {cx + 22, cy + 30};
  targetPos = centerPos;

  rockerBtn = engine::Sprite::create(kPicture);
  rockerBtn->setPosition(cx + 20, cy + 30);
  rockerBtn->setScale(0.8f);
  rockerBtn->setAnchorPoint({0.5f, 0.15f});
  rockerBtn->setName("rockerBtn");
  addChild(rockerBtn);
  rockerBgRadius = rockerBtn->contentSize().width;

  // The paddle stands up the ladle from its turning point, its long side along the ladle, so
  // that its inner end reaches just inside the pot's walls: turning the ladle sweeps it round
  // the pot's rim and corners, pushing the dumplings there along and inwards, while the middle
  // stays free for them; nearer the middle it would wedge them against the walls in gaps
  // narrower than a dumpling. (Placed by the screen centre, as the ladle was first drawn, it
  // stood hundreds of units away, outside the pot, and a stir touched no dumpling.)
  bodyArea = engine::Node::create();
  bodyArea->setContentSize(kPaddleSize);
  bodyArea->setAnchorPoint({0.5f, 0.5f});
  const engine::Size picture = rockerBtn->contentSize();
  const engine::Vec2 pivot = rockerBtn->anchorPoint();
  bodyArea->setPosition(picture.width * pivot.x,
                        picture.height * pivot.y + kPaddleReach / rockerBtn->scaleY());
  bodyArea->setName("bodyArea");
  rockerBtn->addChild(bodyArea, 100);

  // The ladle's own listener: it does not swallow, so nodes under the ladle still get the
  // touch. Hidden nodes take no touches here (the engine's rule); the tag is the lock.
  std::weak_ptr<Rocker> weak = weakSelf<Rocker>();
  rockerBtn->setTouchHandler([weak](const engine::TouchEvent& e) {
    std::shared_ptr<Rocker> self = weak.lock();
    if (!self) return false;
    switch (e.phase) {
      case engine::TouchPhase::Began:
        if (self->rockerBtn->tag() == kLockedTag) return false;
        self->onTouchBegin(e);
        return true;
      case engine::TouchPhase::Moved:
        self->onTouchMove(e);
        return true;
      default:
        self->onTouchEnd(e);
        return true;
    }
  });
  // Swallowing is a setting of the enabled listener (enabling starts a swallowing one), so it
  // is switched off after the listener is on.
  rockerBtn->setTouchEnabled(true);
  rockerBtn->setTouchSwallowEnabled(false);

  timeAct = schedule([this](float) { watchdogTick(); }, kWatchdog);
}

void Rocker::onEnter() {
  engine::Node::onEnter();
  // The body is made once; if the world or the body was missing, the next entry tries again.
  if (paddleBody_) return;
  engine::PhysicsWorld* w = world();
  if (w == nullptr) return;
  engine::PhysicsMaterial none{0, 0, 0};
  paddleBody_ =
      w->addBody(bodyArea, {engine::PhysicsShape::box({kPaddleSize.width * bodyArea->scaleX(),
                                                       kPaddleSize.height * bodyArea->scaleY()},
                                                      none)});
  if (!paddleBody_) return;
  // Not dynamic, so the dumplings it hits cannot push the paddle away.
  paddleBody_->setDynamic(false);
  paddleBody_->setRotationEnabled(false);
  paddleBody_->setCategoryBitmask(1);
  paddleBody_->setContactTestBitmask(1);
  paddleBody_->setCollisionBitmask(1);
}

void Rocker::onTouchBegin(const engine::TouchEvent&) {
  snack::callScene<RockerCalls>(this, [](RockerCalls& scene) {
    auto [arrows, hint] = scene.getArrowNodeAndHandTip();
    if (arrows) arrows->setVisible(false);
    if (hint) hint->setVisible(false);
  });
  // While this flag is true the watchdog leaves the stepping on.
  worldFlag = false;
}

void Rocker::onTouchMove(const engine::TouchEvent& e) {
  engine::Vec2 d = engine::Vec2{e.x, e.y} - centerPos;
  const float length = d.length();
  // Shortens the offset without changing its angle: with a radius of 100, (300, 400) has length
  // 500 and becomes (60, 80).
  if (length > rockerBgRadius) d = d * (rockerBgRadius / length);
  targetPos = centerPos + d;
  const float a = std::atan2(d.y, d.x);
  // A growing angle counts as right, a shrinking one as left. An equal angle changes nothing, and
  // a repeated direction does not call the world again.
  if (a > beganRotate && curState != right) {
    setAutoStep(true);
    curState = right;
  } else if (a < beganRotate && curState != left) {
    setAutoStep(true);
    curState = left;
  }
  // A finger straight above the centre gives an angle of 90 degrees and rotation 0; one straight
  // to the right gives rotation 90.
  rockerBtn->setRotation(90 - a * 180 / kPi);
  beganRotate = a;
}

void Rocker::onTouchEnd(const engine::TouchEvent&) {
  // An exact copy of the centre, which getAngle relies on when it compares the two for equality.
  // The ladle's rotation stays as it was.
  targetPos = centerPos;
  curState = beganing;
}

std::pair<bool, float> Rocker::getAngle() const {
  if (targetPos == centerPos) return {false, 0};
  const engine::Vec2 d = targetPos - centerPos;
  return {true, std::atan2(d.y, d.x)};
}

void Rocker::watchdogTick() {
  // If the last move falls between ticks 1 and 2, tick 2 still sees a new angle and tick 3 stops
  // the world.
  if (beganRotate == lastTickRotate_ && !worldFlag) setAutoStep(false);
  lastTickRotate_ = beganRotate;
}

engine::PhysicsWorld* Rocker::world() { return snack::stageWorld(this, worldMissingLogged_); }

void Rocker::setAutoStep(bool on) {
  if (engine::PhysicsWorld* w = world()) w->setAutoStep(on);
}

}  // namespace dumpling
