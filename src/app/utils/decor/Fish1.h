// A fish that swims across and, tapped in any state but its jump, jumps and starts over at
// its birth point 4 s later; or, with moveType 2, jumps in place every 3 to 5 s.
// Armature file: its owner registers "critters/Game1_2_3_fish/Game1_2_3_fish.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/LineWalkerCritter.h"

class Fish1 : public LineWalkerCritter {
 public:
  static constexpr int TYPE_SHOW_MOVE_HIDE = 1;
  static constexpr int TYPE_JUMP_REPEAT = 2;
  static constexpr int STATE_JUMP = STATE_REACT;

  static std::shared_ptr<Fish1> create(const CritterRecord& record);

  void type1TouchRestart() { onTap(); }
  // Jumping in place: placed invisible, the first jump 2 to 6 whole seconds later.
  void moveType2Start();
  // One jump cycle of 3 to 5 whole seconds; chains the next.
  void refreshMoveType2();

 protected:
  void onTap() override;
  void onStepEnd() override {}
  bool startsOtherMode() const override { return record().moveType == TYPE_JUMP_REPEAT; }
  void startOtherMode() override { moveType2Start(); }

 private:
  explicit Fish1(const CritterRecord& record);
};
