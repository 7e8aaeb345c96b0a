// Touch helpers and hit tests. The helpers install a handler on a node's single-touch
// listener and enable it (a fresh listener, which swallows); the dispatch offers "began"
// only to a visible node whose own rectangle holds the point.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace zq {

using TouchCallback = std::function<void(const engine::TouchEvent&)>;

// True for the phases that end a touch: "ended" and "cancelled".
bool isRelease(const engine::TouchEvent& e);

// A tap that acts on release: every touch that reaches the node is claimed, and its
// "ended" or "cancelled" calls `callback` when the point lies in the node's cascaded
// bounding box in world space (the node and its visible descendants).
void touchEvent1(const engine::NodePtr& node, TouchCallback callback);
// The same as touchEvent1.
void touchEvent1_1(const engine::NodePtr& node, TouchCallback callback);
// Installs `handler` as the node's raw touch handler and enables touch; it sees every
// phase and must answer true on "began" to receive the rest.
void touchEvent2(const engine::NodePtr& node, engine::TouchHandler handler);
// A listener on `node` that does not swallow and hands each phase to the owner, while the
// owner lives: "began" to owner.onTouchBegin (its answer claims the touch), "moved" to
// onTouchMove, "ended" and "cancelled" to onTouchEnd. The owner is held weakly, so the
// listener may sit on one of the owner's own children.
template <class Owner>
void touchPhases(const engine::NodePtr& node, std::weak_ptr<Owner> owner) {
  node->setTouchHandler([owner](const engine::TouchEvent& e) {
    std::shared_ptr<Owner> self = owner.lock();
    if (!self) return false;
    if (e.phase == engine::TouchPhase::Began) return self->onTouchBegin(e);
    if (e.phase == engine::TouchPhase::Moved)
      self->onTouchMove(e);
    else
      self->onTouchEnd(e);
    return false;
  });
  node->setTouchEnabled(true);
  node->setTouchSwallowEnabled(false);
}
// A tap tested against the node's own rectangle (0, 0, content size): claimed only when
// "began" lies in it, and the release calls `callback` only when it lies in it too.
void touchEvent3(const engine::NodePtr& node, std::function<void()> callback = {});

// Whether the world point lies in the node: its own box placed by position, anchor and
// scale, offset by the bottom-left corners of its ancestors (their scales and rotations
// do not transform the point). Edges count as inside; a hidden node or one at opacity 0
// gives false, and so does no node.
bool checkInTouch(const engine::Node* node, float x, float y);
inline bool checkInTouch(const engine::NodePtr& node, float x, float y) {
  return checkInTouch(node.get(), x, y);
}
// The node's bottom-left corner in its parent's space: its position when it ignores its
// anchor, else position - content size x anchor x scale per axis; (0, 0) for no node.
engine::Vec2 getNodeLeftBottom(const engine::Node* node);
inline engine::Vec2 getNodeLeftBottom(const engine::NodePtr& node) {
  return getNodeLeftBottom(node.get());
}

// The touch locks of a scene: plain nodes of the screen's size at the scene's origin that
// claim every touch reaching them and do nothing with it, so no control beneath responds;
// children of a higher depth stay live. Locks come off last-first.
class TouchLockStack {
 public:
  // Lays a lock on the scene at depth z, after the scene's other children (so above every
  // child of the same or a lower depth).
  void disableTouch(engine::Node& scene, int z);
  // Removes the last lock laid; nothing when none is left.
  void enableTouch();
  // The last lock laid that is still on its scene, or null.
  engine::NodePtr top() const;

 private:
  std::vector<engine::NodeWeak> locks_;
};

}  // namespace zq
