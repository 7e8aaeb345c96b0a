/*
 * Plays three digits one after another from a single action sequence built by start. Digits begin
 * at 0, 1.3 and 2.6 s, and the closing sound follows at 3.9 s.
 */
#include "src/app/elements/kit/CountDown.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"

namespace {

// This table, the sounds and nums_ share one index in showing order, so index 0 is the digit 3;
// reorder them together.
constexpr std::array<const char*, 3> kDigits = {
    "common/pindle_qxg_3.png", "common/pindle_qxg_2.png", "common/pindle_qxg_1.png"};
constexpr std::array<const char*, 3> kDigitSounds = {
    "common/game_yxsz_3.ogg", "common/game_yxsz_2.ogg", "common/game_yxsz_1.ogg"};
constexpr const char* kClosingSound = "watermelon/pindle_xg_1.ogg";

}  // namespace

std::shared_ptr<CountDown> CountDown::create(const engine::NodePtr& superNode, int zorder) {
  std::shared_ptr<CountDown> countDown(new CountDown());
  const engine::Size win = engine::Director::instance().winSize();
  for (size_t k = 0; k < kDigits.size(); ++k) {
    zq::PictureNodePtr digit = zq::sprite(kDigits[k], win.width / 2, win.height / 2);
    digit->setVisible(false);
    digit->setScale(0.1f);
    superNode->addChild(digit, zorder);
    countDown->nums_[k] = digit;
  }
  superNode->keepAlive(countDown);
  return countDown;
}

void CountDown::showDigit(size_t k) {
  const zq::PictureNodePtr& digit = nums_[k];
  digit->setVisible(true);
  zq::btnShowAction(digit, 1.5f);
  zq::playSound(kDigitSounds[k]);
}

void CountDown::start() {
  std::weak_ptr<CountDown> weak = weak_from_this();
  std::vector<engine::ActionPtr> steps;
  for (size_t k = 0; k < nums_.size(); ++k) {
    // The index is captured by value because the loop has ended by the time the step runs.
    steps.push_back(engine::CallFunc::create([weak, k] {
      if (auto self = weak.lock()) self->showDigit(k);
    }));
    steps.push_back(engine::DelayTime::create(kDigitSeconds));
    steps.push_back(engine::CallFunc::create([weak, k] {
      if (auto self = weak.lock()) self->nums_[k]->setVisible(false);
    }));
  }
  steps.push_back(engine::CallFunc::create([weak] {
    if (weak.lock()) zq::playSound(kClosingSound);
  }));
  // The first digit carries the whole sequence, so it must stay in the node after being hidden at
  // 1.3 s: 2.6 s of steps are still to run on it.
  nums_[0]->runAction(engine::Sequence::create(std::move(steps)));
}
