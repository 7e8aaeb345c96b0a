/*
 * Implements the rectangle union and the less trivial affine operations: rotation, inversion and
 * bounding boxes.
 */
#include "engine/base/Math.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWith(const Rect& o) const {
  float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
  float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

Affine Affine::rotation(float degrees) {
  float r = degToRad(degrees);
  float c = std::cos(r), s = std::sin(r);
  // With y up this turns clockwise: 90 degrees takes (1, 0) to (0, -1).
  return {c, -s, s, c, 0, 0};
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  // Also catches NaN or infinite coefficients, which make the determinant non-finite.
  if (det == 0 || !std::isfinite(det)) return identity();
  float id = 1.0f / det;
  return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Rect Affine::applyRect(const Rect& r) const {
  // Rotation or mirroring can make any corner the extreme one, so all four are transformed.
  Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
               apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
