/*
 * Builds the won-level panel, and on showView plays the sounds first and leaves crediting and
 * showing the coins to one delayed call.
 */
#include "src/app/tips/kit/WinTip.h"

#include "src/app/elements/GoldMgr.h"

std::shared_ptr<WinTip> WinTip::create() { return makeDialog<WinTip>(); }

void WinTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_11.png", pw() / 2, 280);
  addPicture("tips/lumaq_ui_20.png", 0.4f * pw(), 200);
  addPicture("tips/lumaq_ui_4.png", 0.6f * pw(), 200);
  addButton("ok", "tips/lumaq_ui_9.png", pw() / 2, 100, "tips/lumaq_ui_15.png", &WinTip::clickOk);
}

void WinTip::showView(long long coin) {
  zq::playSound("common/win.ogg");
  zq::playSound("common/cheers.ogg");
  later(3, [this, coin] {
    playOpenSound();
    if (::GoldMgr != nullptr) ::GoldMgr->addWinGold(coin);
    // The label of an earlier showing goes first, or the new number would be drawn over the old
    // one.
    clearLabels();
    addLabel(coin, 0.7f * pw() + 15, 200, 0.5f);
    popIn(1.1f);
    setVisible(true);
  });
}

void WinTip::clickOk() { pressAndGoHome("ok"); }
