#include "src/app/tips/HandTip.h"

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

std::shared_ptr<HandTip> HandTip::create(std::vector<Row> config) {
  std::shared_ptr<HandTip> self(new HandTip());
  self->initArmature(kHandArmature);
  self->config_ = std::move(config);
  self->setVisible(false);
  return self;
}

const HandTip::Row* HandTip::beginShowing(float scale) {
  if (config_.empty()) {
    engine::logError("HandTip: no rows to show the hand at");
    return nullptr;
  }
  const Row& row = config_[size_t(engine::globalRandom().range(1, int(config_.size())) - 1)];
  setScale(double(scale));
  setOpacity(0);
  setVisible(false);
  setPosition(row.per_pos);
  setVisible(true);
  runAction(engine::FadeIn::create(0.1f));
  return &row;
}

void HandTip::repeatIn6s(void (HandTip::*again)(float)) {
  HandTip* self = this;
  auto repeat = engine::Sequence::create({
      engine::DelayTime::create(kRepeatSeconds),
      engine::CallFunc::create([self, again] {
        self->fingerSeq_ = false;
        (self->*again)(0.8f);
      }),
  });
  repeat->setTag(kRepeatTag);
  runAction(repeat);
  fingerSeq_ = true;
}

void HandTip::fingerSeqAct(float scale) {
  if (!beginShowing(scale)) return;
  play(kTapMovement);
  setSpeedScale(0.8f);
  HandTip* self = this;
  runAction(engine::Sequence::create({
      engine::DelayTime::create(2.5f),
      engine::CallFunc::create([self] { self->stop(); }),
      engine::FadeOut::create(0.8f),
  }));
  repeatIn6s(&HandTip::fingerSeqAct);
}

void HandTip::fingerMoved(float scale) {
  const Row* row = beginShowing(scale);
  if (!row) return;
  runAction(engine::MoveTo::create(1.0f, row->after_pos));
  runAction(
      engine::Sequence::create({engine::DelayTime::create(1.5f), engine::FadeOut::create(0.8f)}));
  repeatIn6s(&HandTip::fingerMoved);
}

void HandTip::fingerStatic(float scale) { beginShowing(scale); }

void HandTip::fingerDel() {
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

void HandTip::beginShowHand() { fingerSeqAct(); }
