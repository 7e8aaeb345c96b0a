// An ant: it walks from its birth point to its destination, is back at its birth point at
// once, rests 3 s and walks again. Tapped (through its group manager), it cries for 4 s and
// walks on. It has no fades and no touch area of its own.
// Armature file: Mayi1Mgr registers Mayi1Mgr::kArmatureFile
// ("common/game1_2_2ant/game1_2_2ant.ExportJson"); an owner that makes ants without the
// manager registers it (decor::reregisterArmatureFile) before making them.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmature.h"
#include "src/app/utils/decor/CritterRecord.h"

class Mayi1 : public CreateArmature {
 public:
  static constexpr int TYPE_SINGLE_MOVE = 1;
  static constexpr int STATE_STAND = 1;
  static constexpr int STATE_MOVE = 2;
  static constexpr int STATE_CRY = 3;

  static std::shared_ptr<Mayi1> create(const CritterRecord& record);

  // The start when moveType is 1 and the speed is above 0.
  void init();
  void moveType1Start();
  // Placed at (x, y), resting 3 s, then a trip.
  void restartMoveType1(float x, float y);
  // The trip from x to the destination, after the rest at (x, y) or after none.
  void refreshMoveType1(float x, float y, bool withPrefix);
  // The tap reaction (when started): cry, then walk on.
  void touched();
  void type1TouchRestart();
  // True when the world point lies in the ant's armature rectangle and the ant is visible.
  bool checkTouched(float x, float y);

  int state() const { return state_; }
  const CritterRecord& record() const { return record_; }
  bool isStarted() const { return started_; }

 private:
  explicit Mayi1(const CritterRecord& record);

  CritterRecord record_;
  int state_ = STATE_STAND;
  bool started_ = false;
};
