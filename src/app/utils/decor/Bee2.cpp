/*
 * Builds a hovering critter with its movement names and delay, and starts it once a shared pointer
 * owns it.
 */
#include "src/app/utils/decor/Bee2.h"

Bee2::Bee2(const CritterRecord& record)
    : HoverLoopCritter(kArmature, record, {"quib_CJgy2_beefly", "", "quib_CJgy2_beeland"},
                       record.delayTime) {
  if (record.flipX) setFlippedX(true);
}

std::shared_ptr<Bee2> Bee2::create(const CritterRecord& record) {
  std::shared_ptr<Bee2> self(new Bee2(record));
  self->moveType1Start();
  return self;
}
