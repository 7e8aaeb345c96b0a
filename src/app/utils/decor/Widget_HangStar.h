// A star that swings from a rope: the rope picture, anchored at its top centre, carries the
// star picture at its lower end and swings about its top for ever.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

class HangStar : public engine::Node {
 public:
  // The swing: seconds per turn to one side, the angle in degrees, the easing exponent.
  struct Swing {
    float duration = 1;
    float angle = 0;
    float rate = 1;
  };

  // The rope and star of row `loadID` of the hanging-star table, swinging with
  // zq::swingRotateTo. Null, with an error line, when the table has no such row.
  static std::shared_ptr<HangStar> create(int loadID, Swing swing_param);

  // The star picture, centred on the rope's lower end.
  const engine::NodePtr& star() const { return star_; }

 private:
  HangStar() = default;
  engine::NodePtr star_;
};
