/*
 * Adds a tap-triggered dash to a swimming line walker whose movements are named after its
 * armature. The kind number picks the armature, and with it both the swim and the escape movement.
 * A tap drops the running actions, then runs the dash beside a timed plan that fades the fish,
 * resets its state and restarts the swim from the birth point.
 */
#include "src/app/utils/decor/Fish2.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"
#include "src/app/utils/decor/DecorCommon.h"

namespace {

LineWalkerRow memberRow(const std::string& armature) {
  LineWalkerRow row;
  row.className = "Fish2";
  row.armature = armature;
  row.travel = LineWalkerRow::Travel::Swim;
  row.walkMovement = armature + "_dj1";
  row.mirroredWhenFlipX = true;
  return row;
}

std::string armatureOf(int kind) { return "Game1_2_3_yu" + std::to_string(kind); }

}  // namespace

Fish2::Fish2(const CritterRecord& record, int kind)
    : LineWalkerCritter(memberRow(armatureOf(kind)), record),
      escapeMovement_(armatureOf(kind) + "_dj2") {}

std::shared_ptr<Fish2> Fish2::create(const CritterRecord& record, int kind) {
  std::shared_ptr<Fish2> self(new Fish2(record, kind));
  self->init();
  return self;
}

void Fish2::onTap() {
  if (state() == STATE_ESCAPE) return;
  setState(STATE_ESCAPE);
  play(escapeMovement_);
  zq::playSound("common/py_feichuqu.ogg");
  // The x distance alone sets the time, and any height difference is covered within it. From x =
  // 100 to 900 the dash takes 1.6 s.
  const float dash = std::fabs(record().destx - position().x) / kDashSpeed;
  // A 1.6 s dash starts its 0.8 s fade at 0.8 s, so both end together; a dash of 0.8 s or less
  // starts fading on arrival.
  const float fadeDelay = dash > 0.8f ? dash - 0.8f : dash;
  stopAllActions();
  // The dash and the plan share lane 0, hence runInCycle(): replaceCycle() for the second would
  // stop the first.
  decor::runInCycle(*this, engine::MoveTo::create(dash, {record().destx, record().desty}));
  decor::runInCycle(*this, zq::sequence({
                               engine::DelayTime::create(fadeDelay),
                               engine::CallFunc::create([this] { allFadeTo(0.8f, 0); }),
                               engine::DelayTime::create(0.8f),
                               engine::CallFunc::create([this] { setState(STATE_STAND); }),
                               engine::DelayTime::create(3.2f),
                               engine::CallFunc::create([this] {
                                 stop();
                                 restartMoveType1(record().bornx, record().borny);
                               }),
                           }));
}
