/*
 * Draws a sprite cropped to a box that grows with a percentage. The setters clamp their input,
 * shownFraction() turns it into a rectangle of fractions, and draw() clips the sprite's local quad
 * to that rectangle and interpolates texture coordinates at the new corners. The sprite is not
 * added as a child: it supplies picture, size and tint, while placement comes from the timer's own
 * transform.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The finite check comes first because std::clamp passes a NaN through.
float clamp01(float v) { return std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f); }

}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

ProgressTimerPtr ProgressTimer::create(const SpritePtr& sprite) {
  auto p = std::make_shared<ProgressTimer>();
  p->setSprite(sprite);
  return p;
}

// The size is read once, so call this again after the sprite's frame or size changes. A null
// sprite gives a zero size.
void ProgressTimer::setSprite(const SpritePtr& sprite) {
  sprite_ = sprite;
  setContentSize(sprite_ ? sprite_->contentSize() : Size{});
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) { rate_ = {clamp01(rate.x), clamp01(rate.y)}; }

void ProgressTimer::setPercentage(float percent) {
  percent_ = std::clamp(finiteOr(percent, 0.0f), 0.0f, 100.0f);
}

Rect ProgressTimer::shownFraction() const {
  const float t = percent_ / 100.0f;
  // Half the shown extent on each axis: full where the rate is 0, t where it is 1.
  const Vec2 half = Vec2((1 - rate_.x) + t * rate_.x, (1 - rate_.y) + t * rate_.y) * 0.5f;
  // With midpoint (0, 0), rate (0, 1) and 25 percent, half is (0.5, 0.125): x runs -0.5..0.5 and
  // slides to 0..1, y runs -0.125..0.125 and slides to 0..0.25, the bottom quarter.
  Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
  // Slide the extent back inside the box when the midpoint sits near an edge.
  if (lo.x < 0) {
    hi.x -= lo.x;
    lo.x = 0;
  }
  if (hi.x > 1) {
    lo.x -= hi.x - 1;
    hi.x = 1;
  }
  if (lo.y < 0) {
    hi.y -= lo.y;
    lo.y = 0;
  }
  if (hi.y > 1) {
    lo.y -= hi.y - 1;
    hi.y = 1;
  }
  // The slide back from the far edge can leave lo a rounding error below 0.
  lo = {std::max(lo.x, 0.0f), std::max(lo.y, 0.0f)};
  return Rect(lo, Size(hi.x - lo.x, hi.y - lo.y));
}

void ProgressTimer::draw(Renderer& r, const Affine& world) {
  if (!sprite_ || !sprite_->texture() || sprite_->texture()->isEmpty()) return;
  const Quad q = sprite_->localQuad();
  const Size size = sprite_->contentSize();
  const Rect f = shownFraction();
  // The sprite's quad is an axis-aligned rectangle in node space (maybe mirrored by a flip).
  const float qx0 = q.v[0].pos.x, qx1 = q.v[1].pos.x, qy0 = q.v[0].pos.y, qy1 = q.v[3].pos.y;
  // Fractions are of the untrimmed box, so a trimmed picture appears only once the extent reaches
  // it.
  const float x0 = std::max(std::min(qx0, qx1), f.minX() * size.width);
  const float x1 = std::min(std::max(qx0, qx1), f.maxX() * size.width);
  const float y0 = std::max(std::min(qy0, qy1), f.minY() * size.height);
  const float y1 = std::min(std::max(qy0, qy1), f.maxY() * size.height);
  // The negated tests also reject NaN; the equality tests keep corner() from dividing by zero.
  if (!(x1 > x0) || !(y1 > y0) || qx1 == qx0 || qy1 == qy0) return;

  const Color3B c = displayedColor(), sc = sprite_->color();
  const Color4B color{mulChannel(c.r, sc.r), mulChannel(c.g, sc.g), mulChannel(c.b, sc.b),
                      mulChannel(displayedOpacity(), sprite_->opacity())};
  // Whole uv vectors are used because along the x axis of a rotated frame it is v that changes.
  const Vec2 du = q.v[1].uv - q.v[0].uv, dv = q.v[3].uv - q.v[0].uv;
  auto corner = [&](float x, float y) {
    const float s = (x - qx0) / (qx1 - qx0), t = (y - qy0) / (qy1 - qy0);
    return Vertex{world.apply({x, y}), color, q.v[0].uv + du * s + dv * t};
  };
  Quad out{{corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)}};
  r.drawQuad(sprite_->texture(), out);
}

}  // namespace engine
