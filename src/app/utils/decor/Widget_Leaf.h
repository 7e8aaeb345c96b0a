// Falling leaves or petals: a picture that sways like a pendulum about an anchor far above
// it, flips over in 3D again and again, and drifts down along a straight line. The leaf
// manager makes leaves from rows of the leaf table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/config/decor/WidgetConfig.h"

class Leaf;
class LeafMgr;

// The fall a host gives every leaf: the fall time range in seconds, the rectangle the leaf
// starts in, the range of its sideways drift, the range of its final y, and a call that
// receives the leaf when its fall ends (optional).
struct LeafFall {
  WidgetConfig::Range durations;
  engine::Rect srcRect;
  WidgetConfig::Range detlaXs;
  WidgetConfig::Range destYs;
  std::function<void(const std::shared_ptr<Leaf>&)> complete;
};

class Leaf : public engine::Node {
 public:
  using Range = WidgetConfig::Range;

  // The manager that makes leaves from the table.
  static LeafMgr& getManager();
  // A leaf of that picture; no motion yet.
  static std::shared_ptr<Leaf> create(const std::string& fileName);

  // Nothing without a row or without a fall; otherwise keeps both, draws the scale, the
  // start angle and the anchor (steps of 0.1), and starts the swing, the flips and the fall.
  void startAction(const WidgetConfig::LeafRow* config, const std::optional<LeafFall>& fall);
  // Stops the leaf's motions and starts again with the kept row and fall (fresh draws).
  void reStartAction();
  // Forever: turn by +angle, then -angle, each in the drawn duration, eased in and out
  // with the drawn exponent.
  void swing(Range durations, Range deltaAngle3Ds, Range rates);
  // One flip round in 3D with a drawn time and tilt; the next flip starts when it ends.
  void inversion3D(Range durations, Range angleXs);
  // The straight fall from a drawn start to (start x + drawn drift, drawn end y) in a drawn
  // time, both shifted so that the picture's centre lands on the drawn points; then
  // `complete` with the leaf.
  void fall(Range durations, engine::Rect srcRect, Range detlaXs, Range destYs,
            const std::function<void(const std::shared_ptr<Leaf>&)>& complete);

  bool started() const { return config_.has_value(); }

 private:
  Leaf() = default;

  std::optional<WidgetConfig::LeafRow> config_;
  std::optional<LeafFall> fall_;
};

class LeafMgr {
 public:
  // A leaf of a row picked uniformly from `configIdxs`, started with the fall; the caller
  // adds it to a node. Null, with an error line, for an empty list or a row the table
  // lacks.
  std::shared_ptr<Leaf> genLeaf(const std::vector<int>& configIdxs, const LeafFall& fall_param);
};
