// The stirring spoon of the noodle kitchen's first phase. After the water is poured the
// child drags the spoon about inside the flour bowl: every change of stirring direction
// replays the bowl's stirring movement with a sound, and five seconds of stirring counted by
// a ticking timer finish the phase at the next lift of the finger.
//
// The counter runs only while its timer node runs: from the first move, paused by the
// watchdog (the spoon held still for 0.2 s to 0.4 s) and by every lift, resumed by the next
// change of direction. The watchdog also holds the bowl at the first frame of its movement.
#pragma once

#include <memory>
#include <utility>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

class CreateArmatureEx;

class Rocker : public engine::Node {
 public:
  // The stirring direction.
  enum states { left = 1, right = 2, beganing = 3 };
  // The spoon's reach about the stirring centre.
  static constexpr float rockerBgRadius = 80;
  // Seconds of stirring that finish the phase (counted when the count passes this).
  static constexpr int doneAfter = 4;
  // The watchdog's period.
  static constexpr float watchSeconds = 0.2f;

  static std::shared_ptr<Rocker> create();

  // Shows the spoon picture, which then takes presses.
  void showSpoon();
  // The spoon picture.
  const zq::PictureNodePtr& getRockerBtn() const { return rockerBtn; }
  // (false, 0) while the finger is up, else (true, the spoon's angle in radians).
  std::pair<bool, float> getAngle() const;
  engine::Vec2 getTargetPos() const { return targetPos; }
  engine::Vec2 getRotateVec() const { return targetPos - centerPos; }

  bool onTouchBegin(const engine::TouchEvent& e);
  void onTouchMove(const engine::TouchEvent& e);
  void onTouchEnd(const engine::TouchEvent& e);

  zq::PictureNodePtr rockerBtn;
  engine::Vec2 centerPos;
  engine::Vec2 targetPos;
  float beganRotate = 0;
  states curState = beganing;
  int time = 0;
  // The counter is not made yet.
  bool timeFlag = true;
  // The timer node that runs the counter.
  engine::NodePtr node;
  // The watchdog, a repeating call on this node.
  engine::Action* timeAct = nullptr;
  // The flour bowl, fetched from the scene at every move; held weakly, so a bowl that is
  // gone is simply not played.
  std::weak_ptr<CreateArmatureEx> flour;

 private:
  Rocker() = default;
  void ctor();
  // A change of stirring direction: the counter runs again, a sound, the bowl stirs.
  void changeDirection(states state);
  // One tick of the counter.
  void timeSchedule();
  // One run of the watchdog.
  void watch();
  bool fingerDown_ = false;
  float watchedRotate_ = 0;
};
