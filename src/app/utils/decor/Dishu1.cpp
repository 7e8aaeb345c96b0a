/*
 * Describes one tap-react critter as a row of settings and leaves the behaviour to
 * TapReactCritter, which gets the row and the record.
 */
#include "src/app/utils/decor/Dishu1.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Dishu1";
  row.armature = "Game1_2_1_ds";
  row.idle = "Game1_2_1_ds_dj1";
  row.reactions = {"Game1_2_1_ds_dj2"};
  row.waits = {0.3f};
  row.sound = "common/dindong.ogg";
  row.stopsActions = false;
  row.placement = TapReactRow::Placement::Always;
  row.lowerCaseMirrorKey = true;
  return row;
}

}  // namespace

Dishu1::Dishu1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

// init() runs once the shared pointer owns the object, so weak pointers to it can be made there.
std::shared_ptr<Dishu1> Dishu1::create(const CritterRecord& record) {
  std::shared_ptr<Dishu1> self(new Dishu1(record));
  self->init();
  return self;
}
