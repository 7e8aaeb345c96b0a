// A bee of the hive: a wrapped armature that hovers at its place and, when its record says
// so, spins round every few seconds; sent away, it flies to its destination, fades out,
// comes back to its place, fades in and spins from then on.
// Armature file: Bee1Mgr registers Bee1Mgr::kArmatureFile
// ("common/game1_3_2bee/game1_3_2bee.ExportJson"); an owner that makes bees without the
// manager registers it (decor::reregisterArmatureFile) before making them.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmature.h"
#include "src/app/utils/decor/CritterRecord.h"

class Bee1 : public CreateArmature {
 public:
  static constexpr int SPINNING = 1;
  static constexpr const char* kArmature = "game1_3_2bee";
  // Seconds of the flight to the destination; when the bee is back at its place.
  static constexpr float kFlySeconds = 7;
  static constexpr float kBackAt = 8;

  static std::shared_ptr<Bee1> create(const CritterRecord& record);

  // Starts the spin cycle, in place of one already running: a wait of 4 to 7 whole
  // seconds, a clockwise turn of 360 to 420 degrees (whole tens) in 1 s, then the next
  // cycle.
  void freeFly();
  // Flies away to the destination and back to the place, in place of a flight already
  // under way.
  void touchFly();

  const CritterRecord& record() const { return record_; }
  // Whether a spin cycle runs.
  bool spinning() const;

 private:
  explicit Bee1(const CritterRecord& record);

  CritterRecord record_;
  float bornx, borny;
};
