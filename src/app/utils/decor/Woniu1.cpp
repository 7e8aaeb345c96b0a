/*
 * Describes the snail as a row of names, waits and placement for TapReactCritter, which supplies
 * the behaviour; create calls init only once a shared pointer owns the finished object.
 */
#include "src/app/utils/decor/Woniu1.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Woniu1";
  row.armature = "Game1_2_1_wn";
  row.idle = "Game1_2_1_wn_dj1";
  row.reactions = {"Game1_2_1_wn_dj2", "Game1_2_1_wn_dj3"};
  row.waits = {4.0f, 1.0f};
  row.sound = "common/woniu_ao.ogg";
  row.stopsActions = false;
  row.placement = TapReactRow::Placement::Always;
  return row;
}

}  // namespace

Woniu1::Woniu1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

std::shared_ptr<Woniu1> Woniu1::create(const CritterRecord& record) {
  std::shared_ptr<Woniu1> self(new Woniu1(record));
  self->init();
  return self;
}
