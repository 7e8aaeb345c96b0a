/*
 * Turns shapes into flat-colour triangles once, when they are added, and redraws them from the
 * stored lists. Polygon borders and rectangles are built from drawSegment, and every shape ends in
 * addTriangle, which keeps vertices_ and indices_ in step. draw transforms and tints a copy and
 * submits all of it in one call.
 */
#include "engine/scene/DrawNode.h"

#include <cmath>

namespace engine {

namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

DrawNodePtr DrawNode::create() { return std::make_shared<DrawNode>(); }

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  // Indices count from the start of vertices_, so the second triangle uses 3, 4 and 5.
  const int base = int(vertices_.size());
  vertices_.push_back({a, color, {}});
  vertices_.push_back({b, color, {}});
  vertices_.push_back({c, color, {}});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float width, Color4B color) {
  if (!finite(from) || !finite(to) || !std::isfinite(width) || width <= 0) return;
  const Vec2 d = to - from;
  const float len = d.length();
  if (len <= 0) return;
  // Square caps reaching half the width past each end, so outlines close at their corners.
  const Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / len);
  // From (0, 0) to (10, 0) with width 2, n is (0, 1) and cap is (1, 0), which gives the rectangle
  // from (-1, -1) to (11, 1).
  const Vec2 cap = d * (0.5f * width / len);
  const Vec2 a = from - cap, b = to + cap;
  addTriangle(a - n, b - n, b + n, color);
  addTriangle(a - n, b + n, a + n, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth,
                           Color4B border) {
  if (points.size() < 3) return;
  for (Vec2 p : points)
    if (!finite(p)) return;
  // A fan around the first point: four points give the triangles 0 1 2 and 0 2 3. This relies on
  // the shape being convex.
  if (fill.a > 0)
    for (size_t i = 1; i + 1 < points.size(); ++i)
      addTriangle(points[0], points[i], points[i + 1], fill);
  if (borderWidth > 0 && border.a > 0)
    for (size_t i = 0; i < points.size(); ++i)
      drawSegment(points[i], points[(i + 1) % points.size()], borderWidth, border);
}

void DrawNode::drawRect(Vec2 origin, Vec2 dest, Color4B color, float width) {
  const Vec2 corners[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
  for (int i = 0; i < 4; ++i) drawSegment(corners[i], corners[(i + 1) % 4], width, color);
}

void DrawNode::clear() {
  vertices_.clear();
  indices_.clear();
}

void DrawNode::draw(Renderer& r, const Affine& world) {
  if (indices_.empty()) return;
  const Color3B c = displayedColor();
  const uint8_t o = displayedOpacity();
  scratch_.resize(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const Vertex& v = vertices_[i];
    // The stored vertices stay untouched, so tints do not build up from frame to frame.
    scratch_[i] = {world.apply(v.pos),
                   {mulChannel(v.color.r, c.r), mulChannel(v.color.g, c.g),
                    mulChannel(v.color.b, c.b), mulChannel(v.color.a, o)},
                   {}};
  }
  r.drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), indices_.data(),
                  int(indices_.size()));
}

}  // namespace engine
