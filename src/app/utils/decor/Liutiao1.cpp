/*
 * Plays the reaction only when the owner passes a release in through touchEvent; the row asks for
 * forwarded touches, and create runs init once a shared_ptr owns the object.
 */
#include "src/app/utils/decor/Liutiao1.h"

#include "src/app/common/CommonTouch.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Liutiao1";
  row.armature = "Game1_2_2_ltqt";
  row.idle = "Game1_2_2_lt_dj1";
  row.reactions = {"Game1_2_2_lt_dj2"};
  row.waits = {0.2f};
  row.areas = TapReactRow::Areas::Forwarded;
  return row;
}

}  // namespace

Liutiao1::Liutiao1(const CritterRecord& record) : TapReactCritter(memberRow(), record) {}

std::shared_ptr<Liutiao1> Liutiao1::create(const CritterRecord& record) {
  std::shared_ptr<Liutiao1> self(new Liutiao1(record));
  self->init();
  return self;
}

bool Liutiao1::touchEvent(const engine::TouchEvent& event) {
  // A cancelled touch counts as a release too. The hit test comes last, so it runs only for a
  // release on a started branch.
  if ((event.name == "ended" || event.name == "cancelled") && isStarted() &&
      zq::checkInTouch(this, event.x, event.y))
    react();
  return true;
}
