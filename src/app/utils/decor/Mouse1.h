// A mouse that paces about its birth point (30 to 80 units either side, 7 s a cycle) and,
// tapped, runs off to the left in 1.6 s, stays away 3 s and fades in at its birth point.
// Armature file: its owner registers "critters/game1_3_3mouse/game1_3_3mouse.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmature.h"
#include "src/app/utils/decor/CritterRecord.h"

class Mouse1 : public CreateArmature {
 public:
  static constexpr int TYPE_NORMAL_TOUCH_RUN = 1;
  static constexpr int STATE_MOVE = 1;
  static constexpr int STATE_ESCAPE = 2;

  static std::shared_ptr<Mouse1> create(const CritterRecord& record);

  // The touch area and its handler, then, with moveType 1, placement and pacing.
  void init();
  void moveType1Start();
  // Back at the birth point, fading in, pacing (in place of the pacing or the run off
  // under way).
  void type1WalkRestart();
  // One pacing cycle, in place of the one running; chains the next.
  void type1Walk();
  // The tap reaction: run off (nothing while away).
  void type1Touch();

  int state() const { return state_; }
  const CritterRecord& record() const { return record_; }

 private:
  explicit Mouse1(const CritterRecord& record);

  CritterRecord record_;
  int state_ = STATE_MOVE;
};
