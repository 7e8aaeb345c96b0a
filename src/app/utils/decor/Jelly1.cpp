/*
 * Supplies TapReactCritter with a fixed row of settings and passes the caller's record through;
 * create runs init only after a shared_ptr owns the object.
 */
#include "src/app/utils/decor/Jelly1.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Jelly1";
  row.armature = "Game1_2_3_sm";
  row.idle = "Game1_2_3_sm_dj1";
  row.reactions = {"Game1_2_3_sm_dj2"};
  row.waits = {0.2f};
  row.sound = "common/jelly_touch.ogg";
  row.passThrough = true;
  return row;
}

}  // namespace

Jelly1::Jelly1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

std::shared_ptr<Jelly1> Jelly1::create(const CritterRecord& record) {
  std::shared_ptr<Jelly1> self(new Jelly1(record));
  self->init();
  return self;
}
