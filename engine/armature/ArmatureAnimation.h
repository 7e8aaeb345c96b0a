// The animation player of one armature: plays movements, evaluates the pose of every bone
// and queues movement and frame events, which it delivers at the end of each update.
//
// Time runs in ticks of 1/60 s scaled by the movement's speed and the player's speed
// scale. Control calls (play, goto, stop) only change state; no callback ever runs inside
// them. A new control call drops the events its predecessor had still queued, so a movement
// that is cut off sends no completion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

enum class MovementEventType { Start, Complete, LoopComplete };

// One bone's evaluated state.
struct BonePose {
  BoneTransform tween;    // interpolated keyframe values (relative to the setup values)
  BoneTransform world;    // armature space
  Affine matrix;          // boneMatrix(world)
  int displayIndex = -1;  // -1: nothing shown
  int z = 0;              // setup z plus the key's z
  Color4B color;          // the animation's tint and alpha
  int blendSrc = 1, blendDst = 771;
};

class ArmatureAnimation {
 public:
  using MovementCallback = std::function<void(MovementEventType type, const std::string& movement)>;
  using FrameCallback =
      std::function<void(int bone, const std::string& event, int originFrame, int currentFrame)>;

  // `animation` may be null (a skeleton without movements shows its setup pose).
  ArmatureAnimation(std::shared_ptr<const ArmatureData> armature,
                    std::shared_ptr<const AnimationData> animation);

  // Plays a movement; -1 takes the file's blend-in ticks / loop flag (loop: 0 off, >0 on).
  void play(const std::string& movement, int durationTo = -1, int loop = -1);
  void playWithIndex(int index, int durationTo = -1, int loop = -1);
  // Plays each listed movement once, in order (start and complete for each); when `loop`
  // is true the list starts over after its last element.
  void playWithNames(const std::vector<std::string>& movements, int durationTo = -1,
                     bool loop = true);
  void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
  // Jumps to a timeline frame of the current movement and plays on / holds there.
  // Skipped keys fire no events.
  void gotoAndPlay(int frame);
  void gotoAndPause(int frame);
  // Halts where it is; the pose is held.
  void stop();

  // Advances by dt seconds, re-evaluates the pose and delivers the queued events.
  // A dt above one second (a stall) or below zero is ignored.
  void update(float dt);

  void setSpeedScale(float scale);
  float speedScale() const { return speed_; }
  // Name of the movement last started ("" before any).
  const std::string& currentMovementID() const;
  int currentMovementIndex() const { return current_; }
  int movementCount() const;
  // Integer timeline position of the current movement.
  int currentFrame() const;
  // True while blending in or playing (not stopped, paused or completed).
  bool isPlaying() const;
  // True once a non-looping movement has reached its end.
  bool isComplete() const { return phase_ == Phase::Done; }
  const std::shared_ptr<const AnimationData>& animationData() const { return animation_; }
  const std::shared_ptr<const ArmatureData>& armatureData() const { return armature_; }

  void setMovementEventCallback(MovementCallback cb) { onMovement_ = std::move(cb); }
  void setFrameEventCallback(FrameCallback cb) { onFrame_ = std::move(cb); }

  // Pose of every bone, indexed like ArmatureData::bones.
  const std::vector<BonePose>& pose() const { return pose_; }
  // Grows whenever the pose changes.
  uint64_t poseSerial() const { return poseSerial_; }

 private:
  enum class Phase { Idle, Static, Blend, Play, Done };
  struct BoneState {
    int nextKey = 0;     // first key of the pass not yet passed
    long long pass = 0;  // pass the bone's track is in
    BoneTransform from;  // blend-in start values
    Color4B fromColor;
    BonePose target;  // blend-in end: the movement's first pose
  };
  struct QueuedFrameEvent {
    uint32_t generation;
    int bone;
    const std::string* event;
    int origin, current;
  };
  struct QueuedMovementEvent {
    uint32_t generation;
    MovementEventType type;
    int movement;
  };

  bool validIndex(int index) const;
  void userControl();
  void startMovement(int index, int durationTo, bool loop);
  void resetCursors(double progress, bool firePending);
  double trackPosition(const MovementBoneData& track, double progress, int lastPos,
                       long long* pass) const;
  void evaluateTrack(const MovementData& m, const MovementBoneData* track, double pos, int bone,
                     BonePose& out) const;
  void evaluateAt(double progress);
  void applyBlend();
  void advancePlay(float ticks);
  void fireKeys(int bone, const MovementBoneData& track, long long pass, double pos, int lastPos);
  void composeWorld();
  void deliver();
  void jump(int frame, bool pause);

  std::shared_ptr<const ArmatureData> armature_;
  std::shared_ptr<const AnimationData> animation_;
  std::vector<std::vector<int>> tracks_;  // [movement][bone] -> track index or -1
  std::vector<BonePose> pose_;
  std::vector<BoneState> state_;

  Phase phase_ = Phase::Idle;
  int current_ = -1;
  bool loop_ = false;
  bool paused_ = false;
  float speed_ = 1;
  float blendTotal_ = 0, blendElapsed_ = 0;
  float ticks_ = 0;       // ticks into the current pass
  long long passes_ = 0;  // passes completed
  uint64_t poseSerial_ = 0;

  std::vector<int> list_;
  size_t listPos_ = 0;
  bool listActive_ = false, listLoop_ = false;
  int listDurationTo_ = -1;

  uint32_t generation_ = 0;
  bool inUpdate_ = false;
  std::vector<QueuedFrameEvent> frameQueue_;
  std::vector<QueuedMovementEvent> movementQueue_;
  MovementCallback onMovement_;
  FrameCallback onFrame_;
};

}  // namespace engine
