/*
 * Drives an armature through an endless take-off, rise, hover and landing, one action sequence per
 * loop. moveType1Start and restartMoveType1 put the appearance steps in front of the first loop.
 * refreshMoveType1 appends the loop and ends it with a callback that calls it again with an empty
 * list, so later loops have no delay or fade.
 */
#include "src/app/utils/decor/HoverLoopCritter.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"

namespace {

// Seconds of the fade-in and of the wait after it starts before the first loop.
constexpr float kFadeIn = 2;
// Half a second longer than the fade, so the critter stands fully visible before it takes off.
constexpr float kBeforeFirstLoop = 2.5f;

}  // namespace

HoverLoopCritter::HoverLoopCritter(const std::string& armatureName, const CritterRecord& record,
                                   Movements movements, float startDelay)
    : record_(record),
      bornx(record.bornx),
      borny(record.borny),
      movements_(std::move(movements)),
      startDelay_(startDelay) {
  initArmature(armatureName);
  setPosition(bornx, borny);
}

void HoverLoopCritter::moveType1Start() {
  // Hidden at once, because the fade-in begins only when startDelay_ has run out: with a delay of
  // 1 s the first take-off comes at 3.5 s.
  setOpacity(0);
  std::vector<engine::ActionPtr> steps{engine::DelayTime::create(startDelay_)};
  for (engine::ActionPtr& step : appearance(bornx, borny)) steps.push_back(std::move(step));
  refreshMoveType1(bornx, borny, std::move(steps));
}

void HoverLoopCritter::restartMoveType1(float beginx, float beginy) {
  refreshMoveType1(beginx, beginy, appearance(beginx, beginy));
}

std::vector<engine::ActionPtr> HoverLoopCritter::appearance(float beginx, float beginy) {
  return {engine::Place::create({beginx, beginy}),
          engine::CallFunc::create([this] { allFadeTo(kFadeIn, 255); }),
          engine::DelayTime::create(kBeforeFirstLoop)};
}

void HoverLoopCritter::refreshMoveType1(float beginx, float beginy,
                                        std::vector<engine::ActionPtr> tempTable) {
  const auto playing = [this](const std::string& movement) {
    return engine::CallFunc::create([this, movement] { play(movement); });
  };
  tempTable.push_back(playing(movements_.takeOff));
  tempTable.push_back(engine::DelayTime::create(1));
  // Playing a movement adds no time, so the loop lasts 1 + 2 + 0.8 + 2 + 1 + 2 = 8.8 s with or
  // without this step; kLoopSeconds must follow any change to these waits.
  if (!movements_.afterTakeOff.empty()) tempTable.push_back(playing(movements_.afterTakeOff));
  tempTable.push_back(engine::MoveTo::create(2, {beginx, beginy + kRise}));
  tempTable.push_back(engine::DelayTime::create(0.8f));
  tempTable.push_back(engine::MoveTo::create(2, {beginx, beginy}));
  tempTable.push_back(playing(movements_.landing));
  tempTable.push_back(engine::DelayTime::create(1));
  tempTable.push_back(engine::DelayTime::create(2));
  tempTable.push_back(
      engine::CallFunc::create([this, beginx, beginy] { refreshMoveType1(beginx, beginy); }));
  // The loop replaces the one under way, so that a second start runs one.
  decor::replaceCycle(*this, zq::sequence(tempTable));
}
