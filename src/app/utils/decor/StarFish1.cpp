/*
 * Fills the settings row that drives the shared tap-react behaviour and builds the critter from it
 * and a placement record.
 */
#include "src/app/utils/decor/StarFish1.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "StarFish1";
  row.armature = "Game1_2_3_hx";
  row.idle = "Game1_2_3_hx_dj1";
  row.reactions = {"Game1_2_3_hx_dj2", "Game1_2_3_hx_dj3"};
  // Waits pair with reactions by index: the second movement starts 3 s after the first completes,
  // and the idle follows the second at once.
  row.waits = {3.0f, 0.0f};
  row.sound = "common/jump01.ogg";
  return row;
}

}  // namespace

StarFish1::StarFish1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

std::shared_ptr<StarFish1> StarFish1::create(const CritterRecord& record) {
  std::shared_ptr<StarFish1> self(new StarFish1(record));
  self->init();
  return self;
}
