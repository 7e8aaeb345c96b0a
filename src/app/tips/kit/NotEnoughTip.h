// The not-enough-coins dialog: its OK button calls the callback given to showView when
// there is one, silently and as often as it is tapped; without one it sends the player
// home once.
#pragma once

#include <functional>
#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class NotEnoughTip : public PopupDialog {
 public:
  static std::shared_ptr<NotEnoughTip> create();
  // Remembers the callback (none clears it); OK on; pop-in; shown. No open sound.
  void showView(std::function<void()> callBack = {});
  // Press reaction on OK, OK off, then the running scene's backHome.
  void backHome();

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  NotEnoughTip() = default;
  void build();
  void clickOk();
  std::function<void()> callBack_;
};
