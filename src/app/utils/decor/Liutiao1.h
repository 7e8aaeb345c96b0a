// A willow branch with no touch area of its own: its owner forwards touch events to
// touchEvent, and a release on the branch plays its reaction.
// Armature file: its owner registers "critters/Game1_2_2_ltqt/Game1_2_2_ltqt.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "engine/input/TouchDispatcher.h"
#include "src/app/utils/decor/TapReactCritter.h"

class Liutiao1 : public TapReactCritter {
 public:
  static constexpr int TYPE_STAND_MOVE = 1;
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Liutiao1> create(const CritterRecord& record);

  void type1TouchMove() { react(); }
  // A touch event of the owner: a release whose point hits the branch reacts (when started).
  // True for every phase, so the owner may answer it on "began" to claim the touch.
  bool touchEvent(const engine::TouchEvent& event);

 private:
  explicit Liutiao1(const CritterRecord& record);
};
