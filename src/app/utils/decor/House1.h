// A house: placed by its owner; a tap on its door plays its reaction and a tune, when the
// finger is lifted on the door.
// Armature file: its owner registers "critters/game_quib_ZJM_fz/game_quib_ZJM_fz.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class House1 : public TapReactCritter {
 public:
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<House1> create();

  void type1TouchMove() { react(); }

 private:
  House1();
};
