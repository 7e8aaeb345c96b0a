// The won-level dialog: the win sounds at once; 3 s later the coins are added to the
// pending coins and the panel shows them. OK sends the player home and goes off for good.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class WinTip : public PopupDialog {
 public:
  static std::shared_ptr<WinTip> create();
  // The win sounds; after 3 s: open sound, the coins added to the pending ones, the coin
  // label, pop-in, shown.
  void showView(long long coin);

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  WinTip() = default;
  void build();
  void clickOk();
};
