/*
 * Runs a bee's two behaviours on one node: a spin cycle that restarts itself through freeFly, and
 * a round trip started by touchFly. The trip cancels the running cycle first and starts a new one
 * when the bee is back. cycle_ links the two, as a weak handle to the latest spin sequence.
 */
#include "src/app/utils/decor/Bee1.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"

namespace {

// The angle the bee flies off at.
constexpr float kFlightAngle = -45;
// Seconds from the tap to the fade-out, and of each fade.
constexpr float kFadeOutAt = 6;
constexpr float kFade = 1;

}  // namespace

Bee1::Bee1(const CritterRecord& record)
    : record_(record), bornx(record.bornx), borny(record.borny) {
  init(kArmature);
}

std::shared_ptr<Bee1> Bee1::create(const CritterRecord& record) {
  std::shared_ptr<Bee1> self(new Bee1(record));
  self->setPosition(self->bornx, self->borny);
  self->setScale(record.preScale);
  self->play("bee_fly");
  if (record.moveType == SPINNING) {
    self->setRotation(float(decor::randomWhole(1, 360).value_or(1)));
    self->freeFly();
  }
  return self;
}

void Bee1::freeFly() {
  const float wait = float(decor::randomWhole(4, 7).value_or(4));
  const float turn = float(decor::randomStep(360, 420, 10).value_or(360));
  engine::ActionPtr cycle =
      zq::sequence({engine::DelayTime::create(wait), engine::RotateBy::create(1, turn),
                    engine::CallFunc::create([this] { freeFly(); })});
  cycle_ = cycle;
  runAction(cycle);
}

// From the tap, the flight lasts 7 s and the fade-out runs from 6 s to 7 s, so the jump home at 8
// s happens unseen. Removing the cycle first keeps a pending turn from changing the flight angle.
void Bee1::touchFly() {
  zq::removeAction(cycle_.lock());
  setRotation(kFlightAngle);
  runAction(engine::MoveTo::create(kFlySeconds, {record_.destx, record_.desty}));
  runAction(zq::sequence({
      engine::DelayTime::create(kFadeOutAt),
      engine::CallFunc::create([this] { allFadeTo(kFade, 0); }),
      engine::DelayTime::create(kBackAt - kFadeOutAt),
      engine::CallFunc::create([this] {
        setPosition(bornx, borny);
        allFadeTo(kFade, 255);
        freeFly();
      }),
  }));
}
