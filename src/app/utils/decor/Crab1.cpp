/*
 * Describes a crab to its base class through a settings row and adds two timed sounds to the
 * reaction. create builds the critter under a shared pointer before calling init.
 */
#include "src/app/utils/decor/Crab1.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonSound.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Crab1";
  row.armature = "Game1_2_3_px";
  row.idle = "Game1_2_3_px_dj1";
  row.reactions = {"Game1_2_3_px_dj2"};
  row.waits = {0.2f};
  row.sound = "common/coming.ogg";
  row.passThrough = true;
  return row;
}

}  // namespace

Crab1::Crab1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

std::shared_ptr<Crab1> Crab1::create(const CritterRecord& record) {
  std::shared_ptr<Crab1> self(new Crab1(record));
  self->init();
  return self;
}

void Crab1::onReactionStart() {
  // The second delay counts from the first sound, so the pair falls at 1.0 s and 1.3 s. The calls
  // capture nothing from the crab.
  runAction(zq::sequence({engine::DelayTime::create(1.0f),
                          engine::CallFunc::create([] { zq::playSound("common/attack02.ogg"); }),
                          engine::DelayTime::create(0.3f),
                          engine::CallFunc::create([] { zq::playSound("common/attack02.ogg"); })}));
}
