// A mole that always takes its place, scale and mirror (lower-case key `flipx`) from its
// record, idles when started and, tapped, rings a bell.
// Armature file: its owner registers "critters/Game1_2_1_ds/Game1_2_1_ds.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Dishu1 : public TapReactCritter {
 public:
  static constexpr int STAND_AND_FINGS = 1;
  static constexpr int STATE_FINGS = STATE_REACT;
  static std::shared_ptr<Dishu1> create(const CritterRecord& record);

  void standStand() { startStand(); }
  void touchFings() { react(); }

 private:
  explicit Dishu1(const CritterRecord& record);
};
