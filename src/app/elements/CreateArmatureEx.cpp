/*
 * Wraps an engine armature as the child of a node, forwards playback to it, turns its events into
 * calls by name and keeps touch areas fitted to what it shows. initArmature sets up the armature
 * that the rest relies on; when none could be made, the playback calls do nothing and the queries
 * return neutral values. The node's stored scale includes SCALE_FACTOR, while the scale setters
 * and getters of this class leave it out, so code here that works on the stored value goes through
 * Node directly.
 */
#include "src/app/elements/CreateArmatureEx.h"

#include <charconv>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/scene/DrawNode.h"
#include "src/app/AppMgr.h"
#include "src/config.h"

namespace {

// Touch nodes sit above everything the armature shows.
constexpr int kTouchNodeZ = 99999;

// The same choice serves both creating an armature and asking about its faults, so the two consult
// one registry.
engine::ArmatureDataManager& registry() {
  return BoneMgr ? *BoneMgr : engine::ArmatureDataManager::instance();
}

// Redraws the debug outline of a touch node over (0, 0, content size).
void drawDebugOutline(engine::Node& node) {
  // Only a debug touch node is a DrawNode; for a plain one the cast gives null and nothing is
  // drawn.
  auto* draw = dynamic_cast<engine::DrawNode*>(&node);
  if (!draw) return;
  engine::Size s = node.contentSize();
  // This runs at every update, so the old outline has to go first or the outlines would pile up.
  draw->clear();
  draw->drawPolygon({{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}},
                    engine::Color4B{255, 255, 255, 0}, 1, engine::Color4B{0, 0, 0, 255});
}

// The frame number a movement identifier stands for: the identifier itself when it is a
// whole number, else 0.
int frameOfIdentifier(const std::string& id) {
  int frame = 0;
  auto [end, err] = std::from_chars(id.data(), id.data() + id.size(), frame);
  // The whole text must be consumed: "12" gives 12, while "12a", "walk", an empty name and a
  // number too large for int give 0.
  if (err != std::errc() || end != id.data() + id.size() || id.empty()) return 0;
  return frame;
}

}  // namespace

CreateArmatureExPtr CreateArmatureEx::create(const std::string& armatureName) {
  CreateArmatureExPtr self(new CreateArmatureEx());
  // The wrapper is returned even when no armature could be made, so callers get a node in either
  // case.
  self->initArmature(armatureName);
  return self;
}

void CreateArmatureEx::initArmature(const std::string& armatureName) {
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  name_ = armatureName;
  armature_ = engine::Armature::create(armatureName, registry());
  if (armature_) {
    // The inner armature sits at this node's origin with an identity transform, so this
    // node's space is the skeleton's: its origin is the skeleton origin.
    engine::Rect content = armature_->contentRect();
    Node::setContentSize(content.size);
    // The content need not begin at the skeleton's origin, so its offset is kept along with its
    // size.
    setContentOrigin(content.origin);
    setAnchorPoint(armature_->anchorPoint());
    addChild(armature_);
  }
  // Set even without an armature, so that getScale reports 1 for a fresh wrapper.
  Node::setScaleX(SCALE_FACTOR);
  Node::setScaleY(SCALE_FACTOR);
}

CreateArmatureEx::~CreateArmatureEx() {
  // The inner armature may outlive this node (someone may hold it); its callbacks refer
  // to this node, so they go first.
  if (armature_) {
    armature_->setMovementEventCallback({});
    armature_->setFrameEventCallback({});
  }
}

// ---- touch nodes ------------------------------------------------------------------------

engine::NodePtr CreateArmatureEx::makeTouchNode(bool debug) {
  engine::NodePtr node =
      debug ? engine::NodePtr(engine::DrawNode::create()) : engine::Node::create();
  // With the anchor at the corner, the position is the area's lower left corner, which is what
  // both fitting routines set.
  node->setAnchorPoint({0, 0});
  addChild(node, kTouchNodeZ);
  return node;
}

void CreateArmatureEx::fitBoxTouchNode(engine::Node& touch) {
  float sx = scaleX(), sy = scaleY();
  if (sx == 0 || sy == 0) {
    // A collapsed armature covers nothing; its inverse scale does not exist.
    touch.setContentSize({0, 0});
    return;
  }
  // The box is taken in the parent's space and the touch node gets the inverse scale, so its
  // content size is in the parent's units. With scale 2, this node's origin at (100, 100) and a
  // box at (10, 20) of 30 x 40, the parent box is (120, 140) of 60 x 80; the touch node gets scale
  // 0.5, position (10, 20) and size 60 x 80. A negative x scale works too: the position is then
  // the box's other edge and the area extends back from it.
  const engine::Affine& toParent = nodeToParentTransform();
  engine::Rect box = toParent.applyRect(boxInNodeSpace());
  engine::Vec2 o = toParent.apply({0, 0});
  touch.setScaleX(1 / sx);
  touch.setScaleY(1 / sy);
  touch.setPosition((box.origin.x - o.x) / sx, (box.origin.y - o.y) / sy);
  touch.setContentSize(box.size);
}

engine::NodePtr CreateArmatureEx::addTouchNode(bool debug) {
  engine::NodePtr node = makeTouchNode(debug);
  engine::Node* raw = node.get();
  // Fitted once right away, so the area is right before the first update; the update then follows
  // the animation and scale changes.
  fitBoxTouchNode(*raw);
  drawDebugOutline(*raw);
  // The touch node is this node's child, so this node outlives the update it runs.
  node->scheduleUpdate([this, raw](float) {
    fitBoxTouchNode(*raw);
    drawDebugOutline(*raw);
  });
  // Until the caller installs a handler of its own, the area declines every touch.
  node->setTouchHandler([](const engine::TouchEvent&) { return false; });
  node->Node::setTouchEnabled(true);
  touchNode_ = node;
  return node;
}

engine::NodePtr CreateArmatureEx::addTouchNodeWithBoneName(const std::string& boneName,
                                                           bool debug) {
  engine::ArmatureBone* bone = getBone(boneName);
  // An armature left empty by a file that was reported missing or damaged lacks every bone:
  // that line was written already.
  if (!bone && !armature_ && registry().faultExplains(name_)) return nullptr;
  if (!bone) {
    engine::logError("CreateArmatureEx: armature '" +
                     (armature_ ? armature_->armatureName() : std::string()) + "' has no bone '" +
                     boneName + "'");
    return nullptr;
  }
  engine::NodePtr node = makeTouchNode(debug);
  engine::Node* raw = node.get();
  // The bone lives in the inner armature, which this node owns; look it up by index so a
  // refit never holds a pointer of its own.
  int index = bone->index();
  auto fit = [this, raw, index]() {
    // A bone's box is in the skeleton's space, which is also this node's, so no scale has to be
    // undone as it is for the whole armature.
    engine::Rect box = armature_->bones()[size_t(index)]->displayBox();
    raw->setPosition(box.origin);
    raw->setContentSize(box.size);
    drawDebugOutline(*raw);
  };
  fit();
  node->scheduleUpdate([fit](float) { fit(); });
  node->setTouchHandler([](const engine::TouchEvent&) { return false; });
  node->Node::setTouchEnabled(true);
  // This node is not kept in touchNode_, so removeTouchNode and setTouchEnabled do not reach it;
  // the caller controls it through the returned pointer.
  return node;
}

std::optional<engine::Rect> CreateArmatureEx::getBoneRect(const std::string& boneName) {
  engine::ArmatureBone* bone = getBone(boneName);
  if (!bone) return std::nullopt;
  engine::Rect box = bone->displayBox();
  // Gives half the bone's size at a zero origin, not its place: a box of 80 x 60 yields (0, 0, 40,
  // 30).
  return engine::Rect{0, 0, box.size.width / 2, box.size.height / 2};
}

void CreateArmatureEx::removeTouchNode() {
  if (!touchNode_) return;
  touchNode_->removeFromParent();
  touchNode_.reset();
}

void CreateArmatureEx::setTouchEnabled(bool enabled) {
  if (!touchNode_) {
    engine::logError("CreateArmatureEx:setTouchEnabled: no touch node (call addTouchNode first)");
    return;
  }
  touchNode_->Node::setTouchEnabled(enabled);
}

// ---- playing ------------------------------------------------------------------------------

void CreateArmatureEx::play(const std::string& movement, int durationTo, int loop) {
  // Recorded even without an armature; the other play calls leave playName_ as it was.
  playName_ = movement;
  if (armature_) armature_->animation().play(movement, durationTo, loop);
}

void CreateArmatureEx::playWithNames(const std::vector<std::string>& movements) {
  if (armature_) armature_->animation().playWithNames(movements);
}

void CreateArmatureEx::playWithIndex(int index, int durationTo, int loop) {
  if (armature_) armature_->animation().playWithIndex(index, durationTo, loop);
}

void CreateArmatureEx::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
  if (armature_) armature_->animation().playWithIndexes(indexes, durationTo, loop);
}

void CreateArmatureEx::gotoAndPlay(int frame) {
  if (armature_) armature_->animation().gotoAndPlay(frame);
}

void CreateArmatureEx::gotoAndPause(int frame) {
  if (armature_) armature_->animation().gotoAndPause(frame);
}

// Stopping returns to frame 0 instead of freezing the current frame.
void CreateArmatureEx::stop() { gotoAndPause(0); }

// The frame comes from the movement's identifier, not from the current play position; resume takes
// it the same way.
void CreateArmatureEx::pause() { gotoAndPause(frameOfIdentifier(getCurrentMovementID())); }

void CreateArmatureEx::resume() { gotoAndPlay(frameOfIdentifier(getCurrentMovementID())); }

int CreateArmatureEx::getMovementCount() const {
  return armature_ ? armature_->animation().movementCount() : 0;
}

float CreateArmatureEx::getSpeedScale() const {
  return armature_ ? armature_->animation().speedScale() : 1.0f;
}

void CreateArmatureEx::setSpeedScale(float scale) {
  if (armature_) armature_->animation().setSpeedScale(scale);
}

std::string CreateArmatureEx::getCurrentMovementID() const {
  return armature_ ? armature_->animation().currentMovementID() : std::string();
}

std::shared_ptr<const engine::AnimationData> CreateArmatureEx::getAnimationData() const {
  return armature_ ? armature_->animation().animationData() : nullptr;
}

// ---- events -------------------------------------------------------------------------------

void CreateArmatureEx::setFrameEventCallFunc(FrameEventCallFunc callback) {
  if (armature_) armature_->setFrameEventCallback(std::move(callback));
}

// Uses the same callback slot as setFrameEventCallFunc, so whichever is called last takes effect.
// Events without an entry, or with an empty handler, are ignored.
void CreateArmatureEx::setFrameEventList(HandlerMap handlers) {
  setFrameEventCallFunc(
      [handlers = std::move(handlers)](engine::ArmatureBone&, const std::string& event, int, int) {
        auto it = handlers.find(event);
        if (it == handlers.end() || !it->second) return;
        NamedHandler handler = it->second;  // the handler may replace the table
        handler(event);
      });
}

void CreateArmatureEx::setMovementEventCallFunc(MovementEventCallFunc callback) {
  if (!armature_) return;
  // An empty callback has to be passed on as empty: wrapped in the lambda below it would look
  // installed, and calling it would throw.
  if (!callback) {
    armature_->setMovementEventCallback({});
    return;
  }
  // The lambda holds this node by bare pointer, which is why the destructor clears the callback.
  armature_->setMovementEventCallback(
      [this, callback = std::move(callback)](engine::Armature&, engine::MovementEventType type,
                                             const std::string& movement) {
        callback(*this, type, movement);
      });
}

void CreateArmatureEx::setMovementEventList(MovementEventList lists) {
  setMovementEventCallFunc([lists = std::move(lists)](CreateArmatureEx&,
                                                      engine::MovementEventType type,
                                                      const std::string& movement) {
    // The event type picks the table and the movement's name picks the handler; a table that was
    // not given means that type is ignored.
    const std::optional<HandlerMap>* table = nullptr;
    switch (type) {
      case engine::MovementEventType::Start:
        table = &lists.startList;
        break;
      case engine::MovementEventType::Complete:
        table = &lists.completeList;
        break;
      case engine::MovementEventType::LoopComplete:
        table = &lists.loopCompleteList;
        break;
    }
    if (!table || !table->has_value()) return;
    auto it = (*table)->find(movement);
    if (it == (*table)->end() || !it->second) return;
    NamedHandler handler = it->second;  // the handler may replace the tables
    handler(movement);
  });
}

// ---- appearance ---------------------------------------------------------------------------

void CreateArmatureEx::allFadeTo(float seconds, uint8_t opacity) {
  // Works on a copy of the child list, so the loop does not depend on that list staying unchanged.
  // Touch areas are children and are faded too.
  std::vector<engine::NodePtr> targets = children();
  for (const engine::NodePtr& child : targets)
    child->runAction(engine::FadeTo::create(seconds, opacity));
  runAction(engine::FadeTo::create(seconds, opacity));
}

void CreateArmatureEx::setFlippedX(bool flipped) {
  // Starting from the magnitude makes repeated calls harmless, whereas flipX turns the node over
  // at each call. SCALE_FACTOR is already in the stored value and must not be applied again.
  float magnitude = std::fabs(scaleX());
  Node::setScaleX(flipped ? -magnitude : magnitude);
}

void CreateArmatureEx::flipX() { Node::setScaleX(-scaleX()); }

void CreateArmatureEx::setScale(double scale) {
  setScaleX(scale);
  setScaleY(scale);
}

// Replaces the sign as well, so a positive scale undoes an earlier mirroring.
void CreateArmatureEx::setScaleX(double scale) { Node::setScaleX(float(scale * SCALE_FACTOR)); }

void CreateArmatureEx::setScaleY(double scale) { Node::setScaleY(float(scale * SCALE_FACTOR)); }

// Reports the x scale alone: it is negative while the node is mirrored and says nothing of a
// different y scale.
float CreateArmatureEx::getScale() const { return getScaleX(); }

float CreateArmatureEx::getScaleX() const { return scaleX() / SCALE_FACTOR; }

float CreateArmatureEx::getScaleY() const { return scaleY() / SCALE_FACTOR; }

engine::Size CreateArmatureEx::getContentSize() const {
  engine::Size size = contentSize();
  // The stored scale is used, SCALE_FACTOR included, and its sign dropped: content of 200 x 100 at
  // stored scales -0.5 and 0.5 gives 100 x 50.
  return {size.width * std::fabs(scaleX()), size.height * std::fabs(scaleY())};
}

// ---- the engine armature ------------------------------------------------------------------

engine::ArmatureBone* CreateArmatureEx::getBone(const std::string& boneName) const {
  // Null stands for both a missing armature and an unknown bone; addTouchNodeWithBoneName tells
  // the two apart for its error line.
  return armature_ ? armature_->bone(boneName) : nullptr;
}

engine::Rect CreateArmatureEx::boxInNodeSpace() const {
  // Without an armature the box is empty, so a touch area fitted to it has no size.
  return armature_ ? armature_->displayBoxInNodeSpace() : engine::Rect{};
}
