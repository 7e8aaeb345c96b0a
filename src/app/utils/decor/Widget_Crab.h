// A crab widget that registers its own armature file (kArmatureFile): it idles on "daiji" and,
// touched while idling, plays "dianji" and idles again as soon as that completes. It acts on
// touch-down and claims nothing, so the touch goes on to the nodes under it.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmatureEx.h"

class Crab : public CreateArmatureEx {
 public:
  // The armature file the widget registers (a picture path).
  static constexpr const char* kArmatureFile = "game1_1_1/donghua/game1_1_4pangxie.ExportJson";

  static std::shared_ptr<Crab> create();

  void doIdle();
  void doClick();

 private:
  Crab() = default;
};
