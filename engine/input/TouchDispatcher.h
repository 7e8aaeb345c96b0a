// Single-touch dispatch and key events for the nodes of the running scene.
//
// "began" is offered to the touch-enabled nodes front-most first (the reverse of drawing
// order). A node is offered the touch only if it and all its ancestors are visible and
// the point, in the node's space, lies in (0, 0, content size) (unless the node switched
// its hit test off); opacity does not matter. A handler returning true claims the touch;
// a claim by a swallowing node stops the offer, otherwise nodes behind are offered too.
// Every later phase goes to the claimants in the order they claimed; an "ended" outside a
// claimant's rectangle arrives as "cancelled". A claimant that is destroyed, removed from
// the stage or re-enabled (a fresh listener) gets no further phases. A paused node (its own
// pause, not an ancestor's) takes no touches and no keys until it is resumed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

// The record a touch handler receives; points in world coordinates.
// The phase of a touch.
enum class TouchPhase { Began, Moved, Ended, Cancelled };
// The phase's name: "began", "moved", "ended" or "cancelled".
const char* touchPhaseName(TouchPhase phase);

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  std::string name = "began";  // touchPhaseName(phase)
  float x = 0, y = 0;
  float startX = 0, startY = 0;
  float prevX = 0, prevY = 0;
};

class TouchDispatcher {
 public:
  TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // The tree whose nodes receive touches and keys (the running scene; null for none).
  void setRoot(Node* root) { root_ = root; }
  // Switches dispatching on or off; switching off drops the touch in progress.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }

  // Finger down / move / up / system cancel at a world point.
  void touchBegan(Vec2 world);
  void touchMoved(Vec2 world);
  void touchEnded(Vec2 world);
  void touchCancelled(Vec2 world);
  // Sends (key, "Pressed") to every node of the tree that has a key handler, in tree order.
  void keyPressed(const std::string& key);

  // True while a touch is down and someone holds it.
  bool hasClaimants() const { return !claims_.empty(); }
  // True while a handler is being called.
  bool isDispatching() const { return calling_ != nullptr; }
  // Tells the dispatcher that the node's handler was replaced (the running one is then
  // not put back after its call).
  void handlerReplaced(Node* node);
  // Forgets the touch in progress and the tree.
  void reset();

 private:
  struct Claim {
    NodeWeak node;
    uint64_t listener = 0;
  };
  void collect(Node* n, bool wantTouch);
  void deliver(TouchPhase phase, Vec2 world);
  // Calls the node's handler from a local slot, so a handler that replaces itself is
  // not freed while it runs.
  bool callTouch(Node& n);
  void callKey(Node& n, const std::string& key);

  Node* root_ = nullptr;
  bool enabled_ = true;
  bool down_ = false;
  Vec2 start_, prev_;
  std::vector<Claim> claims_;
  std::vector<NodeWeak> candidates_;
  TouchEvent event_;
  Node* calling_ = nullptr;
  bool replaced_ = false;
  std::vector<NodeWeak> keyTargets_;
};

}  // namespace engine
