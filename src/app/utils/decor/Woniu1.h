// A snail that always takes its place, scale and mirror from its record, idles when
// started and, tapped, withdraws with a sound for 4 s, comes out, and idles 1 s later.
// Armature file: its owner registers "critters/Game1_2_1_wn/Game1_2_1_wn.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Woniu1 : public TapReactCritter {
 public:
  static constexpr int STAND_AND_TOUCH = 1;
  static constexpr int STATE_TOUCH = STATE_REACT;
  static std::shared_ptr<Woniu1> create(const CritterRecord& record);

  void standStand() { startStand(); }
  void touchWithDraw() { react(); }

 private:
  explicit Woniu1(const CritterRecord& record);
};
