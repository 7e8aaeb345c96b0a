/*
 * Clips a subtree by pushing its region, mapped to world space, around the normal visit.
 */
#include "engine/scene/ClipRect.h"

#include "engine/render/Renderer.h"

namespace engine {

ClipRectPtr ClipRect::create(const Rect& region) {
  auto c = std::make_shared<ClipRect>();
  c->setClippingRegion(region);
  return c;
}

void ClipRect::visit(Renderer& r, const Affine& parentWorld) {
  if (!isVisible()) return;
  const Affine world = parentWorld * nodeToParentTransform();
  r.pushClip(world.applyRect(region_));
  // Takes parentWorld, since Node::visit applies this node's own transform itself.
  Node::visit(r, parentWorld);
  r.popClip();
}

}  // namespace engine
