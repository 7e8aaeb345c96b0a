// The pointing hand of the dumpling kitchen: it shows up at one of a few configured points
// (picked at random each time) and either rests there, moves to a second point, or plays
// its tapping animation; the moving and tapping hints repeat every 6 s until fingerDel.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/tips/HandCycle.h"

class HandTip : public HandCycle {
 public:
  // One place of the hint: where the hand shows up and where it moves to (fingerMoved).
  // Points are in the hand's parent's space.
  struct Row {
    engine::Vec2 per_pos;
    engine::Vec2 after_pos;
  };

  // The hand (armature "Game_belmira_xzyx_sj"), hidden, with its rows.
  static std::shared_ptr<HandTip> create(std::vector<Row> config);

  // Tapping hint: the animation plays, stops at 2.5 s and fades; again every 6 s.
  void fingerSeqAct(float scale = 0.8f);
  // Moving hint: to after_pos in 1 s, fades at 1.5 s; again every 6 s.
  void fingerMoved(float scale = 0.8f);
  // Resting hint at a point, shown once.
  void fingerStatic(float scale = 0.8f);
  // The tapping hint with the default scale.
  void beginShowHand();

  const std::vector<Row>& config() const { return config_; }

 private:
  HandTip() = default;
  // The common start of every showing: a random row, the scale, faded in at per_pos.
  const Row* beginShowing(float scale);

  std::vector<Row> config_;
};
