/*
 * Describes a critter with a single reaction and builds it without a record, so it counts as
 * started and its owner places it.
 */
#include "src/app/utils/decor/Sun.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Sun";
  row.armature = "game_quib_CJgy2_sun";
  row.idle = "cjgy2_sun_daiji";
  row.reactions = {"cjgy2_sun_dianji"};
  // The idle resumes 0.2 s after the reaction completes.
  row.waits = {0.2f};
  row.passThrough = true;
  row.placement = TapReactRow::Placement::Owner;
  return row;
}

}  // namespace

Sun::Sun() : TapReactCritter(memberRow(), std::nullopt) {}

std::shared_ptr<Sun> Sun::create() {
  std::shared_ptr<Sun> self(new Sun());
  self->init();
  return self;
}
