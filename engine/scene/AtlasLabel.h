// A text line drawn from a character atlas: a texture cut into cells of itemWidth x
// itemHeight, left to right then top to bottom, the first cell showing `startChar`.
// Cascades opacity and colour to its children by default; anchor (0.5, 0.5).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class AtlasLabel;
using AtlasLabelPtr = std::shared_ptr<AtlasLabel>;

class AtlasLabel : public Node {
 public:
  AtlasLabel();
  static AtlasLabelPtr create(const std::string& text, const TexturePtr& atlas, int itemWidth,
                              int itemHeight, char startChar);
  // The atlas picture file at `path`, through the sprite texture loader.
  static AtlasLabelPtr create(const std::string& text, const std::string& path, int itemWidth,
                              int itemHeight, char startChar);
  // Sets the text; the content size becomes (length x itemWidth, itemHeight). Characters the
  // atlas does not hold leave their cell blank.
  void setString(const std::string& text);
  const std::string& string() const { return text_; }
  const TexturePtr& atlas() const { return atlas_; }

  void draw(Renderer& r, const Affine& world) override;

 private:
  std::string text_;
  TexturePtr atlas_;
  int itemWidth_ = 0, itemHeight_ = 0;
  char startChar_ = '0';
};

}  // namespace engine
