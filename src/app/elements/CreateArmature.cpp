/*
 * Wraps an engine armature in a plain node and passes playback, mirroring and opacity on to it.
 * Touch goes to a separate child area, so addTouchNode has to run before setTouchEnabled or
 * addNodeEventListener can have an effect. The armature may be null when its name is not
 * registered; methods that need it then return early, some with an error line. Scale exists on two
 * levels: SCALE_FACTOR sits on the armature child, while the wrapper's own scale stays free for
 * callers.
 */
#include "src/app/elements/CreateArmature.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/DrawNode.h"
#include "src/app/AppMgr.h"
#include "src/config.h"

CreateArmaturePtr CreateArmature::create(const std::string& armatureName) {
  CreateArmaturePtr self(new CreateArmature());
  self->init(armatureName);
  return self;
}

void CreateArmature::init(const std::string& armatureName) {
  // The old child is detached before the pointer is overwritten, or it would stay on the node. If
  // the new name is unknown, the wrapper ends up with no armature.
  if (armature_) armature_->removeFromParent();
  armature_ = engine::Armature::create(
      armatureName, BoneMgr ? *BoneMgr : engine::ArmatureDataManager::instance());
  if (!armature_) return;
  armature_->setAnchorPoint({0.5f, 0.5f});
  armature_->setPosition(0, 0);
  armature_->setScale(SCALE_FACTOR);
  addChild(armature_);
}

engine::ArmatureAnimation* CreateArmature::getAnimation() {
  if (!armature_) {
    engine::logError("error:  CreateArmature:getAnimation");
    return nullptr;
  }
  return &armature_->animation();
}

void CreateArmature::addTouchNode(bool show) {
  if (!armature_) {
    engine::logError("error:  CreateArmature:addTouchNode");
    return;
  }
  // Replacing the area also drops a listener installed on the old one, so it must be added again.
  removeTouchNode();
  // The size is taken once; the area does not follow later changes of the armature's content.
  engine::Size size = armature_->contentSize();
  engine::NodePtr area;
  if (show) {
    auto outline = engine::DrawNode::create();
    outline->drawRect({0, 0}, {size.width, size.height}, engine::Color4B{255, 0, 0, 255});
    area = outline;
  } else {
    area = engine::Node::create();
  }
  area->setAnchorPoint({0.5f, 0.5f});
  area->setPosition(0, 0);
  area->setContentSize(size);
  addChild(area);
  // Until addNodeEventListener installs a real handler, the area claims no touch.
  area->setTouchHandler([](const engine::TouchEvent&) { return false; });
  area->setTouchEnabled(true);
  touchNode_ = area;
}

void CreateArmature::removeTouchNode() {
  if (!touchNode_) return;
  touchNode_->removeFromParent();
  touchNode_.reset();
}

void CreateArmature::setTouchEnabled(bool enabled) {
  if (!touchNode_) {
    engine::logError("error:  CreateArmature:setTouchEnabled");
    return;
  }
  touchNode_->setTouchEnabled(enabled);
}

void CreateArmature::addNodeEventListener(engine::TouchHandler handler) {
  if (!touchNode_) {
    engine::logError("error:  CreateArmature:addNodeEventListener");
    return;
  }
  touchNode_->setTouchHandler(std::move(handler));
}

bool CreateArmature::isTouchInArmature(float x, float y) {
  if (!armature_) {
    engine::logError("error:  CreateArmature:isTouchInArmature");
    return false;
  }
  engine::Size size = armature_->contentSize();
  engine::Vec2 o = convertToWorldSpace({0, 0});
  // With the origin at (400, 300) and content of 200 by 100, the area spans x 300 to 500 and y 250
  // to 350.
  engine::Rect area{o.x - size.width / 2, o.y - size.height / 2, size.width, size.height};
  return area.containsPoint({x, y});
}

void CreateArmature::allFadeTo(float seconds, uint8_t opacity) {
  engine::logInfo("-------------");
  // The loop walks a copy of the child list.
  std::vector<engine::NodePtr> targets = children();
  for (const engine::NodePtr& child : targets)
    child->runAction(engine::FadeTo::create(seconds, opacity));
}

void CreateArmature::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  if (armature_) armature_->setOpacity(opacity);
}

void CreateArmature::play(const std::string& movement, std::optional<int> durationTo,
                          std::optional<int> loop) {
  if (!armature_) return;
  // The engine's own defaults (-1) are the file's values, so omitted arguments map to them.
  armature_->animation().play(movement, durationTo.value_or(-1), loop.value_or(-1));
}

void CreateArmature::stop() {
  if (armature_) armature_->animation().stop();
}

void CreateArmature::setFlippedX(bool flipped) {
  if (!armature_) return;
  // Taking the magnitude first makes repeated calls harmless: 0.8 becomes -0.8 and stays there
  // until false restores 0.8.
  float magnitude = std::fabs(armature_->scaleX());
  armature_->setScaleX(flipped ? -magnitude : magnitude);
}

engine::Size CreateArmature::getContentSize() const {
  if (!armature_) return {};
  engine::Size size = armature_->contentSize();
  // Only the wrapper's scale enters here, not the SCALE_FACTOR set on the armature child.
  return {size.width * scaleX(), size.height * scaleY()};
}
