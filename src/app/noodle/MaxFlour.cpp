/*
 * Runs the mixer step as a chain of delays, touches and movement events. moveMixMachine() starts
 * it, flourGruopFly() opens the crank to presses, and onTouchMove() starts or resumes the
 * kneading, while timeAct() and onTouchEnd() pause it. They share beganRotate, the last crank
 * angle, and pauseFlag, which the next turn clears. When the kneading movement completes,
 * mixerEvent() fixes the state at oking, plays the closing movements and calls the scene.
 */
#include "src/app/noodle/MaxFlour.h"

#include <cmath>
#include <numbers>

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/NoodleScene.h"

namespace {

// The mixer's own crank bone, hidden while the separate crank picture turns.
const char* const kCrankBone = "cook_mt_jbj_yg01";

}  // namespace

// ctor() calls weakSelf(), which needs a shared_ptr that already owns the object, so this set-up
// cannot run inside the constructor.
std::shared_ptr<MaxFlour> MaxFlour::create() {
  std::shared_ptr<MaxFlour> mixer(new MaxFlour());
  mixer->ctor();
  return mixer;
}

void MaxFlour::ctor() {
  const engine::Size screen = engine::Director::instance().winSize();
  const float cx = screen.width / 2, cy = screen.height / 2;

  mixMachine = zq::armature("Game_cook_mt_jbj");
  mixMachine->setPosition(cx + 70, cy - 30);
  addChild(mixMachine, 0, "mixMachine");
  const engine::Vec2 at = mixMachine->position();

  flourGruop = zq::sprite("noodle/cook_mt_jbj_mt1.png", screen.width + 150, at.y + 80);
  addChild(flourGruop, 0, "flourGruop");

  rockerBtn = zq::sprite("noodle/cook_mt_jbj_yg01.png", at.x + 116, at.y + 45);
  rockerBtn->setAnchorPoint({0.5f, 0.8f});
  rockerBtn->setVisible(false);
  addChild(rockerBtn, 0, "rockerBtn");
  centerPos = {at.x + 110, at.y + 38};

  // The listener sits on the crank picture: the dispatcher offers a press only inside the
  // picture's own rectangle and only while it is visible. Other handlers see the touch too.
  zq::touchPhases(rockerBtn, weakSelf<MaxFlour>());
  std::weak_ptr<MaxFlour> weak = weakSelf<MaxFlour>();

  // The watchdog has a node of its own, so mixerEvent() can end it with stopAllActions() and leave
  // actions on the mixer and on this node alone.
  timeNode = engine::Node::create();
  addChild(timeNode, 0, "timeNode");
  timeNode->schedule([this](float) { timeAct(); }, watchSeconds);

  mixMachine->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        std::shared_ptr<MaxFlour> mixer = weak.lock();
        if (mixer && type == engine::MovementEventType::Complete) mixer->mixerEvent(movement);
      });
}

void MaxFlour::moveMixMachine() {
  std::weak_ptr<MaxFlour> weak = weakSelf<MaxFlour>();
  zq::popout(mixMachine, 0.1f, 0.8f, [weak] {
    std::shared_ptr<MaxFlour> mixer = weak.lock();
    if (!mixer) return;
    if (engine::ArmatureBone* crank = mixer->mixMachine->getBone(kCrankBone))
      crank->setDisplayVisible(false);
    mixer->rockerBtn->setVisible(true);
    mixer->flourGruopFly();
  });
}

void MaxFlour::flourGruopFly() {
  std::weak_ptr<MaxFlour> weak = weakSelf<MaxFlour>();
  // Both delays start together. The jump begins at 0.5 s and lasts 0.5 s, so it lands at 1 s, just
  // as the second delay hides the dough and lets the crank take presses.
  snack::stageDelay(this, 0.5f, [weak] {
    std::shared_ptr<MaxFlour> mixer = weak.lock();
    if (!mixer) return;
    const engine::Vec2 at = mixer->mixMachine->position();
    mixer->flourGruop->runAction(engine::JumpTo::create(0.5f, {at.x + 100, at.y + 210}, 90, 1));
  });
  snack::stageDelay(this, 1, [weak] {
    std::shared_ptr<MaxFlour> mixer = weak.lock();
    if (!mixer) return;
    mixer->flourGruop->setVisible(false);
    mixer->mixMachine->play("cook_mt_jbj01_2");
    mixer->mixMachineTouchFlag = true;
    zq::playSound("cook_sy/sy_23.ogg");
  });
}

void MaxFlour::pauseMixMachine() {
  if (curState == oking) return;
  pauseFlag = true;
  mixMachine->pause();
}

bool MaxFlour::onTouchBegin(const engine::TouchEvent&) { return mixMachineTouchFlag; }

void MaxFlour::onTouchMove(const engine::TouchEvent& e) {
  const float angle = std::atan2(e.y - centerPos.y, e.x - centerPos.x);
  if (angle != beganRotate) {
    // Leaving here keeps curState at oking, which pauseMixMachine() tests, and leaves the crank
    // picture where it stood.
    if (rockerBtn->tag() == doneTag) return;
    // beganRotate and watchedRotate_ both start at 0, so the watchdog has set pauseFlag well
    // before the crank goes live. The first turn therefore plays the kneading movement and then
    // resumes the mixer as well.
    if (mixFlag) {
      mixFlag = false;
      mixMachine->play("cook_mt_jbj02");
      mixMachine->setSpeedScale(kneadSpeed);
    }
    if (pauseFlag) {
      pauseFlag = false;
      mixMachine->resume();
    }
    curState = angle < beganRotate ? right : left;
  }
  // Radians become degrees with the sign reversed, less 85 to fit the picture: an angle of -pi/2
  // gives 90 - 85 = 5.
  rockerBtn->setRotation(-angle * 180 / std::numbers::pi_v<float> - 85);
  beganRotate = angle;
  if (mixSoundFlag) {
    mixSoundFlag = false;
    zq::playSound("cook_yx/mt_1.ogg");
  }
}

void MaxFlour::onTouchEnd(const engine::TouchEvent&) {
  pauseMixMachine();
  // Once kneading is done the crank stays done: a lift must not free a later lift to hold
  // the finishing movement at its first frame, which would never end.
  if (curState != oking) curState = beganing;
}

void MaxFlour::timeAct() {
  // An unchanged angle over a whole period means a still crank. If it stops 0.05 s after one run,
  // the next run still sees a new angle, and the one after that pauses.
  if (beganRotate == watchedRotate_) pauseMixMachine();
  watchedRotate_ = beganRotate;
}

void MaxFlour::mixerEvent(const std::string& movement) {
  if (movement == "cook_mt_jbj02") {
    // From here pauseMixMachine() returns at once, so neither a lift nor the watchdog can hold the
    // closing movements.
    curState = oking;
    timeNode->stopAllActions();
    mixMachine->play("cook_mt_jbj02_2");
    rockerBtn->setTag(doneTag);
    mixMachine->resume();
  } else if (movement == "cook_mt_jbj02_2") {
    // Must come before the closing sound below, which it would otherwise cut off.
    zq::audio().stopAllEffects();
    zq::particle("particles/wonderful02.plist", mixMachine, -430, -100, 1);
    mixMachine->play("cook_mt_jbj03");
    zq::playSound("cook_sy/sy_24.ogg");
    snack::stageDelay(this, 1.5f, [weak = weakSelf<MaxFlour>()] {
      if (std::shared_ptr<MaxFlour> mixer = weak.lock())
        snack::callScene<NoodleCalls>(mixer.get(),
                                      [](NoodleCalls& scene) { scene.showEatNoodle(); });
    });
  }
}
