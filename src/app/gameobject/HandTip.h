// The pointing hand of the stir-fry and sushi kitchens: a tap hint, in which the hand taps
// at one of a few points, or a drag hint, in which it slides from a point along an offset;
// each repeats every 6 s, at a point drawn anew, until fingerDel. The hand always shows at
// the logical scale 0.5 and takes no touches.
//
// It shares the armature and the cycle of the title's hint hand (src/app/tips/HandTip.h,
// through HandCycle) and lives in the namespace `kitchen` to keep the two names apart.
//
//   auto hand = kitchen::HandTip::create({{80, 350}}, {{-250, -60}});
//   parent->addChild(hand, 10);
//   hand->fingerMoved();   // ... later: hand->fingerDel();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/tips/HandCycle.h"

namespace kitchen {

class HandTip : public HandCycle {
 public:
  // The scale of every showing.
  static constexpr float kScale = 0.5f;
  // The slide of a drag hint whose point has no offset.
  static constexpr engine::Vec2 kDefaultOffset{70, 0};

  // The hand, hidden, with its points (in the parent's space; at least one is needed to
  // show anything) and, for the drag hint, one offset per point.
  static std::shared_ptr<HandTip> create(std::vector<engine::Vec2> config,
                                         std::vector<engine::Vec2> movePos = {});

  // Tap hint: at a random point the hand taps until 2.5 s and fades out; again every 6 s.
  void fingerSeqAct();
  // Drag hint: from a random point the hand slides by that point's offset in 1 s and fades
  // out from 1.5 s; again every 6 s. No movement plays.
  void fingerMoved();
  // The tap hint.
  void beginShowHand();

  // The two kinds of hint.
  enum class Kind { Tap, Drag };
  // A hand with these points (and offsets) added to `parent` at `z` under `name`, its hint
  // of that kind started.
  static std::shared_ptr<HandTip> show(engine::Node& parent, int z, const std::string& name,
                                       Kind kind, std::vector<engine::Vec2> config,
                                       std::vector<engine::Vec2> movePos = {});
  // Ends the hint held in `hand` and forgets it; nothing when it holds none.
  static void end(std::shared_ptr<HandTip>& hand);

  const std::vector<engine::Vec2>& config() const { return config_; }
  const std::vector<engine::Vec2>& movePos() const { return movePos_; }

 private:
  HandTip() = default;
  // A random point's index, after starting the showing there; none when there are no points.
  std::optional<std::size_t> beginShowing();

  std::vector<engine::Vec2> config_;
  std::vector<engine::Vec2> movePos_;
};

}  // namespace kitchen
