// A fish of a chosen kind that swims across and, tapped in any state but its escape,
// dashes to its destination at 500 units per second, fades out and starts over.
// Armature file: its owner registers the one of its kind before making it, kind 2
// "critters/Game1_2_3_yu2/Game1_2_3_yu2.ExportJson" (a picture path,
// decor::reregisterArmatureFile); the art has kind 2.
#pragma once

#include <memory>

#include "src/app/utils/decor/LineWalkerCritter.h"

class Fish2 : public LineWalkerCritter {
 public:
  static constexpr int TYPE_MOVE_ESCAPE = 1;
  static constexpr int STATE_ESCAPE = STATE_REACT;
  // The dash speed along x, in units per second.
  static constexpr float kDashSpeed = 500;

  // The fish of that kind: armature "Game1_2_3_yu" followed by the kind number.
  static std::shared_ptr<Fish2> create(const CritterRecord& record, int kind);

  void type1Touch() { onTap(); }

 protected:
  void onTap() override;
  void onStepEnd() override {}

 private:
  Fish2(const CritterRecord& record, int kind);

  std::string escapeMovement_;
};
