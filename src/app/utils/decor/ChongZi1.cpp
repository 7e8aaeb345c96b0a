/*
 * Configures a step walker through a settings row and adds two reactions to it: a laugh at a
 * step's end and a cry on a tap. create registers the armature file, builds the critter, then runs
 * init under a shared owner.
 */
#include "src/app/utils/decor/ChongZi1.h"

#include "engine/base/Random.h"
#include "src/app/common/CommonSound.h"
#include "src/app/utils/decor/DecorCommon.h"

namespace {

LineWalkerRow memberRow() {
  LineWalkerRow row;
  row.className = "ChongZi1";
  row.armature = "Game1_2_1_xiaochon";
  row.travel = LineWalkerRow::Travel::Steps;
  row.walkMovement = "xiaochon_move";
  row.laughSeconds = 2.5f;
  row.mirroredWhenFlipX = true;
  row.leftwardsWhenFlipX = true;
  return row;
}

}  // namespace

ChongZi1::ChongZi1(const CritterRecord& record) : LineWalkerCritter(memberRow(), record) {}

std::shared_ptr<ChongZi1> ChongZi1::create(const CritterRecord& record) {
  // The file goes in before the armature is made from it.
  decor::reregisterArmatureFile(kArmatureFile);
  std::shared_ptr<ChongZi1> self(new ChongZi1(record));
  self->init();
  return self;
}

void ChongZi1::onStepEnd() { play("xiaochon_xiao"); }

void ChongZi1::onTap() {
  if (state() == STATE_CRY || state() == STATE_STAND) return;
  zq::playSound(engine::globalRandom().range(1, 2) == 1 ? "common/death_1.ogg"
                                                        : "common/death_2.ogg");
  setState(STATE_CRY);
  stop();
  stopAllActions();
  play("xiaochon_jump");
  // stopAllActions has halted the walk, so the position read after these 4 s is where the jump
  // took place, and the steps resume from there.
  after(4, [this] { refreshMoveType1(position().x, position().y, false); });
}
