#include "engine/scene/ClipRect.h"

#include "engine/render/Renderer.h"

namespace engine {

ClipRectPtr ClipRect::create(const Rect& region) {
  auto c = std::make_shared<ClipRect>();
  c->setClippingRegion(region);
  return c;
}

void ClipRect::visit(Renderer& r, const Affine& parentWorld, bool parentDirty) {
  if (!isVisible()) return;
  const Affine world = parentWorld * nodeToParentTransform();
  r.pushClip(world.applyRect(region_));
  Node::visit(r, parentWorld, parentDirty);
  r.popClip();
}

}  // namespace engine
