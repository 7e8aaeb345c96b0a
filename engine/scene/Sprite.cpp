/*
 * Turns whole textures and sprite-sheet frames into textured quads. Both kinds are stored in
 * frame_, whose original size becomes the content size; localQuad() derives corners and texture
 * coordinates from it, and draw() moves them to world space and tints them. Creation by path or by
 * frame name goes through two process-wide hooks, which have to be installed first; otherwise an
 * error is logged and the sprite has no picture.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
SpriteTextureLoader& textureLoader() {
  static SpriteTextureLoader loader;
  return loader;
}

SpriteFrameLookup& frameLookup() {
  static SpriteFrameLookup lookup;
  return lookup;
}

}  // namespace

// Hands back the previous loader so that a caller can restore it later.
SpriteTextureLoader setSpriteTextureLoader(SpriteTextureLoader loader) {
  return std::exchange(textureLoader(), std::move(loader));
}

SpriteFrameLookup setSpriteFrameLookup(SpriteFrameLookup lookup) {
  return std::exchange(frameLookup(), std::move(lookup));
}

TexturePtr loadSpriteTexture(const std::string& path) {
  TexturePtr t;
  if (textureLoader())
    t = textureLoader()(path);
  else
    logError("Sprite: no texture loader installed; cannot load '" + path + "'");
  // A missing loader and a loader that returns null end the same way, in an empty texture for the
  // path.
  return t ? t : Texture::empty(path);
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

SpritePtr Sprite::create() { return std::make_shared<Sprite>(); }

SpritePtr Sprite::create(const TexturePtr& texture) {
  auto s = create();
  s->setTexture(texture);
  return s;
}

SpritePtr Sprite::create(const std::string& path) { return create(loadSpriteTexture(path)); }

SpritePtr Sprite::createWithFrame(const SpriteFramePtr& frame) {
  auto s = create();
  s->setSpriteFrame(frame);
  return s;
}

SpritePtr Sprite::createWithFrameName(const std::string& name) {
  SpriteFramePtr frame = frameLookup() ? frameLookup()(name) : nullptr;
  // An unknown name is only logged; the null frame still yields a sprite, with a default frame.
  if (!frame) logError("Sprite: no loaded sprite-sheet frame named '" + name + "'");
  return createWithFrame(frame);
}

void Sprite::setTexture(const TexturePtr& texture) {
  // Starting from a fresh frame drops the trimming and rotation of an earlier one.
  SpriteFrame f;
  f.texture = texture;
  if (texture && !texture->isEmpty()) {
    f.rect = Rect(0, 0, float(texture->width()), float(texture->height()));
    f.originalSize = f.rect.size;
  }
  frame_ = f;
  // Replaces any size set before, so a stretch must be applied after the texture or frame.
  Node::setContentSize(frame_.originalSize);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
  // The frame is copied, so later changes to the shared one do not reach this sprite.
  frame_ = frame ? *frame : SpriteFrame{};
  Node::setContentSize(frame_.originalSize);
}

Quad Sprite::localQuad() const {
  Quad q;
  const Size content = contentSize();
  const Size orig = frame_.originalSize;
  const float kx = orig.width > 0 ? content.width / orig.width : 0;
  const float ky = orig.height > 0 ? content.height / orig.height : 0;
  const float w = frame_.rect.size.width, h = frame_.rect.size.height;
  // The trimmed picture inside the untrimmed box, then stretched to the content size.
  float x0 = ((orig.width - w) * 0.5f + frame_.offset.x) * kx;
  float y0 = ((orig.height - h) * 0.5f + frame_.offset.y) * ky;
  // For original width 100, trimmed width 60, offset 5 and content width 200, kx is 2, x0 is (20 +
  // 5) * 2 = 50 and x1 is 170.
  float x1 = x0 + w * kx, y1 = y0 + h * ky;
  // Mirrors about the middle of the content box, so trimmed margins swap sides too: 50..170 in a
  // width of 200 becomes 150..30. The texture coordinates stay with their corners, which is what
  // reverses the picture.
  if (flipX_) {
    x0 = content.width - x0;
    x1 = content.width - x1;
  }
  if (flipY_) {
    y0 = content.height - y0;
    y1 = content.height - y1;
  }
  q.v[0].pos = {x0, y0};
  q.v[1].pos = {x1, y0};
  q.v[2].pos = {x1, y1};
  q.v[3].pos = {x0, y1};

  const Texture* t = frame_.texture.get();
  if (!t || t->isEmpty()) return q;
  const float tw = float(t->width()), th = float(t->height());
  const float rx = frame_.rect.origin.x, ry = frame_.rect.origin.y;
  if (frame_.rotated) {
    // Stored turned clockwise: the area is h wide and w tall; the picture's bottom-left
    // corner sits at the area's top-left.
    q.v[0].uv = {rx / tw, ry / th};
    // Going right across the picture goes down the stored area, so only v changes, by w.
    q.v[1].uv = {rx / tw, (ry + w) / th};
    q.v[2].uv = {(rx + h) / tw, (ry + w) / th};
    q.v[3].uv = {(rx + h) / tw, ry / th};
  } else {
    // Node y runs up while v runs down the texture, so the bottom corners take the larger v.
    q.v[0].uv = {rx / tw, (ry + h) / th};
    q.v[1].uv = {(rx + w) / tw, (ry + h) / th};
    q.v[2].uv = {(rx + w) / tw, ry / th};
    q.v[3].uv = {rx / tw, ry / th};
  }
  return q;
}

void Sprite::draw(Renderer& r, const Affine& world) {
  if (!frame_.texture || frame_.texture->isEmpty()) return;
  Quad q = localQuad();
  const Color3B c = displayedColor();
  const Color4B color{c.r, c.g, c.b, displayedOpacity()};
  for (Vertex& v : q.v) {
    v.pos = world.apply(v.pos);
    v.color = color;
  }
  r.drawQuad(frame_.texture, q);
}

}  // namespace engine
