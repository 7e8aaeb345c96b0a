/*
 * Draws a skeleton as one child sprite per bone, indexed the same way in the skeleton data, the
 * player's pose list and the bone list. Creation builds the sprites and forwards the player's
 * events; after that, each update advances the player and copies its pose onto the sprites. That
 * copy is lazy: it runs when the pose serial has moved or a bone setting has raised the shared
 * dirty flag. Box queries, sprite access and drawing all ask for it first, so they see the current
 * pose even between updates.
 */
#include "engine/armature/Armature.h"

#include <cmath>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"

namespace engine {

void setNodeAnchorTransform(Node& node, const Affine& m) {
  // m's linear part = R(clockwise rotation) x diag(sx, sy) x shear(tan skewX): the x axis
  // gives rotation and sx, the rest gives sy (signed, so mirroring survives) and the shear.
  constexpr float kDeg = 180.0f / kPi;
  // The length of the x axis is taken as sx, so it is never negative and a mirror shows up in sy.
  // With a=2, b=0, c=2, d=3: sx=2, rotation 0, sy=6/2=3, and the skew is atan(4/4)=45 degrees.
  float sx = std::hypot(m.a, m.b);
  float rotation = 0, sy = 0, skewX = 0;
  if (sx > 1e-12f) {
    rotation = -std::atan2(m.b, m.a) * kDeg;
    sy = (m.a * m.d - m.b * m.c) / sx;
    skewX = std::atan((m.a * m.c + m.b * m.d) / (sx * sx)) * kDeg;
  } else {
    // The x axis has collapsed, so dividing by sx is impossible and the rotation is read from the
    // y axis instead: c=1, d=0 gives 90 degrees clockwise. If both axes are zero, everything stays
    // 0.
    sx = 0;
    sy = std::hypot(m.c, m.d);
    rotation = sy > 0 ? std::atan2(m.c, m.d) * kDeg : 0;
  }
  node.setPosition(m.tx, m.ty);
  node.setRotation(rotation);
  node.setScaleX(sx);
  node.setScaleY(sy);
  node.setSkewX(skewX);
  node.setSkewY(0);
}

// ---- ArmatureBone -------------------------------------------------------------------------

const std::string& ArmatureBone::name() const { return owner_->data_->bones[size_t(index_)].name; }
const BonePose& ArmatureBone::pose() const { return owner_->animation_.pose()[size_t(index_)]; }
int ArmatureBone::displayIndex() const { return pose().displayIndex; }

Sprite& ArmatureBone::displaySprite() const {
  owner_->syncDisplays();
  return *sprite_;
}

Rect ArmatureBone::displayBox() const {
  owner_->syncDisplays();
  int i = pose().displayIndex;
  if (i < 0 || i >= int(displays_.size()) || !displays_[size_t(i)].frame) return {};
  return sprite_->boundingBox();
}

void ArmatureBone::replaceDisplay(const SpriteFramePtr& frame, std::optional<int> index) {
  if (!frame) {
    logError("armature bone '" + name() + "': no picture to show");
    return;
  }
  if (index && *index < 0) {
    logError("armature bone '" + name() + "': no display " + std::to_string(*index));
    return;
  }
  // A bone showing nothing has index -1, which the max turns into 0.
  size_t i = size_t(index.value_or(std::max(0, pose().displayIndex)));
  // Writing index 3 on a bone with one display grows the list to four; entries 1 and 2 have no
  // frame and show nothing.
  if (i >= displays_.size()) displays_.resize(i + 1);
  displays_[i].frame = frame;
  displays_[i].anchor = {0.5f, 0.5f};
  // -2 matches neither a real display nor -1 (none), so poseBone reloads the frame even when the
  // index is unchanged. The dirty flag is needed as well, because the pose serial has not moved.
  shown_ = -2;
  owner_->bonesDirty_ = true;
}

void ArmatureBone::replaceDisplay(const TexturePtr& texture, std::optional<int> index) {
  if (!texture || texture->isEmpty()) {
    logError("armature bone '" + name() + "': no picture to show");
    return;
  }
  auto frame = std::make_shared<SpriteFrame>();
  frame->texture = texture;
  frame->rect = Rect(0, 0, float(texture->width()), float(texture->height()));
  frame->originalSize = Size(float(texture->width()), float(texture->height()));
  replaceDisplay(frame, index);
}

void ArmatureBone::setDisplayVisible(bool visible) {
  userVisible_ = visible;
  owner_->bonesDirty_ = true;
}

void ArmatureBone::setDisplayColor(Color3B color) {
  userColor_ = color;
  owner_->bonesDirty_ = true;
}

void ArmatureBone::setDisplayOpacity(uint8_t opacity) {
  userOpacity_ = opacity;
  owner_->bonesDirty_ = true;
}

// ---- Armature -----------------------------------------------------------------------------

Armature::Armature(std::shared_ptr<const ArmatureData> data,
                   std::shared_ptr<const AnimationData> animation)
    : data_(data), animation_(data, std::move(animation)) {
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

Armature::~Armature() = default;

ArmaturePtr Armature::create(const std::string& name, ArmatureDataManager& registry) {
  auto data = registry.armatureData(name);
  if (!data) {
    if (!registry.faultExplains(name))
      logError("armature '" + name + "': no registered file holds it");
    return nullptr;
  }
  ArmaturePtr armature(new Armature(data, registry.animationData(name)));
  armature->build(registry);
  // The callback takes a plain pointer because a shared one would keep the armature alive for as
  // long as the callback is held.
  Armature* raw = armature.get();
  armature->scheduleUpdate([raw](float dt) { raw->update(dt); });
  return armature;
}

void Armature::build(ArmatureDataManager& registry) {
  const auto& bones = data_->bones;
  for (size_t b = 0; b < bones.size(); ++b) {
    auto bone = std::make_unique<ArmatureBone>();
    bone->owner_ = this;
    bone->index_ = int(b);
    bone->sprite_ = Sprite::create();
    for (const DisplayData& d : bones[b].displays) {
      ArmatureBone::Display display;
      display.skin = boneMatrix(d.skin);
      if (d.type != DisplayType::Sprite) {
        logError("armature '" + data_->name + "': bone '" + bones[b].name +
                 "': nested-armature and particle displays are not supported; shown empty");
      } else if (!d.frameName.empty()) {
        display.frame = registry.frames().spriteFrameByName(d.frameName);
        if (!display.frame && !registry.faultExplains(data_->name))
          logError("armature '" + data_->name + "': bone '" + bones[b].name +
                   "': no sprite frame '" + d.frameName + "'");
        if (auto tex = registry.textureData(d.textureName))
          display.anchor = {tex->pivotX, tex->pivotY};
      }
      // A display that can't be shown is still stored, without a frame, so later displays keep the
      // indexes the animation refers to.
      bone->displays_.push_back(std::move(display));
    }
    bone->z_ = animation_.pose()[b].z;
    addChild(bone->sprite_, bone->z_);
    bones_.push_back(std::move(bone));
  }
  animation_.setMovementEventCallback([this](MovementEventType type, const std::string& movement) {
    if (!onMovement_) return;
    MovementEventCallback cb = onMovement_;  // the handler may replace itself
    runGuarded([&] { cb(*this, type, movement); });
  });
  animation_.setFrameEventCallback(
      [this](int bone, const std::string& event, int origin, int current) {
        if (!onFrame_) return;
        FrameEventCallback cb = onFrame_;
        runGuarded([&] { cb(*bones_[size_t(bone)], event, origin, current); });
      });
  // The node's space is the skeleton's: its origin is the skeleton origin. The first pose's
  // box becomes the content rectangle, anchored at that origin, so the skeleton origin is
  // the point the position puts on the parent.
  syncDisplays();
  Rect box = displayBoxInNodeSpace();
  setContentSize(box.size);
  setContentOrigin(box.origin);
  // A box with origin (-20, -10) and size 80 x 100 gives the anchor (0.25, 0.1). An empty box
  // keeps the existing anchor, which avoids dividing by zero.
  if (box.size.width > 0 && box.size.height > 0)
    setAnchorPoint({-box.origin.x / box.size.width, -box.origin.y / box.size.height});
}

ArmatureBone* Armature::bone(const std::string& name) {
  int i = data_->boneIndex(name);
  return i < 0 ? nullptr : bones_[size_t(i)].get();
}

void Armature::poseBone(ArmatureBone& bone) {
  const BonePose& p = animation_.pose()[size_t(bone.index_)];
  Sprite& sprite = *bone.sprite_;
  int i = p.displayIndex;
  const ArmatureBone::Display* d =
      i >= 0 && i < int(bone.displays_.size()) && bone.displays_[size_t(i)].frame
          ? &bone.displays_[size_t(i)]
          : nullptr;
  if (i != bone.shown_) {
    if (d) {
      sprite.setSpriteFrame(d->frame);
      sprite.setAnchorPoint(d->anchor);
    }
    bone.shown_ = i;
  }
  bool visible = d && bone.userVisible_;
  if (sprite.isVisible() != visible) sprite.setVisible(visible);
  // Without a picture the transform, z and tint are left stale; they catch up when a display
  // appears, since z_ still holds the last z applied. A bone hidden by code does have a picture,
  // so it goes on being posed.
  if (!d) return;
  // The skin applies first, within the bone's frame, and the bone's matrix then places the result
  // in armature space.
  setNodeAnchorTransform(sprite, p.matrix * d->skin);
  if (p.z != bone.z_) {
    bone.z_ = p.z;
    sprite.setLocalZOrder(p.z);
  }
  Color3B color{mulChannel(bone.userColor_.r, p.color.r), mulChannel(bone.userColor_.g, p.color.g),
                mulChannel(bone.userColor_.b, p.color.b)};
  if (sprite.color() != color) sprite.setColor(color);
  uint8_t opacity = mulChannel(bone.userOpacity_, p.color.a);
  if (sprite.opacity() != opacity) sprite.setOpacity(opacity);
}

void Armature::syncDisplays() {
  // The first call always gets past this test, because the dirty flag starts true.
  if (!bonesDirty_ && syncedSerial_ == animation_.poseSerial()) return;
  for (auto& bone : bones_) poseBone(*bone);
  syncedSerial_ = animation_.poseSerial();
  bonesDirty_ = false;
}

Rect Armature::displayBoxInNodeSpace() {
  syncDisplays();
  bool any = false;
  Rect box;
  for (const auto& bone : bones_) {
    const Sprite& s = *bone->sprite_;
    if (!s.isVisible() || s.contentSize().width <= 0 || s.contentSize().height <= 0) continue;
    Rect r = s.boundingBox();
    // The first box replaces the default one, so the empty starting rectangle never enters the
    // union.
    box = any ? box.unionWith(r) : r;
    any = true;
  }
  return box;
}

Rect Armature::displayBoundingBox() {
  syncDisplays();
  const Affine& toParent = nodeToParentTransform();
  bool any = false;
  // With nothing visible, the result is a zero-size box at the skeleton origin in the parent's
  // space.
  Rect box(toParent.apply({0, 0}), Size());
  for (const auto& bone : bones_) {
    const Sprite& s = *bone->sprite_;
    Size size = s.contentSize();
    if (!s.isVisible() || size.width <= 0 || size.height <= 0) continue;
    // Both transforms are combined before the box is taken, which keeps it tight. A 100-unit
    // square turned 45 degrees inside an armature turned back by 45 gives 100; boxing it in node
    // space first would give about 141, then 200.
    Rect r = (toParent * s.nodeToParentTransform()).applyRect(Rect(0, 0, size.width, size.height));
    box = any ? box.unionWith(r) : r;
    any = true;
  }
  return box;
}

void Armature::update(float dt) {
  NodePtr keep = shared_from_this();  // an event handler may remove the armature
  animation_.update(dt);
  // Runs after the event handlers, so a display or colour they change is posed in the same update.
  syncDisplays();
}

void Armature::visit(Renderer& r, const Affine& parentWorld) {
  // Code may have moved the pose or changed a bone since the last update, so the sprites are
  // synced again before the children are drawn.
  syncDisplays();
  Node::visit(r, parentWorld);
}

}  // namespace engine
