// The ribbon shower: a plain node left at its parent's origin that, each time it is asked,
// releases a burst of small pictures from a band of its parent's space. Every piece spins,
// falls, drifts sideways, fades out and removes itself.
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/config/decor/WidgetConfig.h"

class Ribbon : public engine::Node {
 public:
  // A shower of row `useIdx` of the ribbon table; emits nothing yet. Null, with an error
  // line, when the table has no such row.
  static std::shared_ptr<Ribbon> create(int useIdx, engine::Rect rect, float density,
                                        float fallDistance, float fallSpeed);

  // One burst: the whole part of (columns x rows x density) pieces, the band cut in cells of
  // the row's placeSize.
  void genRibbon_();
  // One piece; false when its drawn fall speed is not above 0 (the piece is not emitted).
  bool genRibbon();
  // A random point of the band, in steps of 0.01.
  engine::Vec2 genPos() const;
  // Gives the piece its scale, start angle, spin, fall and fade; false (nothing started)
  // when its drawn fall speed is not above 0.
  bool doAction(const engine::NodePtr& sprite);

  // The number of pieces a burst emits.
  long long burstCount() const;

  const WidgetConfig::RibbonRow& config() const { return config_; }

 private:
  Ribbon(const WidgetConfig::RibbonRow& config, engine::Rect rect, float density,
         float fallDistance, float fallSpeed);

  const WidgetConfig::RibbonRow& config_;
  engine::Rect rect_;
  float density_;
  float fallDistance_;
  float fallSpeed_;
};
