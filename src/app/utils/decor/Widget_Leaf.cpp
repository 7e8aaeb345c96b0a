/*
 * Turns a table row into a falling leaf by drawing a random value from each of its ranges.
 * startAction sets the leaf's look and then starts three motions, the swing, the flip and the
 * fall, which run side by side in lanes of their own. The row and the fall settings are kept in
 * the leaf, so the whole show can be run again with fresh draws.
 */
#include "src/app/utils/decor/Widget_Leaf.h"

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "src/app/common/Common.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/app/utils/decor/WidgetPicture.h"

namespace {

// A value of the range in steps of 0.1.
float tenth(WidgetConfig::Range r) { return decor::randomStepOr(r.min, r.max, 0.1); }

// The lanes of the leaf's cycle: each motion, started again, replaces its running self.
constexpr int kSwingLane = 0;
constexpr int kFlipLane = 1;
constexpr int kFallLane = 2;

}  // namespace

LeafMgr& Leaf::getManager() {
  static LeafMgr manager;
  return manager;
}

std::shared_ptr<Leaf> Leaf::create(const std::string& fileName) {
  std::shared_ptr<Leaf> self(new Leaf());
  decor::wearPicture(*self, fileName);
  return self;
}

// Scale and anchor are set before the fall starts, because fall computes its offsets from them.
// Without a row or fall settings nothing changes, and an earlier pair stays stored.
void Leaf::startAction(const WidgetConfig::LeafRow* config, const std::optional<LeafFall>& fall) {
  if (!config || !fall) return;
  config_ = *config;
  fall_ = *fall;
  setScale(tenth(config->scale));
  setRotation(tenth(config->rotate));
  const float ax = tenth(config->anchor_x);
  setAnchorPoint({ax, tenth(config->anchor_y)});
  const auto& s = config->swing_param;
  swing(s.durations, s.angles, s.rates);
  inversion3D(config->inversion3D_param.durations, config->inversion3D_param.angleXs);
  this->fall(fall->durations, fall->srcRect, fall->detlaXs, fall->destYs, fall->complete);
}

void Leaf::reStartAction() {
  if (!config_ || !fall_) return;
  stopAllActions();
  // A local copy, so that startAction does not read the row from the very member it assigns.
  const WidgetConfig::LeafRow config = *config_;
  startAction(&config, fall_);
}

// Time, angle and rate are drawn once and hold for every repeat. The turns are relative, so the
// swing starts from the leaf's own rotation: at 30 degrees with an angle of 20 it goes to 50 and
// back to 30.
void Leaf::swing(Range durations, Range deltaAngle3Ds, Range rates) {
  const float time = tenth(durations);
  const float angle = tenth(deltaAngle3Ds);
  const float rate = tenth(rates);
  decor::replaceCycle(
      *this,
      engine::RepeatForever::create(
          zq::sequence({engine::EaseInOut::create(engine::RotateBy::create(time, angle), rate),
                        engine::EaseInOut::create(engine::RotateBy::create(time, -angle), rate)})),
      kSwingLane);
}

// Makes one full turn, then calls itself, so unlike the swing each turn gets a new time and tilt.
// The ranges are captured by value to outlast this call.
void Leaf::inversion3D(Range durations, Range angleXs) {
  const float time = tenth(durations);
  const float tilt = tenth(angleXs);
  std::weak_ptr<Leaf> weak = weakSelf<Leaf>();
  decor::replaceCycle(*this,
                      zq::sequence({engine::OrbitCamera::create(time, 1, 0, 0, 360, tilt, 0),
                                    engine::CallFunc::create([weak, durations, angleXs] {
                                      if (auto leaf = weak.lock())
                                        leaf->inversion3D(durations, angleXs);
                                    })}),
                      kFlipLane);
}

void Leaf::fall(Range durations, engine::Rect srcRect, Range detlaXs, Range destYs,
                const std::function<void(const std::shared_ptr<Leaf>&)>& complete) {
  const engine::Vec2 a = anchorPoint();
  const engine::Size s = contentSize();
  const float k = scale();
  // The position places the anchor, so these offsets shift it to put the unrotated picture's
  // centre on the drawn start point. A width of 100, an anchor of 0.8 and a scale of 0.5 give 100
  // x 0.3 x 0.5 = 15 to the right.
  const float ox = s.width * (a.x - 0.5f) * k;
  const float oy = s.height * (a.y - 0.5f) * k;
  const float time = tenth(durations);
  const float x = tenth({srcRect.minX(), srcRect.maxX()}) + ox;
  const float y = tenth({srcRect.minY(), srcRect.maxY()}) + oy;
  const float drift = tenth(detlaXs) + ox;
  const float endY = tenth(destYs) + oy;
  setPosition(x, y);
  std::weak_ptr<Leaf> weak = weakSelf<Leaf>();
  decor::replaceCycle(*this,
                      zq::sequence({engine::MoveTo::create(time, {x + drift, endY}),
                                    engine::CallFunc::create([weak, complete] {
                                      // The locked pointer keeps the leaf alive while `complete`
                                      // runs. Nothing here removes the landed leaf, and its swing
                                      // and flip go on, so its end is left to the callback, which
                                      // may be empty.
                                      auto leaf = weak.lock();
                                      if (leaf && complete) complete(leaf);
                                    })}),
                      kFallLane);
}

// Returns null when no row is picked. The leaf comes back with its motions started but without a
// parent: the caller adds it, and the fall's coordinates are those of that parent.
std::shared_ptr<Leaf> LeafMgr::genLeaf(const std::vector<int>& configIdxs,
                                       const LeafFall& fall_param) {
  const WidgetConfig::LeafRow* row =
      WidgetConfig::pickRow(WidgetConfig::getWidget_LeafConfig(), configIdxs, "LeafMgr");
  if (!row) return nullptr;
  std::shared_ptr<Leaf> leaf = Leaf::create("widget/" + row->path);
  leaf->startAction(row, fall_param);
  return leaf;
}
