// The hovering ladybird: a fixed record (born at (280, 100), scale 0.8, never mirrored)
// whatever its caller passes; it appears at once and hovers for ever.
// Armature file: its owner registers "critters/game1_GC_pc/game1_GC_pc.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/HoverLoopCritter.h"

class PiaoChong1 : public HoverLoopCritter {
 public:
  static constexpr const char* kArmature = "game1_GC_pc";

  // The record is ignored: the ladybird has its own.
  static std::shared_ptr<PiaoChong1> create(const CritterRecord& ignored = {});
  // The ladybird's own record.
  static CritterRecord fixedRecord();

 private:
  PiaoChong1();
};
