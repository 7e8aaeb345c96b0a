/*
 * Makes glowing pictures that live on their own once released. Each firefly runs three separate
 * motions: a blink, a life that ends by removing the node, and a wandering that feeds itself, as
 * thinkMove picks a move and the move's end calls thinkMove again. The manager's spawner node is
 * both the parent of the fireflies and the host of the timer that releases them.
 */
#include "src/app/utils/decor/Widget_Firefly.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "src/app/common/Common.h"
#include "src/app/config/decor/WidgetConfig.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/app/utils/decor/WidgetPicture.h"
#include "src/config.h"

namespace {

// Half the side of the square a slow move stays in.
constexpr float kSlowReach = 50;

}  // namespace

// One manager for the whole program, made at the first call.
FireflyMgr& Firefly::getManager() {
  static FireflyMgr manager;
  return manager;
}

std::shared_ptr<Firefly> Firefly::create(const std::string& fileName) {
  std::shared_ptr<Firefly> self(new Firefly());
  decor::wearPicture(*self, fileName);
  self->moveRect_ = {0, 0, CONFIG_SCREEN_WIDTH, CONFIG_SCREEN_HEIGHT};
  // Wandering is not started here: it needs the position and area that release sets afterwards.
  self->startBlinking();
  self->startLife();
  return self;
}

void Firefly::startBlinking() {
  // Starting at 100, where the loop also ends, keeps the repeat free of jumps; one round takes 0.9
  // + 1 + 0.9 = 2.8 s.
  setOpacity(100);
  runAction(engine::RepeatForever::create(
      zq::sequence({engine::FadeTo::create(0.9f, 255), engine::DelayTime::create(1),
                    engine::FadeTo::create(0.9f, 100)})));
}

void Firefly::startLife() {
  // One draw serves both the stored lifetime and the action, so they agree: a hold of 1.5 gives 2
  // + 1.5 + 2 = 5.5 s.
  const float hold = decor::randomStepOr(1, 3, 0.01);
  lifeSeconds_ = 4 + hold;
  // The first scale step starts on the first frame, from the scale the spawner gives.
  runAction(zq::sequence({engine::ScaleTo::create(2, 0.9f), engine::DelayTime::create(hold),
                          engine::ScaleTo::create(2, 0.15f), engine::RemoveSelf::create()}));
}

void Firefly::thinkMove() {
  const int draw = engine::globalRandom().range(1, 100);
  if (draw % 10 == 0)
    fly();
  else
    slowMove();
}

void Firefly::fly() {
  activity_ = ACT_FLY;
  moveWithin(moveRect_, 20, 30);
}

void Firefly::slowMove() {
  activity_ = ACT_SLOW_MOVE;
  const engine::Vec2 at = position();
  // The square around the firefly is cut to the moving area. With an area from 0 to 800 and the
  // firefly at x = 20, left is 0 and right is 70, so the width is 70.
  const float left = std::max(moveRect_.minX(), at.x - kSlowReach);
  const float right = std::min(moveRect_.maxX(), at.x + kSlowReach);
  const float bottom = std::max(moveRect_.minY(), at.y - kSlowReach);
  const float top = std::min(moveRect_.maxY(), at.y + kSlowReach);
  moveWithin({left, bottom, right - left, top - bottom}, 1, 10);
}

// The duration follows from the distance, so the speed is the same for near and far targets: 60
// across and 80 up is 100 units, which takes 4 s at 25. `slowest` must be above 0, as the speed is
// a divisor.
void Firefly::moveWithin(engine::Rect area, int slowest, int fastest) {
  const engine::Vec2 target{decor::randomStepOr(area.minX(), area.maxX(), 0.01),
                            decor::randomStepOr(area.minY(), area.maxY(), 0.01)};
  const float speed = float(engine::globalRandom().range(slowest, fastest));
  const engine::Vec2 from = position();
  const float distance = std::hypot(target.x - from.x, target.y - from.y);
  std::weak_ptr<Firefly> weak = weakSelf<Firefly>();
  // The wandering replaces its running self when thinkMove or rest is called again.
  decor::replaceCycle(*this, zq::sequence({engine::MoveTo::create(distance / speed, target),
                                           engine::CallFunc::create([weak] {
                                             if (auto firefly = weak.lock()) firefly->thinkMove();
                                           })}));
}

// Takes the same cycle as the moves, so a move under way ends and the firefly waits where it is,
// still blinking and ageing.
void Firefly::rest() {
  activity_ = ACT_REST;
  const int wait = engine::globalRandom().range(3, 20);
  std::weak_ptr<Firefly> weak = weakSelf<Firefly>();
  decor::replaceCycle(
      *this, zq::sequence({engine::DelayTime::create(float(wait)), engine::CallFunc::create([weak] {
                             if (auto firefly = weak.lock()) firefly->thinkMove();
                           })}));
}

std::shared_ptr<Firefly> FireflyMgr::release(const engine::NodePtr& spawner, engine::Rect moveRect,
                                             const std::vector<int>& configIdxs) {
  if (!spawner) return nullptr;
  const WidgetConfig::FireflyRow* row =
      WidgetConfig::pickRow(WidgetConfig::getWidget_FireflyConfig(), configIdxs, "FireflyMgr");
  if (!row) return nullptr;
  std::shared_ptr<Firefly> firefly = Firefly::create(row->path);
  // The scale, area and position must all be set before thinkMove, because a slow move measures
  // its target from the current position and clips it to the area.
  spawner->addChild(firefly);
  firefly->setScale(row->scale);
  firefly->setMoveRect(moveRect);
  firefly->setPosition(decor::randomStepOr(moveRect.minX(), moveRect.maxX(), 1),
                       decor::randomStepOr(moveRect.minY(), moveRect.maxY(), 1));
  firefly->thinkMove();
  return firefly;
}

engine::NodePtr FireflyMgr::genFireflys(engine::Rect moveRect, const std::vector<int>& configIdxs,
                                        float interval) {
  engine::NodePtr spawner = engine::Node::create();
  release(spawner, moveRect, configIdxs);
  // The timer is an action of the spawner, so the spawner outlives it.
  engine::Node* host = spawner.get();
  spawner->schedule(
      [host, moveRect, configIdxs](float) { release(host->self(), moveRect, configIdxs); },
      interval);
  return spawner;
}
