// A referee puppet with named lines that its owner calls; whenever a line (or an idle)
// completes, it idles on "BH_cp01". It has no touch area and no sound.
// Armature file: its owner registers "critters/game_lumaq_CP/game_lumaq_CP.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmatureEx.h"

class Referee : public CreateArmatureEx {
 public:
  static std::shared_ptr<Referee> create();

  void daiji1();
  void sayStart1();
  void sayRightWin();
  void sayLeftWin();
  void daiji2();
  void sayStart2();

 private:
  Referee() = default;
};
