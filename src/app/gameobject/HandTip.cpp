/*
 * Runs a pointing-hand hint on top of HandCycle: a point is drawn, the hand is shown there, a tap
 * or slide is played, and the same method is queued again through repeatIn6s, so each round draws
 * its point afresh.
 */
#include "src/app/gameobject/HandTip.h"

namespace kitchen {

std::shared_ptr<HandTip> HandTip::create(std::vector<engine::Vec2> config,
                                         std::vector<engine::Vec2> movePos) {
  std::shared_ptr<HandTip> self(new HandTip());
  self->initHand();
  self->config_ = std::move(config);
  self->movePos_ = std::move(movePos);
  return self;
}

std::optional<std::size_t> HandTip::beginShowing() {
  std::optional<std::size_t> index = drawIndex(config_.size(), "points");
  if (index) HandCycle::beginShowing(kScale, config_[*index]);
  return index;
}

void HandTip::fingerSeqAct() {
  // With no points beginShowing returns none, and leaving here also skips repeatIn6s, so no
  // further round is queued.
  if (!beginShowing()) return;
  tapShowing();
  repeatIn6s([this] { fingerSeqAct(); });
}

void HandTip::fingerMoved() {
  std::optional<std::size_t> index = beginShowing();
  if (!index) return;
  // Offsets pair with points by index: with two points and one offset, index 1 slides by (70, 0).
  const engine::Vec2 offset = *index < movePos_.size() ? movePos_[*index] : kDefaultOffset;
  slideShowing(config_[*index] + offset);
  repeatIn6s([this] { fingerMoved(); });
}

void HandTip::beginShowHand() { fingerSeqAct(); }

std::shared_ptr<HandTip> HandTip::show(engine::Node& parent, int z, const std::string& name,
                                       Kind kind, std::vector<engine::Vec2> config,
                                       std::vector<engine::Vec2> movePos) {
  std::shared_ptr<HandTip> hand = create(std::move(config), std::move(movePos));
  parent.addChild(hand, z, name);
  if (kind == Kind::Tap)
    hand->fingerSeqAct();
  else
    hand->fingerMoved();
  return hand;
}

void HandTip::end(std::shared_ptr<HandTip>& hand) {
  if (!hand) return;
  hand->fingerDel();
  hand = nullptr;
}

}  // namespace kitchen
