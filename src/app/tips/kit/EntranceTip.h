// The store-entrance dialog: the fee and the reward of a store from SelConfig's stores
// table, a close button and an enter button that calls the running scene's enterStore with
// the store's index on each tap until the dialog closes.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class EntranceTip : public PopupDialog {
 public:
  static std::shared_ptr<EntranceTip> create();
  // Shows the store of that index (1-based); an index without a row in the stores table
  // is refused with an error line and nothing shows.
  void showView(int index);
  // Enter off, button sound, the panel shrinks away and the dialog hides.
  void closeView();
  // For the host: pulses the enter button, closes, turns enter off.
  void enterView();
  const engine::AtlasLabelPtr& feeLabel() const { return fee_; }
  const engine::AtlasLabelPtr& rewardLabel() const { return reward_; }

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  EntranceTip() = default;
  void build();
  void clickEnter();
  int index_ = 0;
  engine::AtlasLabelPtr fee_;
  engine::AtlasLabelPtr reward_;
};
