/*
 * Moves a picture sideways in one of two ways. The loop modes build an endless place-and-move
 * action in lane 0 of the node's cycle, where a delayed start also waits, so stopLoop() ends
 * either. The frame mode uses a scheduled update instead, which shifts the cloud and wraps it by
 * its right edge in world space.
 */
#include "src/app/utils/decor/FloatingCloud.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "src/app/common/Common.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/WidgetPicture.h"
#include "src/config.h"

std::shared_ptr<FloatingCloud> FloatingCloud::create(const std::string& fileName) {
  std::shared_ptr<FloatingCloud> self(new FloatingCloud());
  decor::wearPicture(*self, fileName);
  return self;
}

float FloatingCloud::width() const { return contentSize().width * std::fabs(scaleX()); }

void FloatingCloud::stopLoop() {
  decor::stopCycle(*this);
  loopSeconds_ = 0;
}

void FloatingCloud::startLoop(engine::Vec2 start, float distance, float speed) {
  stopLoop();
  setPosition(start);
  // Written as !(speed > 0), the test also catches NaN; the cloud then stays at start with
  // loopSeconds_ at 0.
  if (!(speed > 0) || !std::isfinite(speed)) return;
  loopSeconds_ = distance / speed;
  auto loop = engine::RepeatForever::create(zq::sequence(
      {engine::Place::create(start), engine::MoveBy::create(loopSeconds_, {-distance, 0})}));
  decor::runInCycle(*this, loop);
}

void FloatingCloud::loopMoveInBg(const engine::NodePtr& superNode, int zOrder, float startHeight,
                                 float moveSpeed) {
  if (!superNode) return;
  superNode->addChild(self(), zOrder);
  const float nodeWidth = superNode->contentSize().width;
  const float w = width();
  // For a node 1000 wide and a cloud 200 wide, the loop starts at x = 1100 and travels 1200 units
  // to -100. The speed keeps its sign here, so a negative one leaves the cloud standing, while
  // loopMoveAction() takes the absolute value.
  startLoop({nodeWidth + w / 2, startHeight}, nodeWidth + w, moveSpeed);
}

void FloatingCloud::loopMoveAction(engine::Vec2 startPos, float moveSpeed, float delay) {
  stopLoop();
  const float w = width();
  const float speed = std::fabs(moveSpeed);
  if (!(delay > 0)) {
    startLoop(startPos, CONFIG_SCREEN_WIDTH + w, speed);
    return;
  }
  // The pending start is remembered at once, so that a later call stops it too.
  std::weak_ptr<FloatingCloud> weak = weakSelf<FloatingCloud>();
  // The width is taken at the call, so a scale change during the delay does not alter the
  // distance.
  auto pending = decor::delayedCall(delay, [weak, startPos, w, speed] {
    if (auto cloud = weak.lock()) cloud->startLoop(startPos, CONFIG_SCREEN_WIDTH + w, speed);
  });
  decor::runInCycle(*this, pending);
}

void FloatingCloud::loopMoveFrameEvent(engine::Vec2 startPos, float moveSpeed, float delay) {
  setPosition(startPos);
  moveSpeed_ = moveSpeed;
  std::weak_ptr<FloatingCloud> weak = weakSelf<FloatingCloud>();
  auto start = [weak] {
    if (auto cloud = weak.lock())
      cloud->scheduleUpdate([raw = cloud.get()](float dt) { raw->update(dt); });
  };
  if (delay > 0)
    runAction(decor::delayedCall(delay, start));
  else
    start();
}

void FloatingCloud::update(float dt) {
  const float w = width();
  const float screen = CONFIG_SCREEN_WIDTH;
  const float right = convertToWorldSpace({contentSize().width, 0}).x;
  if (moveSpeed_ < 0 && right < 0) {
    // In an unscaled parent this puts the right edge at screen + w, so the cloud re-enters from
    // the right: with screen 1000, w 200 and right -5 it shifts by 1205.
    setPositionX(position().x + screen + w - right);
  } else if (moveSpeed_ > 0 && right > screen + w) {
    // The opposite wrap brings the right edge back to 0, just outside the left border.
    setPositionX(position().x - right);
  } else {
    setPositionX(position().x + moveSpeed_ * dt);
  }
}
