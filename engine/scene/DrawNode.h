// Flat-colour shapes in node space: filled polygons with a border, line segments, rectangle
// outlines. Shapes accumulate until clear(); the node's displayed colour and opacity tint them.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode;
using DrawNodePtr = std::shared_ptr<DrawNode>;

class DrawNode : public Node {
 public:
  static DrawNodePtr create();

  // A convex polygon filled with `fill` and, for borderWidth > 0, an edge line of that width
  // (centred on the outline) in `border`. Fewer than 3 points or non-finite values draw nothing.
  void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth,
                   Color4B border);
  // A straight line of the given width, with square caps half the width long.
  void drawSegment(Vec2 from, Vec2 to, float width, Color4B color);
  // The outline of the axis-aligned rectangle with corners `origin` and `dest`.
  void drawRect(Vec2 origin, Vec2 dest, Color4B color, float width = 1.0f);
  // Removes every shape.
  void clear();
  bool isEmpty() const { return indices_.empty(); }

  void draw(Renderer& r, const Affine& world) override;

 private:
  void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);

  std::vector<Vertex> vertices_;  // node space
  std::vector<int> indices_;
  std::vector<Vertex> scratch_;
};

}  // namespace engine
