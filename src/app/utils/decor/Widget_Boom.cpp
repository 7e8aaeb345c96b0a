/*
 * Bursts one armature repeatedly: randomBoom() attaches it and schedules delayed calls, and each
 * call picks a point through randomPos() and restarts the movement.
 */
#include "src/app/utils/decor/Widget_Boom.h"

#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"

std::shared_ptr<Boom> Boom::create() {
  decor::reregisterArmatureFile(kArmatureFile);
  std::shared_ptr<Boom> self(new Boom());
  self->initArmature(kArmature);
  return self;
}

void Boom::randomBoom(const engine::NodePtr& superNode, const BoomParams& params) {
  if (!superNode) return;
  superNode->addChild(self(), params.zOrder);
  const engine::Rect rect = params.rect.value_or(engine::Rect{{0, 0}, superNode->contentSize()});
  std::weak_ptr<Boom> weak = weakSelf<Boom>();
  // Three bursts with a delay of 0.2 come at 0, 0.2 and 0.4 s. They share one armature, so a burst
  // moves and restarts one that is still playing.
  for (int i = 1; i <= params.times; ++i) {
    runAction(decor::delayedCall(float(i - 1) * params.delay, [weak, rect] {
      if (auto boom = weak.lock()) boom->randomPos(rect);
    }));
  }
}

void Boom::randomPos(engine::Rect rect) {
  using decor::StepRounding;
  setPosition(decor::randomStepOr(rect.minX(), rect.maxX(), 0.01, StepRounding::Down),
              decor::randomStepOr(rect.minY(), rect.maxY(), 0.01, StepRounding::Down));
  doBoom();
}

void Boom::doBoom() { play(kArmature); }
