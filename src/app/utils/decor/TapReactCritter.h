// The tap-react critters: armatures that idle, answer a tap with a chain of reaction
// movements and a sound, and go back to idle. Every member is this one behaviour driven by
// its row (TapReactRow): the armature, the movements, the waits between them, the sound,
// the touch areas and the touch rules. Members add their own names for the operations.
//
// Touch rule: a touch area claims "began", ignores "moved", and reacts on any release
// ("ended" or "cancelled", so a release outside the area still counts) when the critter is
// started; members that re-test the release react only when it lies in the area. A tap
// while a reaction runs is dropped. Every wait is a timed action on the critter's node.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/utils/decor/CritterRecord.h"

struct TapReactRow {
  // Where the touches come from.
  enum class Areas {
    WholeBox,   // one area over the armature's box, following it every frame
    Bones,      // one area per bone of `bones`, each following its bone's display box
    Forwarded,  // no area: the owner forwards touch events to the critter
  };
  // How the critter is placed from its record.
  enum class Placement {
    Owner,        // not at all: the owner places it (members without a record)
    WhenStarted,  // with moveType 1: position, scale, horizontal scale -preScale when mirrored
    Always,       // in every case: position, scale, then mirrored through setFlippedX
  };

  std::string className;
  std::string armature;
  std::string idle;
  // The reaction movements: each one after the one before it completes.
  std::vector<std::string> reactions;
  // Seconds from the completion of each reaction movement to the next step (the next
  // reaction movement, or the idle after the last); one per reaction movement.
  std::vector<float> waits;
  // The sound of a tap ("" for none), played with the tap unless `soundDelay` is set, in
  // which case a delayed call plays it that many seconds later (0: at the next tick).
  std::string sound;
  std::optional<float> soundDelay;
  Areas areas = Areas::WholeBox;
  std::vector<std::string> bones;
  // The areas let a claimed touch go on to the nodes under them.
  bool passThrough = false;
  // The release reacts only when it lies in the area's box in world space.
  bool retestRelease = false;
  // A tap stops the animation and every timed action of the critter first.
  bool stopsActions = true;
  Placement placement = Placement::WhenStarted;
  // The mirror switch is read from `flipx` instead of `flipX`.
  bool lowerCaseMirrorKey = false;
};

class TapReactCritter : public CreateArmatureEx {
 public:
  static constexpr int STATE_STAND = 1;
  // The reacting state; members name it (STATE_MOVE, STATE_TOUCH, ...).
  static constexpr int STATE_REACT = 2;

  // Installs the touch areas and their handlers, then starts the critter; the factory of
  // every member calls it once.
  void init();
  // Placement from the record, then idle.
  void moveType1Start();
  // Idle state and the idle movement, in place of the waits of a reaction or greeting under
  // way.
  virtual void startStand();
  // The tap reaction; nothing unless the critter is idle (members with a greeting also
  // take it while greeting).
  void react();
  // Installs the tap handler on one touch area; a null area (a bone the armature lacks)
  // gives an error line and nothing else.
  void addTouchWithTouchNode(const engine::NodePtr& area);

  int state() const { return state_; }
  // The record (none for members built without one).
  const std::optional<CritterRecord>& record() const { return record_; }
  const TapReactRow& row() const { return row_; }
  // True when the critter runs its behaviour: moveType 1, or no record at all.
  bool isStarted() const { return !record_ || record_->moveType == 1; }
  // The touch areas installed, in order.
  const std::vector<engine::NodePtr>& touchAreas() const { return areas_; }

 protected:
  TapReactCritter(TapReactRow row, std::optional<CritterRecord> record);

  // Called by react() right after the first reaction movement and the sound started.
  virtual void onReactionStart() {}
  // Called for every completed movement; the default runs the reaction chain.
  virtual void onMovementComplete(const std::string& movement);
  // Runs `then` after `seconds` as a timed action of this node (at once for 0), a wait of
  // the critter's cycle, which startStand ends.
  void after(float seconds, std::function<void()> then);
  void setState(int state) { state_ = state; }
  // Whether react() takes a tap in this state.
  virtual bool takesTaps() const { return state_ == STATE_STAND; }

 private:
  void place();
  void released(const engine::NodePtr& area, const engine::TouchEvent& event);

  TapReactRow row_;
  std::optional<CritterRecord> record_;
  int state_ = STATE_STAND;
  // Index of the reaction movement now playing.
  size_t step_ = 0;
  std::vector<engine::NodePtr> areas_;
};
