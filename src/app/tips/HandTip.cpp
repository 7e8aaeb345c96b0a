/*
 * Draws a fresh random row for each showing of the hand and runs a tap, a slide or a plain rest
 * from it. A repeat goes back through the public method, so each round may land at another point.
 */
#include "src/app/tips/HandTip.h"

std::shared_ptr<HandTip> HandTip::create(std::vector<Row> config) {
  std::shared_ptr<HandTip> self(new HandTip());
  self->initHand();
  self->config_ = std::move(config);
  return self;
}

const HandTip::Row* HandTip::beginShowing(float scale) {
  std::optional<std::size_t> index = drawIndex(config_.size(), "rows");
  // With no rows the null result makes the callers stop before they schedule a repeat.
  if (!index) return nullptr;
  const Row& row = config_[*index];
  HandCycle::beginShowing(scale, row.per_pos);
  return &row;
}

void HandTip::fingerSeqAct(float scale) {
  if (!beginShowing(scale)) return;
  tapShowing();
  repeatIn6s([this] { fingerSeqAct(); });
}

void HandTip::fingerMoved(float scale) {
  const Row* row = beginShowing(scale);
  if (!row) return;
  slideShowing(row->after_pos);
  repeatIn6s([this] { fingerMoved(); });
}

void HandTip::fingerStatic(float scale) { beginShowing(scale); }

void HandTip::beginShowHand() { fingerSeqAct(); }
