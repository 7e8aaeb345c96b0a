/*
 * Routes one touch at a time, and key presses, to handlers in a node tree. A press gathers
 * candidates in drawing order, walks them backwards and stores the nodes whose handler returned
 * true; later phases go through deliver to that stored list alone. Handlers may change the tree,
 * the claims or the enabled state while they run, so nodes are held weakly and checked again just
 * before each call. One event record is refilled for each call, and nothing is dispatched until a
 * root is set.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/ErrorHook.h"

namespace engine {

namespace {

// The point lies in the node's own rectangle, in the node's space.
bool insideOwnRect(const Node& n, Vec2 world) {
  return n.contentRect().containsPoint(n.convertToNodeSpace(world));
}

void setPhase(TouchEvent& e, TouchPhase phase) {
  e.phase = phase;
  e.name = touchPhaseName(phase);
}

}  // namespace

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "";
}

TouchDispatcher::TouchDispatcher() {
  claims_.reserve(16);
  candidates_.reserve(256);
  event_.name.reserve(16);
}

void TouchDispatcher::setEnabled(bool on) {
  enabled_ = on;
  if (!on) {
    // Holders get no cancelled phase here; a later move or end is ignored until a new touchBegan,
    // even if dispatch is switched on again.
    claims_.clear();
    down_ = false;
  }
}

// Unlike setEnabled(false), this leaves dispatch switched on; with no root, presses and keys do
// nothing until setRoot is called.
void TouchDispatcher::reset() {
  claims_.clear();
  candidates_.clear();
  down_ = false;
  root_ = nullptr;
  enabled_ = true;
}

void TouchDispatcher::handlerReplaced(Node* node) {
  // The flag makes callTouch and callKey drop the handler they moved out instead of writing it
  // back over the new one.
  if (node == calling_) replaced_ = true;
}

bool TouchDispatcher::callTouch(Node& n) {
  // Saved and put back at the end because a handler may cause another dispatch, which would
  // otherwise overwrite the outer call's node and flag.
  Node* outerNode = calling_;
  const bool outerReplaced = replaced_;
  TouchHandler h = std::move(n.touchHandler_);
  // The slot stays empty during the call, so a nested dispatch passes this node by.
  n.touchHandler_ = nullptr;
  calling_ = &n;
  replaced_ = false;
  // Starts false, so a handler that fails before returning claims nothing.
  bool result = false;
  runGuarded([&] { result = h(event_); });
  if (!replaced_) n.touchHandler_ = std::move(h);
  calling_ = outerNode;
  replaced_ = outerReplaced;
  return result;
}

void TouchDispatcher::callKey(Node& n, const std::string& key) {
  Node* outerNode = calling_;
  const bool outerReplaced = replaced_;
  KeyHandler h = std::move(n.keyHandler_);
  n.keyHandler_ = nullptr;
  calling_ = &n;
  replaced_ = false;
  runGuarded([&] { h(key, "Pressed"); });
  if (!replaced_) n.keyHandler_ = std::move(h);
  calling_ = outerNode;
  replaced_ = outerReplaced;
}

// Drawing order: z < 0 children, the node, z >= 0 children. Hidden subtrees are skipped
// for touches (a node under a hidden parent takes none); keys reach every running node.
void TouchDispatcher::collect(Node* n, bool wantTouch) {
  if (wantTouch && !n->isVisible()) return;
  const auto& kids = n->children();
  size_t i = 0;
  // Relies on children being sorted by z: with -2, -1, 0, 3 the loop stops at index 2, the node
  // itself comes next, then the last two.
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collect(kids[i].get(), wantTouch);
  const bool wanted =
      wantTouch ? (n->isTouchEnabled() && n->touchHandler()) : bool(n->keyHandler());
  if (wanted) candidates_.push_back(n->weak_from_this());
  for (; i < kids.size(); ++i) collect(kids[i].get(), wantTouch);
}

void TouchDispatcher::touchBegan(Vec2 world) {
  if (!enabled_ || !root_) return;
  // A touch whose release never came is cancelled before a new one starts, so that its
  // holders do not wait for its end for ever.
  if (down_) deliver(TouchPhase::Cancelled, prev_);
  claims_.clear();
  down_ = true;
  start_ = prev_ = world;
  candidates_.clear();
  collect(root_, true);
  // Testing before decrementing keeps the unsigned index valid: three candidates give 2, 1, 0, and
  // none give no pass.
  for (size_t i = candidates_.size(); i-- > 0;) {
    NodePtr n = candidates_[i].lock();
    if (!n || !n->isRunning() || n->isPaused() || !n->isTouchEnabled() || !n->touchHandler())
      continue;
    if (n->isTouchHitTestEnabled() && !insideOwnRect(*n, world)) continue;
    // Read before the call, so a handler that re-enables touch on its own node leaves a claim with
    // an outdated id, which deliver skips.
    const uint64_t listener = n->touchListenerId_;
    setPhase(event_, TouchPhase::Began);
    event_.x = event_.startX = event_.prevX = world.x;
    event_.y = event_.startY = event_.prevY = world.y;
    const bool claimed = callTouch(*n);
    if (!enabled_ || !down_) break;  // the handler switched dispatch off or reset it
    if (!claimed) continue;
    claims_.push_back({n, listener});
    if (n->isTouchSwallowEnabled()) break;
  }
  candidates_.clear();
}

void TouchDispatcher::deliver(TouchPhase phase, Vec2 world) {
  const bool ending = phase != TouchPhase::Moved;
  // The size is read again on each pass, so a handler that clears the claims ends the loop.
  for (size_t i = 0; i < claims_.size(); ++i) {
    NodePtr n = claims_[i].node.lock();
    if (!n || !n->isRunning() || n->isPaused() || !n->isTouchEnabled() ||
        n->touchListenerId_ != claims_[i].listener || !n->touchHandler())
      continue;
    const bool outside = n->isTouchHitTestEnabled() && !insideOwnRect(*n, world);
    // Decided per claimant: one release can reach one node as ended and another as cancelled.
    setPhase(event_, phase == TouchPhase::Ended && outside ? TouchPhase::Cancelled : phase);
    event_.x = world.x;
    event_.y = world.y;
    event_.startX = start_.x;
    event_.startY = start_.y;
    event_.prevX = prev_.x;
    event_.prevY = prev_.y;
    callTouch(*n);
  }
  // Moved on only after the loop, so claimants share one previous point: a press at x 10, then
  // moves to 15 and 21, report prevX 10, then 15.
  prev_ = world;
  if (ending) {
    claims_.clear();
    down_ = false;
  }
}

void TouchDispatcher::touchMoved(Vec2 world) {
  if (enabled_ && down_) deliver(TouchPhase::Moved, world);
}

void TouchDispatcher::touchEnded(Vec2 world) {
  if (enabled_ && down_) deliver(TouchPhase::Ended, world);
}

void TouchDispatcher::touchCancelled(Vec2 world) {
  if (enabled_ && down_) deliver(TouchPhase::Cancelled, world);
}

void TouchDispatcher::keyPressed(const std::string& key) {
  if (!root_) return;
  // Collected first: handlers may change the tree while the key is delivered.
  candidates_.clear();
  collect(root_, false);
  // Moved to a separate list so that a handler starting a touch can refill candidates_ without
  // disturbing this loop.
  keyTargets_.swap(candidates_);
  candidates_.clear();
  for (size_t i = 0; i < keyTargets_.size(); ++i) {
    NodePtr n = keyTargets_[i].lock();
    if (n && n->isRunning() && !n->isPaused() && n->keyHandler()) callKey(*n, key);
  }
  keyTargets_.clear();
}

}  // namespace engine
