// The home car: placed by its owner; a tap on the car body or its wheels plays its
// reaction.
// Armature file: its owner registers "critters/game_vorlan_ZJM/game_vorlan_ZJM.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Homecar : public TapReactCritter {
 public:
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Homecar> create();

  void type1TouchMove() { react(); }

 private:
  Homecar();
};
