// A starfish that, tapped, withdraws with a sound, stays withdrawn for 3 s and comes out
// again.
// Armature file: its owner registers "critters/Game1_2_3_hx/Game1_2_3_hx.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class StarFish1 : public TapReactCritter {
 public:
  static constexpr int TYPE_STAND_TOUCH = 1;
  static constexpr int STATE_WITHDRAW = STATE_REACT;
  static std::shared_ptr<StarFish1> create(const CritterRecord& record);

  void type1Touch() { react(); }

 private:
  explicit StarFish1(const CritterRecord& record);
};
