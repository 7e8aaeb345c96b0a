/*
 * Drives a pointing hand through one showing at a time. beginShowing places the hand and fades it
 * in, tapShowing or slideShowing plays the gesture and fades it out, and repeatIn6s schedules the
 * next round through a callback. fingerDel cancels a pending round and removes the hand.
 */
#include "src/app/tips/HandCycle.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

constexpr const char* kHandArmature = "Game_belmira_xzyx_sj";
constexpr const char* kTapMovement = "belmira_xzyx_sj";
// The tag of the pending 6-s repeat among the hand's actions.
constexpr int kRepeatTag = 0x4841;  // "HA"
constexpr float kRepeatSeconds = 6.0f;

}  // namespace

void HandCycle::initHand() {
  initArmature(kHandArmature);
  setVisible(false);
}

std::optional<std::size_t> HandCycle::drawIndex(std::size_t count, const char* what) {
  if (count == 0) {
    engine::logError(std::string("HandTip: no ") + what + " to show the hand at");
    return std::nullopt;
  }
  // The draw starts at 1 and the index at 0: of three points, a draw of 3 gives index 2. The zero
  // count has to be caught before this, as 1 to 0 is no range.
  return std::size_t(engine::globalRandom().range(1, int(count)) - 1);
}

void HandCycle::beginShowing(float scale, engine::Vec2 at) {
  setScale(double(scale));
  // Opacity drops to 0 before the hand is shown again, so it does not flash at the new place.
  setOpacity(0);
  setVisible(false);
  setPosition(at);
  setVisible(true);
  runAction(engine::FadeIn::create(0.1f));
}

void HandCycle::tapShowing() {
  play(kTapMovement);
  setSpeedScale(0.8f);
  // Actions of the hand itself: they end with it.
  HandCycle* self = this;
  runAction(engine::Sequence::create({
      engine::DelayTime::create(2.5f),
      engine::CallFunc::create([self] { self->stop(); }),
      engine::FadeOut::create(0.8f),
  }));
}

void HandCycle::slideShowing(engine::Vec2 to) {
  runAction(engine::MoveTo::create(1.0f, to));
  // This runs beside the move: the hand arrives at 1 s, rests for 0.5 s and is gone at 2.3 s.
  runAction(
      engine::Sequence::create({engine::DelayTime::create(1.5f), engine::FadeOut::create(0.8f)}));
}

void HandCycle::repeatIn6s(std::function<void()> again) {
  HandCycle* self = this;
  auto repeat = engine::Sequence::create({
      engine::DelayTime::create(kRepeatSeconds),
      engine::CallFunc::create([self, again = std::move(again)] {
        // The mark is cleared before the callback, which may schedule the next round and set it
        // again; clearing it afterwards would hide that round from fingerDel.
        self->fingerSeq_ = false;
        again();
      }),
  });
  repeat->setTag(kRepeatTag);
  runAction(repeat);
  fingerSeq_ = true;
}

void HandCycle::fingerDel() {
  // The pending repeat goes first, so no new showing starts during the 0.2 s farewell.
  if (fingerSeq_) {
    stopActionByTag(kRepeatTag);
    fingerSeq_ = false;
  }
  runAction(engine::Sequence::create({
      engine::DelayTime::create(0.1f),
      engine::FadeOut::create(0.1f),
      engine::Hide::create(),
      engine::RemoveSelf::create(),
  }));
}
