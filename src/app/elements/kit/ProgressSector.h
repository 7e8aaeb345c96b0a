// A seconds counter on a badge: after an optional delay it counts down once a second; at
// ten it starts a looping tick and shakes the badge; at zero it stops, silences the tick
// and calls the host back. The count can be paused and resumed; the tick never outlives
// the counter's stay in the scene.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/AtlasLabel.h"
#include "src/app/common/Common.h"
#include "src/app/elements/kit/KitLayer.h"

class ProgressSector : public engine::Node {
 public:
  static constexpr int kWarnAt = 10;
  static constexpr const char* kTickSound = "sound/cyb_06.ogg";

  // `time`: seconds before the count starts.
  static std::shared_ptr<ProgressSector> create(int totalTime, std::function<void()> callback,
                                                float time = 0);
  // Starts the one-second count.
  void update();
  // Pauses the count (and a pending start) and stops the tick.
  void stopCalc();
  // Resumes the count; the tick does not start again.
  void resumeCalc();
  // Shakes the badge four times (0.8 s).
  void hint();

  int totalTime() const { return totalTime_; }
  const zq::PictureNodePtr& badge() const { return badge_; }
  const engine::AtlasLabelPtr& label() const { return label_; }
  // The handle of the playing tick; -1 when none plays.
  int timeSound() const { return timeSound_.id(); }

  void onExit() override;

 private:
  ProgressSector() = default;
  void build(float time);
  void tick();

  std::function<void()> callback_;
  int totalTime_ = 0;
  zq::PictureNodePtr badge_;
  engine::AtlasLabelPtr label_;
  kit::LoopSound timeSound_;
};
