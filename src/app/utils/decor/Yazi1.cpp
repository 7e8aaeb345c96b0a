/*
 * Sets up the shared line walker for a duck that moves in steps, and adds the quack that breaks up
 * its walk. A step's end or a tap starts the quack movement. The walk comes back only through the
 * armature's Complete event for that movement, which restarts the steps from the duck's current
 * position.
 */
#include "src/app/utils/decor/Yazi1.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"

namespace {

constexpr const char* kWalk = "Game1_2_2_yz_dj1";
constexpr const char* kQuack = "Game1_2_2_yz_dj2";

LineWalkerRow memberRow() {
  LineWalkerRow row;
  row.className = "Yazi1";
  row.armature = "Game1_2_2_yz";
  row.travel = LineWalkerRow::Travel::Steps;
  row.walkMovement = kWalk;
  row.laughSeconds = 1.8f;
  row.mirroredWhenFlipX = false;
  row.leftwardsWhenFlipX = false;
  row.noStepPastDest = true;
  return row;
}

}  // namespace

Yazi1::Yazi1(const CritterRecord& record) : LineWalkerCritter(memberRow(), record) {}

std::shared_ptr<Yazi1> Yazi1::create(const CritterRecord& record) {
  std::shared_ptr<Yazi1> self(new Yazi1(record));
  self->init();
  self->setMovementEventCallFunc(
      [](CreateArmatureEx& duck, engine::MovementEventType type, const std::string& movement) {
        if (type != engine::MovementEventType::Complete || movement != kQuack) return;
        auto& self = static_cast<Yazi1&>(duck);
        self.play(kWalk);
        self.refreshMoveType1(self.position().x, self.position().y, false);
      });
  return self;
}

void Yazi1::quack() {
  play(kQuack);
  runAction(zq::sequence({engine::CallFunc::create([] { zq::playSound("common/yazi.ogg"); }),
                          engine::DelayTime::create(0.5f),
                          engine::CallFunc::create([] { zq::playSound("common/yazi.ogg"); })}));
}

void Yazi1::onStepEnd() { quack(); }

void Yazi1::onTap() {
  // A quack at a step's end leaves the state alone, so a tap during it gets through; a tap's own
  // quack sets STATE_SHOUT, which blocks further taps while it lasts.
  if (state() == STATE_SHOUT || state() == STATE_STAND) return;
  setState(STATE_SHOUT);
  stop();
  // Must come before quack(), whose two sounds run as an action and would be stopped too.
  stopAllActions();
  quack();
}
