// The scene-graph node: geometry, ordering, cascade of opacity and colour, visibility,
// children, actions, updates and touch. Every visible thing in the engine is a Node.
//
// Ownership: nodes are held by std::shared_ptr; a parent owns its children; `parent()`
// is a plain pointer that is cleared when the child leaves. A handle that may outlive its
// node (a callback, a delayed call, a host answer) holds a NodeWeak and checks it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {

class Node;
class Scene;
class Action;
class Renderer;
struct TouchEvent;

using NodePtr = std::shared_ptr<Node>;
using NodeWeak = std::weak_ptr<Node>;

// The handler of a node's single-touch listener. On "began" its result claims the touch.
using TouchHandler = std::function<bool(const TouchEvent&)>;
// A key handler receives the key name ("back") and the type ("Pressed").
using KeyHandler = std::function<void(const std::string& key, const std::string& type)>;
using UpdateFn = std::function<void(float dt)>;

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static NodePtr create();
  // Lets the once-only warnings (a rejected non-finite value) be written again.
  static void resetWarnings();

  // ---- geometry -------------------------------------------------------------------------
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition({x, y}); }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }
  Vec2 position() const { return position_; }
  // Anchor in 0..1 of the content size: the point placed at position and the pivot.
  void setAnchorPoint(Vec2 a);
  Vec2 anchorPoint() const { return anchor_; }
  // When true, position locates the bottom-left corner (rotation still pivots on the anchor).
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(Size s);
  Size contentSize() const { return contentSize_; }
  // The node's own rectangle in its own space: the content size from the content origin,
  // (0, 0) unless the node is one whose space starts elsewhere (an armature's starts at its
  // skeleton origin, inside its box).
  Rect contentRect() const { return {contentOrigin_, contentSize_}; }
  void setScale(float s) {
    setScaleX(s);
    setScaleY(s);
  }
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // Uniform scale as read back: the x scale (as classic engines report it).
  float scale() const { return scaleX_; }
  // Degrees, positive clockwise.
  void setRotation(float degrees);
  float rotation() const { return rotation_; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float skewX() const { return skewX_; }
  float skewY() const { return skewY_; }
  // The fake 3-D turn set by the orbit-camera action (degrees): the node is squeezed by
  // cos(zenith) along the axis at `azimuth` degrees, about its anchor.
  void setOrbitAngles(float zenith, float azimuth);
  float orbitZenith() const { return orbitZenith_; }
  float orbitAzimuth() const { return orbitAzimuth_; }

  // Local -> parent: T(position) R(-rotation) S(scale) Skew T(-(origin + anchor * size)),
  // origin being the content origin.
  const Affine& nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;

  // Own box (the content rectangle) in the parent's space.
  Rect boundingBox() const;
  // Own box in world space united with the cascaded boxes of the visible descendants.
  Rect cascadeBoundingBoxWorld() const;

  // ---- appearance -----------------------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o);
  uint8_t opacity() const { return realOpacity_; }
  uint8_t displayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(Color3B c);
  Color3B color() const { return realColor_; }
  Color3B displayedColor() const { return displayedColor_; }
  // When on, children's displayed values are multiplied by this node's displayed values.
  void setCascadeOpacityEnabled(bool on);
  void setCascadeColorEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // ---- identity -------------------------------------------------------------------------
  void setTag(int t) { tag_ = t; }
  int tag() const { return tag_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& name() const { return name_; }
  // Free user data (any value the game wants to attach).
  std::any& userData() { return userData_; }

  // ---- tree ---------------------------------------------------------------------------
  void addChild(const NodePtr& child);
  void addChild(const NodePtr& child, int localZ);
  void addChild(const NodePtr& child, int localZ, int tag);
  void addChild(const NodePtr& child, int localZ, const std::string& name);
  // Removing a node that has no parent does nothing. `cleanup` stops its actions and
  // updates and those of its descendants.
  void removeFromParent(bool cleanup = true);
  void removeChild(const NodePtr& child, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  Node* parent() const { return parent_; }
  // Children sorted by (z, arrival): the drawing order, back to front.
  const std::vector<NodePtr>& children();
  NodePtr childByName(const std::string& name) const;
  NodePtr childByTag(int tag) const;
  // First descendant (depth first, drawing order) with this name, or null.
  NodePtr findByName(const std::string& name);
  // The scene this node is in, or null.
  Scene* scene() const;
  // Z: equal-z siblings keep arrival order; changing z stamps a new arrival.
  void setLocalZOrder(int z);
  int localZOrder() const { return localZ_; }
  uint64_t arrival() const { return arrival_; }
  NodePtr self() { return shared_from_this(); }
  // A weak handle on this node as T, for a callback that can outlive the node: the callback
  // locks it and does nothing when the node is gone (or is not a T).
  template <class T = Node>
  std::weak_ptr<T> weakSelf() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

  // ---- lifecycle ------------------------------------------------------------------------
  // Called when the node (or an ancestor) enters / leaves the running scene.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops actions and updates of this node and its descendants, and releases the objects
  // they keep alive.
  virtual void cleanup();

  // ---- kept objects ---------------------------------------------------------------------
  // Keeps `object` alive until this node is cleaned up or destroyed, so that a plain object
  // whose actions and handlers run on this node's tree goes on working when its creator
  // drops its handle. The object must not hold this node strongly (that would be a cycle);
  // its callbacks hold it weakly, as before. Keeping one object twice keeps it once.
  void keepAlive(std::shared_ptr<void> object);

  // ---- actions and timing ---------------------------------------------------------------
  // Runs the action on this node; returns it (for stopAction).
  Action* runAction(std::shared_ptr<Action> action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActions();
  // Running actions, delayed calls included.
  int numberOfRunningActions() const;
  Action* actionByTag(int tag) const;
  // Pauses / resumes this node's actions and updates (not its children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Pauses / resumes this node's actions only, delayed calls included; its update, touches
  // and keys go on.
  void pauseActions() { actionsPaused_ = true; }
  void resumeActions() { actionsPaused_ = false; }
  bool areActionsPaused() const { return actionsPaused_; }
  // A per-frame update with dt; replacing the previous one. Runs while the node is running.
  void scheduleUpdate(UpdateFn fn);
  void unscheduleUpdate();
  bool hasUpdate() const { return bool(update_); }
  // A call after `delay` seconds; an action of this node (stopped with its actions).
  Action* scheduleOnce(std::function<void()> fn, float delay);
  // A call every `interval` seconds (`repeat` < 0: for ever); an action of this node.
  Action* schedule(std::function<void(float)> fn, float interval, int repeat = -1, float delay = 0);

  // ---- touch and keys -----------------------------------------------------------------
  // Installs the node's single touch handler (replacing the previous one; safe from
  // inside the handler itself).
  void setTouchHandler(TouchHandler h);
  const TouchHandler& touchHandler() const { return touchHandler_; }
  // Enabling makes a fresh listener: swallowing on. Enabling without a handler is an
  // error (logged) and leaves touch off.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Only takes effect on an enabled listener.
  void setTouchSwallowEnabled(bool on);
  bool isTouchSwallowEnabled() const { return touchSwallow_; }
  // Whether the touch point must lie in (0,0,content size) for "began" to be offered
  // (true by default: the classic single-touch rule). A touch-lock node switches it off.
  void setTouchHitTestEnabled(bool on) { touchHitTest_ = on; }
  bool isTouchHitTestEnabled() const { return touchHitTest_; }
  // Installs the node's key handler (replacing the previous one).
  void setKeyHandler(KeyHandler h);
  const KeyHandler& keyHandler() const { return keyHandler_; }

  // ---- drawing ------------------------------------------------------------------------
  // Draws this node and its children: z < 0 children, the node, z >= 0 children.
  virtual void visit(Renderer& r, const Affine& parentWorld);
  // Draws the node itself (nothing for a plain node).
  virtual void draw(Renderer& r, const Affine& world);

  // Called by the action manager and scheduler internals.
  void updateDisplayedOpacity(uint8_t parentOpacity);
  void updateDisplayedColor(Color3B parentColor);

 protected:
  // Subclasses that own extra geometry (armatures) refresh here.
  virtual void onTransformChanged() {}
  // Where the content rectangle's lower-left corner lies in the node's own space; the
  // anchor is measured from there.
  void setContentOrigin(Vec2 origin);
  Node* parent_ = nullptr;

 private:
  friend class Director;
  friend class ActionManager;
  friend class TouchDispatcher;
  friend class Scheduler;
  void sortChildren();
  void markTransformDirty();

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  Vec2 contentOrigin_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
  float orbitZenith_ = 0, orbitAzimuth_ = 0;
  bool ignoreAnchor_ = false;
  mutable Affine toParent_;
  mutable bool toParentDirty_ = true;

  bool visible_ = true;
  uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
  Color3B realColor_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;

  int tag_ = -1;
  std::string name_;
  std::any userData_;

  std::vector<NodePtr> children_;
  bool childrenDirty_ = false;
  int localZ_ = 0;
  uint64_t arrival_ = 0;

  bool running_ = false;
  bool paused_ = false;
  bool actionsPaused_ = false;
  UpdateFn update_;
  // Bookkeeping of the action manager and the per-frame scheduler (O(1) lookups).
  int actionSlot_ = -1;
  int updateSlot_ = -1;

  TouchHandler touchHandler_;
  bool touchEnabled_ = false, touchSwallow_ = true, touchHitTest_ = true;
  uint64_t touchListenerId_ = 0;
  KeyHandler keyHandler_;

  std::vector<std::shared_ptr<void>> kept_;
};

// A scene: the root of what the director shows. Content size = the design size; anchor
// (0.5, 0.5) with ignore-anchor on, so it covers the screen from (0, 0).
class Scene : public Node {
 public:
  Scene();
  static std::shared_ptr<Scene> create();
  // The design size the scene is laid out in: the director's winSize() when it was built.
  Size designSize() const { return designSize_; }

 private:
  Size designSize_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace engine
