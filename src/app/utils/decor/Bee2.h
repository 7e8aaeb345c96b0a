// The hovering bee: born where its record says, mirrored when the record's flipX is set,
// it appears after the record's delayTime and hovers for ever.
// Armature file: its owner registers "critters/game_quib_CJgy2_bee/game_quib_CJgy2_bee.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/HoverLoopCritter.h"

class Bee2 : public HoverLoopCritter {
 public:
  static constexpr const char* kArmature = "game_quib_CJgy2_bee";

  static std::shared_ptr<Bee2> create(const CritterRecord& record);

 private:
  explicit Bee2(const CritterRecord& record);
};
