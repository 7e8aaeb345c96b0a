// A windmill's turning part: a picture that turns about its centre at a cruising speed,
// speeds up while it is held and slows back down when let go. The speed changes by a fixed
// step every displayed frame, whatever the frame's length.
#pragma once

#include <memory>
#include <string>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

class Windmill : public engine::Node {
 public:
  static constexpr int STATE_REST = 1;
  static constexpr int STATE_RUN = 3;
  static constexpr int STATE_STOP = 4;
  static constexpr int STATE_ACCELERATE = 5;

  // The windmill of that picture: settings kept, touches on (one at a time), per-frame
  // update started, state run, speed 0. Speeds in degrees per second.
  static std::shared_ptr<Windmill> create(const std::string& fileName, float runSpeed = 200,
                                          float maxSpeed = 1000, float increase = 4);

  // Sets the state (nothing if unchanged).
  void setState(int state);
  // The touch handler: a touch that begins on it is claimed and accelerates it; its end or
  // cancellation sets it running.
  bool touchEvent(const engine::TouchEvent& event);
  // Accelerates from `startSpeed` up to `maxSpeed` (which stays for later holds); stops the
  // windmill's actions and makes sure its update runs.
  void accelerate(float startSpeed, float maxSpeed);
  // Sets the speed to `startSpeed` and keeps `minSpeed` in place of the highest speed; the
  // state is unchanged.
  void decelerate(float startSpeed, float minSpeed);
  // One displayed frame.
  void update(float dt);

  int state() const { return wmState_; }
  float speed() const { return speed_; }
  float maxSpeed() const { return maxSpeed_; }

 private:
  Windmill(float runSpeed, float maxSpeed, float increase);
  void startUpdate();

  float runSpeed_;
  float maxSpeed_;
  float increase_;
  float speed_ = 0;
  int wmState_ = STATE_RUN;
};
