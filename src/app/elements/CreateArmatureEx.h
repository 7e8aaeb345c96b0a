// The game's skeletal-animation object: an engine armature with a logical scale (1 is the
// art's on-screen size, i.e. a native scale of SCALE_FACTOR), play helpers whose blend and
// loop default to the file's values, touch nodes that follow the armature's box or one
// bone's box every frame, and tables that route movement and frame events by name.
//
// The object is a scene-graph node whose own transform carries the native scale; the engine
// armature sits inside it at an identity transform, so the node's space is the armature's
// own space, whose origin is the skeleton origin, the point the position puts on the parent
// (bone boxes, children, touch nodes all live there). Engine code that reaches the node
// as an engine::Node (timed scale actions, for one) works on the native scale; the logical
// setters below hide the node's scale setters for code that holds a CreateArmatureEx.
//
// A name that no registered file holds gives an empty object (the engine logs the error):
// it is a valid node that shows nothing, plays nothing and has no bones.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class CreateArmatureEx;
using CreateArmatureExPtr = std::shared_ptr<CreateArmatureEx>;

class CreateArmatureEx : public engine::Node {
 public:
  // Handler of an event table entry: receives the movement or frame-event name.
  using NamedHandler = std::function<void(const std::string& name)>;
  using HandlerMap = std::map<std::string, NamedHandler>;
  // The one movement-event callback: the armature, the event type and the movement name.
  using MovementEventCallFunc = std::function<void(
      CreateArmatureEx& armature, engine::MovementEventType type, const std::string& movement)>;
  // The platform's frame-event callback: the bone, the event name, origin and current frame.
  using FrameEventCallFunc = engine::Armature::FrameEventCallback;

  // Tables of setMovementEventList; an absent table leaves that event type unrouted.
  struct MovementEventList {
    std::optional<HandlerMap> startList;
    std::optional<HandlerMap> completeList;
    std::optional<HandlerMap> loopCompleteList;
  };

  // An armature of a registered name at native scale SCALE_FACTOR (logical scale 1).
  static CreateArmatureExPtr create(const std::string& armatureName);
  ~CreateArmatureEx() override;

  // ---- touch nodes ----------------------------------------------------------------------
  // Adds the touch node over the armature's whole box (kept as the stored touch node).
  engine::NodePtr addTouchNode(bool debug = false);
  // Adds a touch node over one bone's display box (not stored); null with an error line
  // when the armature has no such bone.
  engine::NodePtr addTouchNodeWithBoneName(const std::string& boneName, bool debug = false);
  // Rectangle at (0, 0) of half the bone's display-box width and height; none for a
  // missing bone.
  std::optional<engine::Rect> getBoneRect(const std::string& boneName);
  // The stored whole-box touch node, or null.
  engine::NodePtr getTouchNode() const { return touchNode_; }
  // Removes the stored whole-box touch node and forgets it.
  void removeTouchNode();
  // Enables or disables touch on the stored whole-box touch node (error line without one).
  void setTouchEnabled(bool enabled);

  // ---- playing --------------------------------------------------------------------------
  // Plays a movement by name and remembers the name (-1: the file's blend / loop).
  void play(const std::string& movement, int durationTo = -1, int loop = -1);
  // Plays the movements one after another with the platform's defaults.
  void playWithNames(const std::vector<std::string>& movements);
  // Plays the movement at that index of the file's list.
  void playWithIndex(int index, int durationTo = -1, int loop = -1);
  // Plays the indexed movements one after another; both arguments are handed on unchanged.
  void playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop);
  // Jumps to a frame of the current movement and plays on / holds there.
  void gotoAndPlay(int frame);
  void gotoAndPause(int frame);
  // Shows frame 0 of the current movement and holds it.
  void stop();
  // Holds the frame named by the current movement's identifier when it is a number, else
  // frame 0 (movement identifiers are names, so in practice always frame 0).
  void pause();
  // Plays on from that same frame (in practice frame 0).
  void resume();
  int getMovementCount() const;
  float getSpeedScale() const;
  void setSpeedScale(float scale);
  // Name of the current movement ("" before any).
  std::string getCurrentMovementID() const;
  // The last name given to play ("" at first).
  const std::string& getPlayName() const { return playName_; }
  // The movement data of the armature's file (null for an empty armature).
  std::shared_ptr<const engine::AnimationData> getAnimationData() const;

  // ---- events ---------------------------------------------------------------------------
  // Installs the platform's frame-event callback unchanged.
  void setFrameEventCallFunc(FrameEventCallFunc callback);
  // Routes each frame event to the handler stored under its name; others are ignored.
  void setFrameEventList(HandlerMap handlers = {});
  // Installs the one movement-event callback (replacing any table).
  void setMovementEventCallFunc(MovementEventCallFunc callback);
  // Routes each movement event to the handler stored under the movement's name in the
  // table of its type (replacing any callback).
  void setMovementEventList(MovementEventList lists = {});

  // ---- appearance -----------------------------------------------------------------------
  // Fades every child node and the armature itself to `opacity` over `seconds`.
  void allFadeTo(float seconds, uint8_t opacity);
  // Mirrors (true) or unmirrors (false) without changing the size of the scale.
  void setFlippedX(bool flipped);
  // Negates the native x scale.
  void flipX();

  // Logical scale: native scale = value x SCALE_FACTOR; a negative x value mirrors. These
  // deliberately hide engine::Node's native setters for code holding a CreateArmatureEx.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
  void setScale(double scale);
  void setScaleX(double scale);
  void setScaleY(double scale);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  // Logical scale: native scale / SCALE_FACTOR (negative when mirrored).
  float getScale() const;
  float getScaleX() const;
  float getScaleY() const;
  // The armature's content size times the absolute native scales (parents not counted).
  engine::Size getContentSize() const;

  // ---- the engine armature --------------------------------------------------------------
  // True when the name was registered and the object holds a real armature.
  bool hasArmature() const { return armature_ != nullptr; }
  // The engine armature inside (its bones, display replacement, player); null when empty.
  engine::Armature* armature() const { return armature_.get(); }
  // The bone of that name, or null.
  engine::ArmatureBone* getBone(const std::string& boneName) const;
  // The armature's current box in this node's own space (empty for an empty armature).
  engine::Rect boxInNodeSpace() const;

 protected:
  // For subclasses: construct, then build the armature of that name with initArmature.
  CreateArmatureEx() = default;
  void initArmature(const std::string& armatureName);

 private:
  void fitBoxTouchNode(engine::Node& touch);
  engine::NodePtr makeTouchNode(bool debug);

  std::string name_;  // the name it was made for
  engine::ArmaturePtr armature_;
  engine::NodePtr touchNode_;
  std::string playName_;
};

// The class as the game names it globally.
using BonesEx = CreateArmatureEx;
