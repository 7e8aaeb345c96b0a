// The end-of-game dialog: the level reached and the coins won, and an OK button that sends
// the player home (the running scene's backHome); OK goes off for good once tapped.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class EndGameTip : public PopupDialog {
 public:
  static std::shared_ptr<EndGameTip> create();
  // Open sound; labels of the level and the coins; pop-in; shown.
  void showView(long long level, long long coin);

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  EndGameTip() = default;
  void build();
  void clickOk();
};
