/*
 * Runs the animal as a chain of movements in which the end of one starts the next. From standing,
 * the timer plays tanAnim, then sayhello, then duoAnim, and the animal stands again with a fresh
 * timer. A touch-down cancels the timer and takes the other branch, dian1Anim, dian2Anim,
 * jumpAnim, which also ends in standing. The name of the current movement serves as the state for
 * the touch check.
 */
#include "src/app/utils/decor/DodgeAnimal.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/utils/decor/DecorCommon.h"

DodgeAnimal::DodgeAnimal(const DodgeRecord& record, float hideTime)
    : record_(record), hideTime_(hideTime), dir_(record.default_dir) {
  initArmature(record_.armaName);
}

std::shared_ptr<DodgeAnimal> DodgeAnimal::create(const DodgeRecord& record, float hideTime) {
  std::shared_ptr<DodgeAnimal> self(new DodgeAnimal(record, hideTime));
  const DodgeRecord& r = self->record_;
  DodgeAnimal* animal = self.get();
  auto then = [animal](void (DodgeAnimal::*next)()) {
    return [animal, next](const std::string&) { (animal->*next)(); };
  };
  // Both branches end here. Standing alone would not bring the next peek, so the timer is
  // restarted with it.
  auto standAgain = [animal](const std::string&) {
    animal->doStand();
    animal->tantouTimer();
  };
  // The handlers live in the armature this node owns.
  MovementEventList events;
  // The handlers are keyed by movement name, so the names in one record need to differ for the
  // chain to hold.
  events.completeList = HandlerMap{
      {r.tanAnim, then(&DodgeAnimal::doSayHello)},
      {r.sayhello, then(&DodgeAnimal::doDuobi)},
      {r.duoAnim, standAgain},
      {r.dian1Anim, then(&DodgeAnimal::doDian2)},
      {r.dian2Anim, then(&DodgeAnimal::doJump)},
  };
  // The jump is played with 1 as its last argument, like the stand, and its end is taken from the
  // loop-complete list.
  events.loopCompleteList = HandlerMap{{r.jumpAnim, standAgain}};
  self->setMovementEventList(std::move(events));
  std::weak_ptr<DodgeAnimal> weak = self->weakSelf<DodgeAnimal>();
  // The touch handler holds the animal weakly and answers false, an unclaimed touch, once it is
  // gone.
  zq::touchEvent2(self->addTouchNode(), [weak](const engine::TouchEvent& e) {
    auto animal = weak.lock();
    return animal ? animal->onTouch(e) : false;
  });
  self->doStand();
  self->tantouTimer();
  return self;
}

bool DodgeAnimal::onTouch(const engine::TouchEvent& event) {
  if (event.name == "began" && !isDian1() && !isDian2() && !isJump()) {
    // The timer goes first, or a peek falling due during the pokes would replace their movement
    // and break the chain.
    stopTantouTimer();
    doDian1();
  }
  return false;
}

// Stopping the old timer first keeps one peek pending at a time. With a hide time of 5, doTantou
// runs 5 s after the latest call.
void DodgeAnimal::tantouTimer() {
  stopTantouTimer();
  engine::ActionPtr timer = decor::delayedCall(hideTime_, [this] { doTantou(); });
  timer_ = timer;
  runAction(timer);
}

void DodgeAnimal::stopTantouTimer() { zq::removeAction(timer_.lock()); }

// A live pointer is not enough: an action still held somewhere but without a target no longer
// counts as pending.
bool DodgeAnimal::hasTantouTimer() const {
  engine::ActionPtr timer = timer_.lock();
  return timer && timer->target();
}

// dir_ starts as the default direction. With default "left", "right" mirrors the node and "left"
// turns it back; a repeated direction changes nothing.
void DodgeAnimal::setDir(const std::string& dir) {
  if (dir == dir_) return;
  dir_ = dir;
  setFlippedX(dir != record_.default_dir);
}

void DodgeAnimal::doStand() { play(record_.standAnim, -1, 1); }
void DodgeAnimal::doMove() { play(record_.moveAnim); }
void DodgeAnimal::doTantou() { play(record_.tanAnim); }
void DodgeAnimal::doDuobi() { play(record_.duoAnim); }
void DodgeAnimal::doJump() { play(record_.jumpAnim, -1, 1); }
void DodgeAnimal::doSayHello() { play(record_.sayhello, -1, 0); }
void DodgeAnimal::doDian1() { play(record_.dian1Anim, -1, 0); }
void DodgeAnimal::doDian2() { play(record_.dian2Anim, -1, 0); }
bool DodgeAnimal::isJump() const { return getCurrentMovementID() == record_.jumpAnim; }
bool DodgeAnimal::isDian1() const { return getCurrentMovementID() == record_.dian1Anim; }
bool DodgeAnimal::isDian2() const { return getCurrentMovementID() == record_.dian2Anim; }
