// A jellyfish that idles and wobbles with a sound when tapped; the touch also reaches the
// nodes under it.
// Armature file: its owner registers "critters/Game1_2_3_sm/Game1_2_3_sm.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Jelly1 : public TapReactCritter {
 public:
  static constexpr int TYPE_STAND_MOVE = 1;
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Jelly1> create(const CritterRecord& record);

  void type1TouchMove() { react(); }

 private:
  explicit Jelly1(const CritterRecord& record);
};
