// A node whose children are drawn only inside its clipping region. The region is in the
// node's own space and is mapped to the world every frame, so it follows moving parents
// (a rotated node clips to the world box around its turned region).
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class ClipRect;
using ClipRectPtr = std::shared_ptr<ClipRect>;

class ClipRect : public Node {
 public:
  // Clips to `region` (node space).
  static ClipRectPtr create(const Rect& region);
  void setClippingRegion(const Rect& region) { region_ = region; }
  const Rect& clippingRegion() const { return region_; }

  void visit(Renderer& r, const Affine& parentWorld) override;

 private:
  Rect region_;
};

}  // namespace engine
