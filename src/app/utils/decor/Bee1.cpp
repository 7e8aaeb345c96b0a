/*
 * Animates one bee on two separate lanes, so that spinning and flying can be stopped or replaced
 * apart from each other. The spin reschedules itself after each turn; a flight stops it, runs a
 * move and a timed fade side by side, and starts it again once the bee is back.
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

namespace {

// The lanes of the bee's cycle: the spin and the flight away and back.
constexpr int kSpinLane = 0;
constexpr int kFlightLane = 1;

}  // namespace

bool Bee1::spinning() const { return decor::cycleRuns(*this, kSpinLane); }

void Bee1::freeFly() {
  const float wait = float(decor::randomWhole(4, 7).value_or(4));
  // Turns above 360 leave the bee at a new angle: 380 moves it on by 20 degrees.
  const float turn = float(decor::randomStep(360, 420, 10).value_or(360));
  decor::replaceCycle(
      *this,
      zq::sequence({engine::DelayTime::create(wait), engine::RotateBy::create(1, turn),
                    engine::CallFunc::create([this] { freeFly(); })}),
      kSpinLane);
}

void Bee1::touchFly() {
  // A turn still running would pull the bee off its flight angle.
  decor::stopCycle(*this, kSpinLane);
  setRotation(kFlightAngle);
  decor::replaceCycle(*this, engine::MoveTo::create(kFlySeconds, {record_.destx, record_.desty}),
                      kFlightLane);
  // Added to the lane rather than replacing it, so it runs alongside the move: fade-out from 6 to
  // 7 s, arrival at 7 s, then at 8 s the unseen bee jumps home and fades in.
  decor::runInCycle(*this,
                    zq::sequence({
                        engine::DelayTime::create(kFadeOutAt),
                        engine::CallFunc::create([this] { allFadeTo(kFade, 0); }),
                        engine::DelayTime::create(kBackAt - kFadeOutAt),
                        engine::CallFunc::create([this] {
                          setPosition(bornx, borny);
                          allFadeTo(kFade, 255);
                          freeFly();
                        }),
                    }),
                    kFlightLane);
}
