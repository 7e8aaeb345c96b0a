// A bar that shows part of a sprite: the visible part grows from `midpoint` along the axes
// whose change rate is 1 as the percentage goes from 0 to 100. Midpoint (0, 0) with rate
// (0, 1) fills from the bottom; with rate (1, 0) from the left.
#pragma once

#include <memory>

#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer;
using ProgressTimerPtr = std::shared_ptr<ProgressTimer>;

class ProgressTimer : public Node {
 public:
  ProgressTimer();
  // A bar over `sprite` (its content size becomes the timer's); starts at 0 percent.
  static ProgressTimerPtr create(const SpritePtr& sprite);
  void setSprite(const SpritePtr& sprite);
  const SpritePtr& sprite() const { return sprite_; }
  // Where the bar starts, in 0..1 of the box (clamped).
  void setMidpoint(Vec2 midpoint);
  Vec2 midpoint() const { return midpoint_; }
  // How much each axis grows with the percentage (0: always full, 1: grows with it; clamped).
  void setBarChangeRate(Vec2 rate);
  Vec2 barChangeRate() const { return rate_; }
  // Clamped to 0..100.
  void setPercentage(float percent);
  float percentage() const { return percent_; }
  // The shown part of the box as fractions (0..1) of the content size.
  Rect shownFraction() const;

  void draw(Renderer& r, const Affine& world) override;

 private:
  SpritePtr sprite_;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percent_ = 0;
};

}  // namespace engine
