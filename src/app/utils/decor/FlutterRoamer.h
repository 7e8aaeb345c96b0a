// The base of the butterfly and the dragonfly: an armature that flutters over the screen
// rectangle of its parent's space in short straight hops, each within a square around
// where it is, with a short pause before each hop. It neither turns nor takes touches.
#pragma once

#include <string>

#include "src/app/elements/CreateArmatureEx.h"

class FlutterRoamer : public CreateArmatureEx {
 public:
  // Hop speed in design units per second.
  static constexpr float kMoveSpeed = 60;
  // Each hop stays within this many units of the current position on both axes.
  static constexpr float kHalfSquare = 150;

  // Places the creature at a random point of the screen rectangle and starts roaming, in
  // place of any roaming already running; nothing without a parent.
  void start();
  // One hop (pause, then a straight move), which chains the next; nothing without a
  // parent.
  void loopMove();
  // The target of the next hop: a point of the screen rectangle within the square around
  // the current position, in steps of 0.01.
  engine::Vec2 nextTarget() const;

 protected:
  // Registers the armature file "<folder><name>.ExportJson", makes the armature, drops the
  // file's registration again and plays `flyName`.
  FlutterRoamer(const std::string& folder, const std::string& armaName, const std::string& flyName);
};
