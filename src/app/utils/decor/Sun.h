// A sun: placed by its owner; tapped, it plays its reaction; the touch also reaches the
// nodes under it.
// Armature file: its owner registers "critters/game_quib_CJgy2_sun/game_quib_CJgy2_sun.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Sun : public TapReactCritter {
 public:
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Sun> create();

  void type1TouchMove() { react(); }

 private:
  Sun();
};
