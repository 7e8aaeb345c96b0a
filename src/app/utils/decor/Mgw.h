// A flower: placed by its owner; tapped, it plays its reaction; the touch also reaches the
// nodes under it.
// Armature file: its owner registers "critters/game_quib_GYmgw/game_quib_GYmgw.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Mgw : public TapReactCritter {
 public:
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Mgw> create();

  void type1TouchMove() { react(); }

 private:
  Mgw();
};
