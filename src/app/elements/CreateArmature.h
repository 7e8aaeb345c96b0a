// The older armature object of the decoration library: a plain node that holds an engine
// armature as its child (centred on the node's origin, native scale SCALE_FACTOR) and
// forwards play, stop, mirroring, opacity and touch to it. The node's touch area is a child
// of the size of the armature's unscaled content, centred on the node's origin.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class CreateArmature;
using CreateArmaturePtr = std::shared_ptr<CreateArmature>;

class CreateArmature : public engine::Node {
 public:
  // A wrapper holding an armature of that registered name.
  static CreateArmaturePtr create(const std::string& armatureName);

  // Builds the armature child of that name (replacing any previous one).
  void init(const std::string& armatureName);
  // The armature's player; null with an error line when there is no armature.
  engine::ArmatureAnimation* getAnimation();
  // Replaces the touch area; `show` outlines it for tuning.
  void addTouchNode(bool show = false);
  // Removes the touch area and forgets it.
  void removeTouchNode();
  // Enables or disables touch on the touch area (error line without one).
  void setTouchEnabled(bool enabled);
  // Installs the touch handler on the touch area instead of the wrapper (error line
  // without one); it takes effect whether touch was enabled before or after.
  void addNodeEventListener(engine::TouchHandler handler);
  // Whether the world point lies in the rectangle of the armature's content size centred
  // on this node's world origin (error line and false without an armature).
  bool isTouchInArmature(float x, float y);
  // The armature child (null when the name was not registered).
  const engine::ArmaturePtr& getArmature() const { return armature_; }
  // Fades every child (the armature and the touch area) to `opacity`; the wrapper keeps
  // its own opacity.
  void allFadeTo(float seconds, uint8_t opacity);
  // Sets this node's own opacity and the armature's.
  void setOpacity(uint8_t opacity) override;
  // Plays a movement; omitted values take the file's blend and loop.
  void play(const std::string& movement, std::optional<int> durationTo = {},
            std::optional<int> loop = {});
  // Halts the animation where it is.
  void stop();
  // Mirrors (true) or unmirrors (false) the armature, keeping the size of its scale.
  void setFlippedX(bool flipped);
  // The armature's content size times this node's x and y scale.
  engine::Size getContentSize() const;
  // The touch area, or null.
  const engine::NodePtr& getTouchNode() const { return touchNode_; }

 protected:
  // For subclasses: construct, then build the armature with init.
  CreateArmature() = default;

 private:
  engine::ArmaturePtr armature_;
  engine::NodePtr touchNode_;
};

// The class as the decoration library names it.
using Bones = CreateArmature;
