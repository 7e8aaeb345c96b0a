// The armature node: a skeleton from the registry, drawn as one sprite per bone under the
// node, posed by its animation player every frame.
//
// Node space: the skeleton's own space, whose origin is the skeleton origin; the node's
// position puts that origin on the parent. The content rectangle is the box of the first
// pose (its content origin is that box's lower-left corner) and the anchor is the skeleton
// origin's place in it. Bone boxes and the armature's current box are given in the node's
// own space (where its children live) or in the parent's space as named.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Armature;
using ArmaturePtr = std::shared_ptr<Armature>;

// One bone of an armature node: its pose and what it shows.
class ArmatureBone {
 public:
  const std::string& name() const;
  int index() const { return index_; }
  Armature& armature() const { return *owner_; }
  const BonePose& pose() const;
  // Display index shown now (-1: none).
  int displayIndex() const;
  // The sprite that draws this bone's display, posed for the current pose.
  Sprite& displaySprite() const;
  // The box of what the bone shows, in the armature's node space, from the current pose;
  // empty when nothing is shown.
  Rect displayBox() const;

  // Replaces the picture of the display at `index`, or without one at the current index (0
  // while the bone shows none); the bone's and the skin's transforms are kept, the picture
  // is centred on them. A negative index is refused with an error line.
  void replaceDisplay(const SpriteFramePtr& frame, std::optional<int> index = std::nullopt);
  void replaceDisplay(const TexturePtr& texture, std::optional<int> index = std::nullopt);
  // Shows or hides the display whatever the animation does.
  void setDisplayVisible(bool visible);
  bool isDisplayVisible() const { return userVisible_; }
  // Colour and opacity set by code; the animation's own tint multiplies them.
  void setDisplayColor(Color3B color);
  void setDisplayOpacity(uint8_t opacity);
  Color3B displayColor() const { return userColor_; }
  uint8_t displayOpacity() const { return userOpacity_; }

 private:
  friend class Armature;
  struct Display {
    SpriteFramePtr frame;  // null: nothing to show
    Vec2 anchor{0.5f, 0.5f};
    Affine skin;
  };
  Armature* owner_ = nullptr;
  int index_ = 0;
  std::shared_ptr<Sprite> sprite_;
  std::vector<Display> displays_;
  int shown_ = -2;  // display index the sprite currently shows
  int z_ = 0;
  bool userVisible_ = true;
  Color3B userColor_;
  uint8_t userOpacity_ = 255;
};

class Armature : public Node {
 public:
  using MovementEventCallback =
      std::function<void(Armature& armature, MovementEventType type, const std::string& movement)>;
  using FrameEventCallback = std::function<void(ArmatureBone& bone, const std::string& event,
                                                int originFrame, int currentFrame)>;

  // An armature of a registered name; null (with an error line) when no file holds it.
  static ArmaturePtr create(const std::string& name,
                            ArmatureDataManager& registry = ArmatureDataManager::instance());
  ~Armature() override;

  // The player: play, play lists, goto, stop, speed, current movement, movement data.
  ArmatureAnimation& animation() { return animation_; }
  const ArmatureAnimation& animation() const { return animation_; }
  const std::string& armatureName() const { return data_->name; }

  // Events of the player, delivered during the armature's per-frame update.
  void setMovementEventCallback(MovementEventCallback cb) { onMovement_ = std::move(cb); }
  void setFrameEventCallback(FrameEventCallback cb) { onFrame_ = std::move(cb); }

  // The bone of that name, or null.
  ArmatureBone* bone(const std::string& name);
  const std::vector<std::unique_ptr<ArmatureBone>>& bones() const { return bones_; }

  // Union of the visible displays in the parent's space, from the current pose.
  Rect displayBoundingBox();
  // The same in the armature's own node space.
  Rect displayBoxInNodeSpace();

  // Advances the animation by dt and poses the displays (run by the per-frame update).
  void update(float dt);
  void visit(Renderer& r, const Affine& parentWorld) override;

 private:
  friend class ArmatureBone;
  Armature(std::shared_ptr<const ArmatureData> data,
           std::shared_ptr<const AnimationData> animation);
  void build(ArmatureDataManager& registry);
  // Brings the display sprites up to date with the pose when it (or a bone's setting) changed.
  void syncDisplays();
  void poseBone(ArmatureBone& bone);

  std::shared_ptr<const ArmatureData> data_;
  ArmatureAnimation animation_;
  std::vector<std::unique_ptr<ArmatureBone>> bones_;
  uint64_t syncedSerial_ = ~uint64_t(0);
  bool bonesDirty_ = true;
  MovementEventCallback onMovement_;
  FrameEventCallback onFrame_;
};

// Sets position, rotation, scale and x skew of `node` so that its anchor point's frame is
// `m`: the node's transform becomes m x translate(-anchor x content size).
void setNodeAnchorTransform(Node& node, const Affine& m);

}  // namespace engine
