// One picture cut from a texture (a sprite-sheet frame or a whole texture).
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct SpriteFrame {
  TexturePtr texture;
  // Pixels in the texture, top-left origin; for a rotated frame the size is the unrotated
  // (upright) size, so the texture area is height x width.
  Rect rect;
  // The picture is stored turned 90 degrees clockwise in the texture.
  bool rotated = false;
  // Centre of the trimmed picture relative to the centre of the untrimmed one (y up).
  Vec2 offset;
  // Size before trimming; the content size of a sprite showing this frame.
  Size originalSize;
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

}  // namespace engine
