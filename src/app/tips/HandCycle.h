// The cycle that every pointing hand of the game shares: the hand armature
// "Game_belmira_xzyx_sj", hidden until a showing starts. A showing sets its scale, fades the
// hand in over 0.1 s at a point, and then either taps (the hand's movement at speed 0.8,
// stopped on frame 0 at 2.5 s and faded out over 0.8 s) or slides (to a target in 1 s, faded
// out over 0.8 s from 1.5 s); the repeating hints start again every 6 s. Ending the hint
// cancels the pending repeat and removes the hand 0.2 s later.
//
// The title's hint hand (HandTip) and the kitchens' (kitchen::HandTip) differ only in their
// point records and scales; they build their hints from the steps below.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "engine/base/Math.h"
#include "src/app/elements/CreateArmatureEx.h"

class HandCycle : public CreateArmatureEx {
 public:
  // Ends the hint: cancels the pending repeat, then waits 0.1 s, fades out over 0.1 s, hides
  // and removes the hand from its parent. Steps under way run on until the removal.
  void fingerDel();
  // True while a repeat is pending.
  bool hasPendingRepeat() const { return fingerSeq_; }

 protected:
  HandCycle() = default;
  // Builds the hand armature, hidden.
  void initHand();
  // An index drawn uniformly among `count`; none, with an error line naming `what`, when
  // there is nothing to draw from.
  static std::optional<std::size_t> drawIndex(std::size_t count, const char* what);
  // The start of every showing: the logical scale, opacity 0, hidden, placed at `at`,
  // shown and faded in over 0.1 s.
  void beginShowing(float scale, engine::Vec2 at);
  // The tap: plays the hand's movement at speed 0.8; at 2.5 s stops on frame 0 and fades out
  // over 0.8 s.
  void tapShowing();
  // The slide: moves to `to` in 1 s; at 1.5 s fades out over 0.8 s. No movement plays.
  void slideShowing(engine::Vec2 to);
  // Schedules `again` in 6 s as the pending repeat (an action of the hand, so it ends with
  // the hand).
  void repeatIn6s(std::function<void()> again);

 private:
  bool fingerSeq_ = false;
};
