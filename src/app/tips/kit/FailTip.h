// The failed-level dialog: the fail sound at once, the panel with the coins 3 s later. No
// sends the player home (backHome), yes plays again (again); each button goes off alone,
// so both can be called one after the other.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class FailTip : public PopupDialog {
 public:
  static std::shared_ptr<FailTip> create();
  // The fail sound; after 3 s: open sound, the coin label, pop-in, shown.
  void showView(long long coin);

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  FailTip() = default;
  void build();
  void clickNo();
  void clickYes();
};
