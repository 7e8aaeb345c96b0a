// The hoverers: armatures that fade in at their birth point and then, every 8.8 s, take
// off, rise 50 units, hover, come back down exactly to their birth point and land. The
// members differ in their armature, their movements and how they read their record.
#pragma once

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/utils/decor/CritterRecord.h"

class HoverLoopCritter : public CreateArmatureEx {
 public:
  // How high a loop rises above the birth point.
  static constexpr float kRise = 50;
  // Seconds of one loop.
  static constexpr float kLoopSeconds = 8.8f;

  // Hides the critter and makes it appear (after its start delay) and loop.
  void moveType1Start();
  // Places the critter at the point, fades it in and, 2.5 s later, loops.
  void restartMoveType1(float beginx, float beginy);
  // Appends one loop around the point to `tempTable` and runs the list as one sequence; the
  // loop's end starts the next loop.
  void refreshMoveType1(float beginx, float beginy, std::vector<engine::ActionPtr> tempTable = {});

  const CritterRecord& record() const { return record_; }
  engine::Vec2 bornPoint() const { return {bornx, borny}; }

 protected:
  // The member's movements: take-off, the one played 1 s after take-off ("" for none),
  // landing.
  struct Movements {
    std::string takeOff, afterTakeOff, landing;
  };

  // Makes the armature, keeps the record and its birth point and stands there.
  HoverLoopCritter(const std::string& armatureName, const CritterRecord& record,
                   Movements movements, float startDelay);

 private:
  std::vector<engine::ActionPtr> appearance(float beginx, float beginy);

  CritterRecord record_;
  float bornx, borny;
  Movements movements_;
  float startDelay_;
};
