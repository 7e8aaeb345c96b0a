// The go-on dialog: the win sounds at once, the panel 3 s later with the level, the next
// level and the coins. End declines (cancelGoon), start goes on (enterNext); either turns
// both off.
#pragma once

#include <memory>

#include "src/app/tips/kit/PopupDialog.h"

class GoonTip : public PopupDialog {
 public:
  static std::shared_ptr<GoonTip> create();
  // The win sounds; after 3 s: open sound, labels curlevel, curlevel + 1 and icon, pop-in,
  // shown.
  void showView(long long curlevel, long long icon);

 private:
  template <class Dialog>
  friend std::shared_ptr<Dialog> makeDialog();
  GoonTip() = default;
  void build();
  void clickEnd();
  void clickStart();
};
