// An insect that walks in steps and laughs after each; tapped while stepping or laughing,
// it cries out, jumps and, 4 s later, steps on from where it stands. Armature file: it
// registers kArmatureFile itself; the owner registers nothing.
#pragma once

#include <memory>

#include "src/app/utils/decor/LineWalkerCritter.h"

class ChongZi1 : public LineWalkerCritter {
 public:
  static constexpr int TYPE_SHOW_MOVE_HIDE = 1;
  static constexpr int STATE_CRY = STATE_REACT;
  // The armature file the insect registers (a picture path).
  static constexpr const char* kArmatureFile =
      "common/Game1_2_1_xiaochon/Game1_2_1_xiaochon.ExportJson";

  static std::shared_ptr<ChongZi1> create(const CritterRecord& record);

  void type1TouchRestart() { onTap(); }

 protected:
  void onTap() override;
  void onStepEnd() override;

 private:
  explicit ChongZi1(const CritterRecord& record);
};
