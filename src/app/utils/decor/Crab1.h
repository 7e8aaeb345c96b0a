// A crab that idles and, tapped, reacts with a sound at the tap and two more 1.0 s and
// 1.3 s after it; the touch also reaches the nodes under it.
// Armature file: its owner registers "critters/Game1_2_3_px/Game1_2_3_px.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

class Crab1 : public TapReactCritter {
 public:
  static constexpr int TYPE_STAND_MOVE = 1;
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Crab1> create(const CritterRecord& record);

  void type1TouchMove() { react(); }

 protected:
  // The two later sounds of the tap; the next tap cancels them with the other actions.
  void onReactionStart() override;

 private:
  explicit Crab1(const CritterRecord& record);
};
