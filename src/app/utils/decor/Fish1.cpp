/*
 * Supplies the fish's settings and tap reaction to the line walker base, plus a jump-in-place mode
 * that chains itself. A tap halts the swim, plays the jump and, after 4 s, hides the fish and
 * hands it to restartMoveType1(). In the other mode each jump cycle ends by calling
 * refreshMoveType2() for the next.
 */
#include "src/app/utils/decor/Fish1.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"

namespace {

LineWalkerRow memberRow() {
  LineWalkerRow row;
  row.className = "Fish1";
  row.armature = "Game1_2_3_fish";
  row.travel = LineWalkerRow::Travel::Swim;
  row.walkMovement = "fish_move";
  row.mirroredWhenFlipX = false;
  return row;
}

}  // namespace

Fish1::Fish1(const CritterRecord& record) : LineWalkerCritter(memberRow(), record) {}

std::shared_ptr<Fish1> Fish1::create(const CritterRecord& record) {
  std::shared_ptr<Fish1> self(new Fish1(record));
  self->init();
  return self;
}

void Fish1::onTap() {
  // Without this check a second tap during the jump would begin the 4 s wait afresh.
  if (state() == STATE_JUMP) return;
  setState(STATE_JUMP);
  stop();
  stopAllActions();
  play("fish_jump");
  after(4, [this] {
    stop();
    play("fish_move");
    gotoAndPause(0);
    setOpacity(0);
    restartMoveType1(record().bornx, record().borny);
  });
}

void Fish1::moveType2Start() {
  place();
  after(float(decor::randomWhole(2, 6).value_or(2)), [this] { refreshMoveType2(); });
}

void Fish1::refreshMoveType2() {
  const float r = float(decor::randomWhole(3, 5).value_or(3));
  setOpacity(255);
  stop();
  play("fish_jump");
  // The two waits add up to r: for r = 3 they are 0.8 s and 2.2 s.
  decor::replaceCycle(
      *this, zq::sequence({engine::DelayTime::create(0.8f), engine::DelayTime::create(r - 0.8f),
                           engine::CallFunc::create([this] { refreshMoveType2(); })}));
}
