/*
 * Shows text as a row of equal cells, with one textured quad for each byte that has a cell in the
 * atlas. create stores the atlas and the cell size and then sets the text. draw works out the
 * texture area of each character anew every time, so only the content size is computed ahead.
 */
#include "engine/scene/AtlasLabel.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

AtlasLabel::AtlasLabel() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

AtlasLabelPtr AtlasLabel::create(const std::string& text, const TexturePtr& atlas, int itemWidth,
                                 int itemHeight, char startChar) {
  auto l = std::make_shared<AtlasLabel>();
  if (itemWidth <= 0 || itemHeight <= 0) {
    logError("AtlasLabel: cell size must be positive");
    itemWidth = itemHeight = 0;
  }
  l->atlas_ = atlas;
  l->itemWidth_ = itemWidth;
  l->itemHeight_ = itemHeight;
  l->startChar_ = startChar;
  // Comes last because setString multiplies by the cell size just stored.
  l->setString(text);
  return l;
}

AtlasLabelPtr AtlasLabel::create(const std::string& text, const std::string& path, int itemWidth,
                                 int itemHeight, char startChar) {
  return create(text, loadSpriteTexture(path), itemWidth, itemHeight, startChar);
}

void AtlasLabel::setString(const std::string& text) {
  text_ = text;
  setContentSize({float(text_.size()) * float(itemWidth_), float(itemHeight_)});
}

void AtlasLabel::draw(Renderer& r, const Affine& world) {
  if (!atlas_ || atlas_->isEmpty() || itemWidth_ <= 0 || itemHeight_ <= 0) return;
  // Integer division leaves out a partial column or row at the atlas edge.
  const int cols = atlas_->width() / itemWidth_, rows = atlas_->height() / itemHeight_;
  if (cols <= 0 || rows <= 0) return;
  const float tw = float(atlas_->width()), th = float(atlas_->height());
  const float w = float(itemWidth_), h = float(itemHeight_);
  const Color3B c = displayedColor();
  const Color4B color{c.r, c.g, c.b, displayedOpacity()};
  for (size_t i = 0; i < text_.size(); ++i) {
    const int cell =
        int(static_cast<unsigned char>(text_[i])) - int(static_cast<unsigned char>(startChar_));
    if (cell < 0 || cell >= cols * rows) continue;
    // With a 64 x 64 atlas, 16 x 32 cells and start '0', the character '6' is cell 6: column 2,
    // row 1, so u runs from 0.5 to 0.75 and v from 0.5 to 1.
    const float u0 = float(cell % cols) * w / tw, u1 = u0 + w / tw;
    const float v0 = float(cell / cols) * h / th, v1 = v0 + h / th;
    const float x0 = float(i) * w, x1 = x0 + w;
    // Node y goes up but texture rows go down, so the bottom corners take v1.
    Quad q{{{world.apply({x0, 0}), color, {u0, v1}},
            {world.apply({x1, 0}), color, {u1, v1}},
            {world.apply({x1, h}), color, {u1, v0}},
            {world.apply({x0, h}), color, {u0, v0}}}};
    r.drawQuad(atlas_, q);
  }
}

}  // namespace engine
