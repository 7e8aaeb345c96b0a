/*
 * Describes the house as a settings row for TapReactCritter, with a single bone as its touch area
 * and a sound.
 */
#include "src/app/utils/decor/House1.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "House1";
  row.armature = "game_quib_ZJM_fz";
  row.idle = "fz_daiji";
  row.reactions = {"fz_dianji"};
  row.waits = {0.2f};
  row.sound = "mainui/game_music_7.ogg";
  row.areas = TapReactRow::Areas::Bones;
  row.bones = {"Layer53"};
  // Has the release tested against the door too, so lifting the finger elsewhere does not count.
  row.retestRelease = true;
  row.placement = TapReactRow::Placement::Owner;
  return row;
}

}  // namespace

House1::House1() : TapReactCritter(memberRow(), std::nullopt) {}

std::shared_ptr<House1> House1::create() {
  std::shared_ptr<House1> self(new House1());
  self->init();
  return self;
}
