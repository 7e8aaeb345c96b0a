// A duck that walks in steps and quacks after each; tapped while stepping or quacking, it
// quacks. Whenever a quack movement completes, the duck walks on from where it stands with
// its steps counted anew.
// Armature file: its owner registers "critters/Game1_2_2_yz/Game1_2_2_yz.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/LineWalkerCritter.h"

class Yazi1 : public LineWalkerCritter {
 public:
  static constexpr int TYPE_SHOW_SHOUT = 1;
  static constexpr int STATE_SHOUT = STATE_REACT;

  static std::shared_ptr<Yazi1> create(const CritterRecord& record);

  void type1TouchRestart() { onTap(); }

 protected:
  void onTap() override;
  void onStepEnd() override;
  bool refreshStopsActions() const override { return true; }

 private:
  explicit Yazi1(const CritterRecord& record);
  // The quack movement and its two sounds 0.5 s apart.
  void quack();
};
