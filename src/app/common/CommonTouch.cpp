/*
 * Installs touch handlers on nodes, tests points against node boxes and lays touch locks over a
 * scene. The touchEvent helpers each replace the node's handler and enable touch; they differ in
 * whether "began" is tested and in which box the release must hit. The hit tests work from
 * positions, anchors and scales up the parent chain. The lock stack only watches its locks weakly,
 * since the scene owns them.
 */
#include "src/app/common/CommonTouch.h"

#include <algorithm>

#include "engine/base/ErrorHook.h"
#include "engine/director/Director.h"

namespace zq {

namespace {

bool inOwnRect(const engine::Node& node, const engine::TouchEvent& e) {
  // The world point is brought into the node's own space, so the comparison is with the unscaled
  // content rectangle.
  return node.contentRect().containsPoint(node.convertToNodeSpace({e.x, e.y}));
}

}  // namespace

bool isRelease(const engine::TouchEvent& e) {
  return e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled;
}

void touchEvent1(const engine::NodePtr& node, TouchCallback callback) {
  if (!node) return;
  // The handler lives in the node: it holds the node weakly.
  engine::NodeWeak weak = node;
  node->setTouchHandler([weak, callback = std::move(callback)](const engine::TouchEvent& e) {
    // Claimed without testing the point here; the test waits for the release.
    if (e.phase == engine::TouchPhase::Began) return true;
    if (!isRelease(e) || !callback) return false;
    // The locked pointer also keeps the node alive while the callback runs, even if the callback
    // removes it from its parent.
    engine::NodePtr self = weak.lock();
    if (self && self->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
      engine::runGuarded([&] { callback(e); });
    }
    return false;
  });
  node->setTouchEnabled(true);
}

void touchEvent1_1(const engine::NodePtr& node, TouchCallback callback) {
  touchEvent1(node, std::move(callback));
}

void touchEvent2(const engine::NodePtr& node, engine::TouchHandler handler) {
  if (!node) return;
  // An empty handler is installed as it is: the wrapper below would call it, and calling an empty
  // std::function throws.
  if (!handler) {
    node->setTouchHandler({});
    node->setTouchEnabled(true);
    return;
  }
  node->setTouchHandler([handler = std::move(handler)](const engine::TouchEvent& e) {
    // Starts false, so the touch stays unclaimed unless the handler answers true.
    bool claimed = false;
    engine::runGuarded([&] { claimed = handler(e); });
    return claimed;
  });
  node->setTouchEnabled(true);
}

void touchEvent3(const engine::NodePtr& node, std::function<void()> callback) {
  if (!node) return;
  engine::NodeWeak weak = node;
  node->setTouchHandler([weak, callback = std::move(callback)](const engine::TouchEvent& e) {
    engine::NodePtr self = weak.lock();
    if (!self) return false;
    if (e.phase == engine::TouchPhase::Began) return inOwnRect(*self, e);
    if (isRelease(e) && callback && inOwnRect(*self, e)) engine::runGuarded([&] { callback(); });
    return false;
  });
  node->setTouchEnabled(true);
}

engine::Vec2 getNodeLeftBottom(const engine::Node* node) {
  if (!node) return {0, 0};
  const engine::Vec2 p = node->position();
  if (node->isIgnoreAnchorPointForPosition()) return p;
  const engine::Size s = node->contentSize();
  const engine::Vec2 a = node->anchorPoint();
  // For position 100, width 80, anchor 0.5 and scale 2 the left edge is 100 - 80 x 0.5 x 2 = 20.
  return {p.x - s.width * a.x * node->scaleX(), p.y - s.height * a.y * node->scaleY()};
}

bool checkInTouch(const engine::Node* node, float x, float y) {
  if (!node) return false;
  engine::Vec2 offset;
  // Starts at the parent, because the node's own corner enters the box below. Only the corners of
  // the ancestors count; their visibility and opacity are not looked at.
  for (const engine::Node* up = node->parent(); up; up = up->parent())
    offset += getNodeLeftBottom(up);
  if (!node->isVisible() || node->opacity() == 0) return false;
  const engine::Vec2 p = node->position();
  const engine::Size s = node->contentSize();
  // Here the position is already the corner, and the box has the plain content size: scale is not
  // applied.
  if (node->isIgnoreAnchorPointForPosition()) {
    return p.x + offset.x <= x && x <= p.x + offset.x + s.width && p.y + offset.y <= y &&
           y <= p.y + offset.y + s.height;
  }
  const engine::Vec2 a = node->anchorPoint();
  const float sx = node->scaleX(), sy = node->scaleY();
  // A mirrored node (negative scale) puts its far edge on the near side: the interval
  // spans the two edges whichever way round they lie.
  auto within = [](float v, float edge1, float edge2) {
    // With position 50, width 100, anchor 0 and scale -1 the edges come as 50 and -50, and the
    // test covers -50 to 50.
    return std::min(edge1, edge2) <= v && v <= std::max(edge1, edge2);
  };
  return within(x, p.x - s.width * a.x * sx + offset.x,
                p.x + s.width * (1 - a.x) * sx + offset.x) &&
         within(y, p.y - s.height * a.y * sy + offset.y,
                p.y + s.height * (1 - a.y) * sy + offset.y);
}

void TouchLockStack::disableTouch(engine::Node& scene, int z) {
  engine::NodePtr lock = engine::Node::create();
  lock->setContentSize(engine::Director::instance().winSize());
  lock->setTouchHandler([](const engine::TouchEvent&) { return true; });
  lock->setTouchEnabled(true);
  scene.addChild(lock, z, "touchLock");
  // Stored weakly: the scene's child list keeps the lock alive, so a lock dies with its scene.
  locks_.push_back(lock);
}

void TouchLockStack::enableTouch() {
  // Dead locks go first, so that this call takes off a live lock and is not spent on one that
  // vanished with its scene.
  std::erase_if(locks_, [](const engine::NodeWeak& lock) { return lock.expired(); });
  if (locks_.empty()) return;
  if (engine::NodePtr lock = locks_.back().lock()) lock->removeFromParent(true);
  locks_.pop_back();
}

engine::NodePtr TouchLockStack::top() const {
  for (auto it = locks_.rbegin(); it != locks_.rend(); ++it)
    if (engine::NodePtr lock = it->lock(); lock && lock->parent()) return lock;
  return nullptr;
}

}  // namespace zq
