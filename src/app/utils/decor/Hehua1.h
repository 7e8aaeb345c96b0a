// A lotus that opens on a tap to show a frog; a tap while the frog idles makes the frog
// leave and the lotus close. Taps while it opens or while the frog leaves are dropped.
// Armature file: its owner registers "critters/Game1_2_2_hhqwmf/Game1_2_2_hhqwmf.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>
#include <string>

#include "src/app/elements/CreateArmature.h"
#include "src/app/utils/decor/CritterRecord.h"

class Hehua1 : public CreateArmature {
 public:
  static constexpr int TYPE_OPEN_CLOSE = 1;
  static constexpr int HEHUA_CLOSE = 1;
  static constexpr int HEHUA_OPENING = 2;
  static constexpr int HEHUA_OPEN = 3;
  static constexpr int HEHUA_CLOSING = 4;

  static std::shared_ptr<Hehua1> create(const CritterRecord& record);

  // The touch area, the movement chain and, with moveType 1, the start.
  void init();
  void moveType1Start();
  // Closed idle.
  void startStand();
  void type1TouchOpening();
  void type1TouchClosing();

  int state() const { return state_; }
  // The movement playing.
  std::string movement();

 private:
  explicit Hehua1(const CritterRecord& record);
  void onMovementComplete(const std::string& movement);
  // Stops the animation and every timed action, then plays the movement.
  void switchTo(const std::string& movement);

  CritterRecord record_;
  int state_ = HEHUA_CLOSE;
};
