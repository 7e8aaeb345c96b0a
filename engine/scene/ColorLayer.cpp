/*
 * Draws one untextured quad over the content size in the displayed colour and opacity, so a parent
 * that cascades them tints and fades it too.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/director/Director.h"

namespace engine {

ColorLayer::ColorLayer() {
  // The centre is the pivot for scaling and rotation, although position places the corner.
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
}

ColorLayerPtr ColorLayer::create(Color4B color) {
  return create(color, Director::instance().winSize());
}

ColorLayerPtr ColorLayer::create(Color4B color, Size size) {
  auto l = std::make_shared<ColorLayer>();
  l->setColor({color.r, color.g, color.b});
  // Alpha is kept as the opacity, because the node colour has three channels.
  l->setOpacity(color.a);
  l->setContentSize(size);
  return l;
}

void ColorLayer::draw(Renderer& r, const Affine& world) {
  const Size s = contentSize();
  const Color3B c = displayedColor();
  const Color4B color{c.r, c.g, c.b, displayedOpacity()};
  if (color.a == 0 || !(s.width > 0) || !(s.height > 0)) return;
  Quad q{{{world.apply({0, 0}), color, {}},
          {world.apply({s.width, 0}), color, {}},
          {world.apply({s.width, s.height}), color, {}},
          {world.apply({0, s.height}), color, {}}}};
  r.drawQuad(nullptr, q);
}

}  // namespace engine
