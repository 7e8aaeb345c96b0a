// A vertical gauge: a frame at the left of the screen with a fill that grows upward from
// the bottom, driven by the host (progressAct); it starts at 30 percent and fades in over
// 1 s.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/ProgressTimer.h"
#include "src/app/common/Common.h"

class TimeProgress : public engine::Node {
 public:
  static constexpr float kStartPercentage = 30;

  static std::shared_ptr<TimeProgress> create(float totalTime, std::function<void()> callback);
  // Moves the fill from its current percentage to `percentage` in `time` seconds.
  void progressAct(float time, float percentage);
  // Does nothing: the host drives the fill with progressAct alone.
  void reset() {}
  // Start and stop the node's per-frame update. No per-frame work is defined for the gauge,
  // so the update runs empty.
  void startCalc();
  void stopCalc();

  const zq::PictureNodePtr& frame() const { return frame_; }
  const engine::ProgressTimerPtr& fill() const { return fill_; }
  float totalTime() const { return totalTime_; }
  const std::function<void()>& callback() const { return callback_; }

 private:
  TimeProgress() = default;
  void build();

  float totalTime_ = 0;
  std::function<void()> callback_;
  zq::PictureNodePtr frame_;
  engine::ProgressTimerPtr fill_;
};
