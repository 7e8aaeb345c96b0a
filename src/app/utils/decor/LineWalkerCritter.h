// The line walkers: critters that fade in at their birth point, travel towards their
// destination, fade out and start over, for as long as their owner keeps them. A tap
// interrupts the trip with the member's reaction.
//
// Two kinds of trip: the step walkers move `moveSpeed` units per step, each step taking
// `laughInterval` s and followed by a laugh, then a last step and the fade; the swimmers
// move to (`destx`, `desty`) in floor(distance / `moveSpeed`) whole seconds, fading out as
// they arrive. Every wait is a timed action on the critter's node; the steps are built one
// at a time as the trip goes (one step repeated). A `moveSpeed` that is not above 0 leaves the
// critter unstarted, with an error line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/utils/decor/CritterRecord.h"

struct LineWalkerRow {
  enum class Travel { Steps, Swim };

  std::string className;
  std::string armature;
  Travel travel = Travel::Swim;
  // The walking or swimming movement.
  std::string walkMovement;
  // Step walkers: seconds of the laugh after each step.
  float laughSeconds = 0;
  // Mirrored when flipX is set (true) or when it is not (false).
  bool mirroredWhenFlipX = true;
  // Step walkers: the step goes to negative x when flipX is set (true) or when it is not.
  bool leftwardsWhenFlipX = true;
  // Step walkers: a trip rebuilt on the way (no appearance prefix) from past destx in the
  // walking direction has no step left: it fades out and starts over at once. Without it
  // the step count, which comes from the distance alone, would grow with every rebuild.
  // At destx itself the last step is still taken, as in a trip that is not rebuilt.
  bool noStepPastDest = false;
};

class LineWalkerCritter : public CreateArmatureEx {
 public:
  static constexpr int STATE_STAND = 1;
  static constexpr int STATE_MOVE = 2;
  static constexpr int STATE_SMILE = 3;
  // The reaction state; members name it (STATE_CRY, STATE_SHOUT, ...).
  static constexpr int STATE_REACT = 4;

  // The touch area and its handler, then the start when the record asks for it.
  void init();
  // Placement, then the first trip from the birth point.
  void moveType1Start();
  // A trip from (x, y) with the appearance prefix. Every trip replaces the one under way.
  void restartMoveType1(float x, float y);
  // Builds the trip from x to the destination after the appearance prefix (placed at
  // (x, y)) or after none, and runs it.
  void refreshMoveType1(float x, float y, bool withPrefix);

  int state() const { return state_; }
  const CritterRecord& record() const { return record_; }
  // True once the record's behaviour runs (a right moveType and speed).
  bool isStarted() const { return started_; }

 protected:
  LineWalkerCritter(LineWalkerRow row, const CritterRecord& record);

  // The member's tap reaction (called on a release when moveType is 1).
  virtual void onTap() = 0;
  // Step walkers: what follows the end of each step but the last (the laugh).
  virtual void onStepEnd() = 0;
  // Whether the record's moveType starts the critter, and the start of any other mode.
  virtual bool startsOtherMode() const { return false; }
  virtual void startOtherMode() {}
  // Refresh stops every running action first (the duck's rule).
  virtual bool refreshStopsActions() const { return false; }

  void setState(int state) { state_ = state; }
  // Position, opacity 0, scale and mirror from the record.
  void place();
  // Runs `then` after `seconds` as a timed action of this node, the next link of its cycle
  // (in place of the trip or wait under way).
  void after(float seconds, std::function<void()> then);

 private:
  // The travel part of a trip plan.
  void addSteps(std::vector<engine::ActionPtr>& plan, long long laughs);
  // Whether x lies beyond destx in the step walker's walking direction.
  bool pastDest(float x) const;
  // Whether the step goes to negative x.
  bool walksLeftwards() const { return record_.flipX == row_.leftwardsWhenFlipX; }
  void addSwim(std::vector<engine::ActionPtr>& plan, float x);

  LineWalkerRow row_;
  CritterRecord record_;
  int state_ = STATE_STAND;
  bool started_ = false;
};
