// The kneading mixer of the noodle kitchen's second phase. The mixer pops in, the dough
// jumps into it, and the child turns its crank round the pivot. The kneading movement plays
// only while the crank keeps turning: a lift, or the crank held still for 0.2 s to 0.4 s
// (the watchdog), sends it back to its first frame, so the dough is kneaded only by
// cranking through the whole movement in one go. Then the kitchen moves on to the sauces.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

class CreateArmatureEx;

class MaxFlour : public engine::Node {
 public:
  // The crank's state: turned left or right, none (at first and after a lift), done.
  enum states { left = 1, right = 2, beganing = 3, oking = 4 };
  // The crank picture's tag once kneading is done: its moves are ignored.
  static constexpr int doneTag = 100;
  // The watchdog's period.
  static constexpr float watchSeconds = 0.2f;
  // The kneading movement plays at this speed.
  static constexpr float kneadSpeed = 0.5f;

  static std::shared_ptr<MaxFlour> create();

  // Starts the phase: the mixer pops in, then the dough jumps in.
  void moveMixMachine();
  // The dough's jump into the mixer; the crank goes live when it has fallen in.
  void flourGruopFly();
  // Holds the mixer at the first frame of its movement (nothing once kneading is done).
  void pauseMixMachine();

  bool onTouchBegin(const engine::TouchEvent& e);
  void onTouchMove(const engine::TouchEvent& e);
  void onTouchEnd(const engine::TouchEvent& e);

  std::shared_ptr<CreateArmatureEx> mixMachine;
  zq::PictureNodePtr flourGruop;
  zq::PictureNodePtr rockerBtn;
  // The crank's pivot.
  engine::Vec2 centerPos;
  // The next turn starts the kneading movement.
  bool mixFlag = true;
  // The crank takes presses.
  bool mixMachineTouchFlag = false;
  // The crank sound has not played yet.
  bool mixSoundFlag = true;
  // The mixer is paused and the next turn resumes it.
  bool pauseFlag = false;
  states curState = beganing;
  float beganRotate = 0;
  // The timer node that runs the watchdog.
  engine::NodePtr timeNode;

 private:
  MaxFlour() = default;
  void ctor();
  // One run of the watchdog.
  void timeAct();
  // The mixer's movement events.
  void mixerEvent(const std::string& movement);
  float watchedRotate_ = 0;
};
