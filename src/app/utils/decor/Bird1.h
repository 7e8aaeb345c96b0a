// A singing bird: it stands on its birth point (37.5 units to the right of the record's x),
// sings in a loop and, tapped, takes off, flies off the screen, comes back from the other
// side 2 s later and lands, then sings again.
// Armature file: its owner registers "critters/game2_GC_bird/game2_GC_bird.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/utils/decor/CritterRecord.h"

class Bird1 : public CreateArmatureEx {
 public:
  static constexpr int SING_AND_FLY = 1;
  static constexpr int STATE_STAND = 1;
  static constexpr int STATE_FLY = 2;
  // Flight speed away from the perch, in units per second.
  static constexpr float kFlySpeed = 180;

  static std::shared_ptr<Bird1> create(const CritterRecord& record);

  // Placement, the first wait of 1 to 3 whole seconds, the touch area and the flight
  // chain; the factory calls it.
  void init();
  // The singing loop of 10.5 s, in place of one already running.
  void standSing();
  // The tap reaction: take off (nothing while flying).
  void touchFly();

  int state() const { return state_; }
  const CritterRecord& record() const { return record_; }

 private:
  explicit Bird1(const CritterRecord& record);
  void flyAway();

  CritterRecord record_;
  int state_ = STATE_STAND;
};
