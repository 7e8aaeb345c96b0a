/*
 * Sets up a TapReactCritter without a record, which is why the row leaves placement to the owner;
 * create runs init on the shared object.
 */
#include "src/app/utils/decor/Mgw.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Mgw";
  row.armature = "game_quib_GYmgw";
  row.idle = "quib_GYmgw_01";
  row.reactions = {"quib_GYmgw_02"};
  row.waits = {0.2f};
  row.passThrough = true;
  row.placement = TapReactRow::Placement::Owner;
  return row;
}

}  // namespace

Mgw::Mgw() : TapReactCritter(memberRow(), std::nullopt) {}

std::shared_ptr<Mgw> Mgw::create() {
  std::shared_ptr<Mgw> self(new Mgw());
  self->init();
  return self;
}
