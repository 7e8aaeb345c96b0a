// A rectangle of flat colour: the node's colour and opacity fill its content size.
// Ignore-anchor is on, so position locates its bottom-left corner; it takes no touches unless
// a handler is installed and enabled.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class ColorLayer;
using ColorLayerPtr = std::shared_ptr<ColorLayer>;

class ColorLayer : public Node {
 public:
  ColorLayer();
  // A layer of the full design size filled with `color` (alpha = the node's opacity).
  static ColorLayerPtr create(Color4B color);
  static ColorLayerPtr create(Color4B color, Size size);

  void draw(Renderer& r, const Affine& world) override;
};

}  // namespace engine
