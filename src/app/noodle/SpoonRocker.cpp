/*
 * Turns drags of the spoon into stirring of the bowl and a count of seconds. onTouchMove() places
 * the spoon, works out its angle and calls changeDirection() when the angle starts to run the
 * other way; timeSchedule() counts on its own node, which watch() and onTouchEnd() pause. The
 * count alone does not end the phase: onTouchEnd() checks it and then calls the scene. beganRotate
 * links these parts, as the last angle for both the direction test and the watchdog.
 */
#include "src/app/noodle/SpoonRocker.h"

#include <cmath>

#include "engine/director/Director.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/NoodleScene.h"

std::shared_ptr<Rocker> Rocker::create() {
  std::shared_ptr<Rocker> rocker(new Rocker());
  rocker->ctor();
  return rocker;
}

void Rocker::ctor() {
  const engine::Size screen = engine::Director::instance().winSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  centerPos = {cx + 40, cy + 35};
  targetPos = centerPos;

  rockerBtn = zq::sprite("noodle/cook_mt_wan_sz.png", cx + 20, cy + 30);
  rockerBtn->setAnchorPoint({0.8f, 0.9f});
  rockerBtn->setVisible(false);
  addChild(rockerBtn, 0, "rockerBtn");

  node = engine::Node::create();
  addChild(node, 0, "timeNode");

  // The listener sits on the spoon picture: the dispatcher offers a press only inside the
  // picture's own rectangle and only while it is visible. Other handlers see the touch too.
  zq::touchPhases(rockerBtn, weakSelf<Rocker>());

  // Scheduled on this object and not on the counter's node, so pausing or clearing that node
  // leaves the watchdog running.
  timeAct = schedule([this](float) { watch(); }, watchSeconds);
}

void Rocker::showSpoon() { rockerBtn->setVisible(true); }

std::pair<bool, float> Rocker::getAngle() const {
  if (!fingerDown_) return {false, 0};
  return {true, beganRotate};
}

bool Rocker::onTouchBegin(const engine::TouchEvent&) {
  fingerDown_ = true;
  return true;
}

void Rocker::onTouchMove(const engine::TouchEvent& e) {
  engine::Vec2 target{e.x, e.y};
  engine::Vec2 offset = target - centerPos;
  const float distance = std::hypot(offset.x, offset.y);
  // Keeps the spoon within its reach without changing its angle: a finger 160 to the right of the
  // centre is scaled by 80 / 160, giving an offset of 80.
  if (distance > rockerBgRadius) {
    offset = offset * (rockerBgRadius / distance);
    target = centerPos + offset;
  }
  rockerBtn->setPosition(target);
  targetPos = target;
  const float angle = std::atan2(offset.y, offset.x);

  if (NoodleCalls* scene = snack::sceneOf<NoodleCalls>(this)) flour = scene->getFlourBowl();
  if (angle > beganRotate && curState != right)
    changeDirection(right);
  else if (angle < beganRotate && curState != left)
    changeDirection(left);
  beganRotate = angle;

  // Made once, after the direction test, so changeDirection() finds no counter to resume on the
  // very first move.
  if (timeFlag) {
    timeFlag = false;
    node->schedule([this](float) { timeSchedule(); }, 1);
  }
}

void Rocker::changeDirection(states state) {
  if (!timeFlag) node->resume();
  zq::playSound("cook_yx/cc_8.ogg");
  if (std::shared_ptr<CreateArmatureEx> bowl = flour.lock()) bowl->play("cook_mt_wan03");
  curState = state;
}

void Rocker::timeSchedule() {
  time += 1;
  // Ticks one to four return here; the fifth makes time 5, stops the counter and plays the success
  // effects.
  if (time <= doneAfter) return;
  node->stopAllActions();
  zq::playSound("cook_yx/cc_6.ogg");
  if (std::shared_ptr<CreateArmatureEx> bowl = flour.lock()) {
    const engine::Vec2 at = bowl->position();
    zq::particle("particles/correct03.plist", self(), at.x - 100, at.y + 50, 1);
    zq::particle("particles/correct03.plist", self(), at.x + 100, at.y - 50, 1);
  }
}

void Rocker::watch() {
  if (beganRotate == watchedRotate_) {
    if (std::shared_ptr<CreateArmatureEx> bowl = flour.lock()) bowl->pause();
    if (!timeFlag) node->pause();
  }
  watchedRotate_ = beganRotate;
}

void Rocker::onTouchEnd(const engine::TouchEvent&) {
  fingerDown_ = false;
  targetPos = centerPos;
  if (!timeFlag) node->pause();
  std::shared_ptr<CreateArmatureEx> bowl = flour.lock();
  if (time > doneAfter) {
    if (bowl) bowl->play("cook_mt_wan04");
    // The watchdog must go now: with the finger up the angle no longer changes, so its next runs
    // would pause the closing movement just started.
    stopAction(timeAct);
    timeAct = nullptr;
    rockerBtn->setVisible(false);
    if (bowl) {
      const engine::Vec2 at = bowl->position();
      zq::particle("particles/wonderful02.plist", self(), at.x - 30, at.y + 20, 1);
      zq::particle("particles/wonderful02.plist", self(), at.x + 30, at.y + 20, 1);
    }
    snack::callScene<NoodleCalls>(this, [](NoodleCalls& scene) { scene.showMaxFlour(); });
  } else if (bowl) {
    bowl->pause();
  }
  // With neither direction set, the next move to a new angle counts as a change and gets the bowl
  // and counter going again.
  curState = beganing;
}
