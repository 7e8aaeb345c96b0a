// A textured rectangle: a whole texture or one sprite-sheet frame (rotated and trimmed
// frames included). Content size is the frame's untrimmed size; anchor (0.5, 0.5).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

// Loader of a texture by file path (installed by the asset module); returns null or an empty
// texture when the file is missing.
using SpriteTextureLoader = std::function<TexturePtr(const std::string& path)>;
// Lookup of a loaded sprite-sheet frame by name (installed by the asset module); null if none.
using SpriteFrameLookup = std::function<SpriteFramePtr(const std::string& name)>;

// Installs the loader used by Sprite::create(path) and AtlasLabel::create(..., path, ...);
// returns the previous one.
SpriteTextureLoader setSpriteTextureLoader(SpriteTextureLoader loader);
// Installs the lookup used by Sprite::createWithFrameName; returns the previous one.
SpriteFrameLookup setSpriteFrameLookup(SpriteFrameLookup lookup);
// Loads a texture through the installed loader; an empty texture (and a logged error when no
// loader is installed) otherwise.
TexturePtr loadSpriteTexture(const std::string& path);

class Sprite : public Node {
 public:
  Sprite();
  // A sprite showing nothing (size 0 x 0).
  static SpritePtr create();
  // The whole texture; a null or empty texture gives an empty sprite.
  static SpritePtr create(const TexturePtr& texture);
  // The picture file at `path`, through the installed texture loader.
  static SpritePtr create(const std::string& path);
  static SpritePtr createWithFrame(const SpriteFramePtr& frame);
  // A loaded sheet frame by name, through the installed frame lookup; empty if not found.
  static SpritePtr createWithFrameName(const std::string& name);

  // Shows the whole texture and resets the content size to its size.
  void setTexture(const TexturePtr& texture);
  // Shows the frame and resets the content size to its untrimmed size.
  void setSpriteFrame(const SpriteFramePtr& frame);
  const TexturePtr& texture() const { return frame_.texture; }
  const SpriteFrame& spriteFrame() const { return frame_; }

  // A content size different from the frame's stretches the picture to fill it.
  void setFlippedX(bool flip) { flipX_ = flip; }
  void setFlippedY(bool flip) { flipY_ = flip; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  // The picture's quad in node space (positions, texture coordinates, colour white).
  Quad localQuad() const;

  void draw(Renderer& r, const Affine& world) override;

 private:
  SpriteFrame frame_;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
