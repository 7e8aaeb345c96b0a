// An animal of three kinds (index 1 to 3 into animalConfigs) that idles, greets every few
// seconds and, tapped, plays two tap movements with its sound a row-given delay after the
// tap. Taps are taken while it idles and while it greets.
// Armature files: its owner registers the one of its kind before making it (picture paths,
// decor::reregisterArmatureFile): index 1 "critters/Wkm_xm/Wkm_xm.ExportJson", 2
// "critters/Wkm_ls/Wkm_ls.ExportJson", 3 "critters/Wkm_tz/Wkm_tz.ExportJson".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "src/app/utils/decor/TapReactCritter.h"

// One kind of animal.
struct AnimalFallConfig {
  std::string bonePath;
  std::string sayhiPath1, sayhiPath2, sayhiPath3;
  std::string standPath;
  std::string touch1Path, touch2Path;
  float touchDelay = 0;
  std::string touchSound;
};

// The kinds, by index 1 to 3 (element 0 is index 1).
extern const std::array<AnimalFallConfig, 3> animalConfigs;

class AnimalFall : public TapReactCritter {
 public:
  static constexpr int TYPE_STAND_TOUCH = 1;
  static constexpr int STATE_TOUCH = STATE_REACT;
  static constexpr int STATE_SAYHI = 3;

  // The animal of that index; null, with an error line, for an index outside 1 to 3.
  static std::shared_ptr<AnimalFall> create(const CritterRecord& record, int index);

  void type1Touch() { react(); }
  // Idle, and the greeting 3 s later.
  void startStand() override;

  const AnimalFallConfig& config() const { return config_; }

 protected:
  void onMovementComplete(const std::string& movement) override;
  bool takesTaps() const override;

 private:
  AnimalFall(const CritterRecord& record, const AnimalFallConfig& config);

  AnimalFallConfig config_;
};
