// An explosion that bursts at random points of a rectangle of its host node: one armature
// that registers its own file (kArmatureFile) and plays its one movement at each burst.
#pragma once

#include <memory>
#include <optional>

#include "engine/base/Math.h"
#include "src/app/elements/CreateArmatureEx.h"

// The bursts of Boom::randomBoom: where (default: the whole host node), at which depth, how
// many and how far apart in seconds.
struct BoomParams {
  std::optional<engine::Rect> rect;
  int zOrder = 0;
  int times = 1;
  float delay = 0.2f;
};

class Boom : public CreateArmatureEx {
 public:
  // The armature file the explosion registers (a picture path) and its armature, whose
  // movement has the same name.
  static constexpr const char* kArmatureFile = "widget/boom/game1_5baozha.ExportJson";
  static constexpr const char* kArmature = "game1_5baozha";

  // Registers the armature file again and makes the armature.
  static std::shared_ptr<Boom> create();

  // Adds the explosion to `superNode` (once per explosion) and schedules its bursts: burst
  // i (from 1) comes (i - 1) x delay s after the call, as a delayed call of the explosion.
  void randomBoom(const engine::NodePtr& superNode, const BoomParams& params = {});
  // Moves to a random point of `rect` (steps of 0.01, bounds rounded down) and bursts.
  void randomPos(engine::Rect rect);
  // Plays the movement from its start.
  void doBoom();

 private:
  Boom() = default;
};
