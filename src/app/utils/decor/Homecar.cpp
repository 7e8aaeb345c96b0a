/*
 * Describes the car as a settings row for TapReactCritter, with two bones as its touch areas.
 */
#include "src/app/utils/decor/Homecar.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Homecar";
  row.armature = "game_vorlan_ZJM";
  row.idle = "ZJM_daiji";
  row.reactions = {"ZJM_dianji"};
  row.waits = {0.2f};
  row.areas = TapReactRow::Areas::Bones;
  row.bones = {"Layer53", "che"};
  row.placement = TapReactRow::Placement::Owner;
  return row;
}

}  // namespace

// There is no record to pass, which fits the row's Owner placement: the owner sets the position.
Homecar::Homecar() : TapReactCritter(memberRow(), std::nullopt) {}

std::shared_ptr<Homecar> Homecar::create() {
  std::shared_ptr<Homecar> self(new Homecar());
  self->init();
  return self;
}
