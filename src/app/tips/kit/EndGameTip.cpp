/*
 * Lays out the fixed pictures and the button once, and renews only the number labels at each
 * showing.
 */
#include "src/app/tips/kit/EndGameTip.h"

std::shared_ptr<EndGameTip> EndGameTip::create() { return makeDialog<EndGameTip>(); }

void EndGameTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_14.png", pw() / 2, 270);
  addPicture("tips/lumaq_ui_4.png", pw() / 2 - 40, 190);
  addButton("ok", "tips/lumaq_ui_9.png", pw() / 2, 85, "tips/lumaq_ui_15.png",
            &EndGameTip::clickOk);
}

void EndGameTip::showView(long long level, long long coin) {
  playOpenSound();
  // Comes before the addLabel calls so that a second showing does not stack its numbers on the
  // first.
  clearLabels();
  addLabel(level, 360, 270, 0.5f);
  addLabel(coin, 355, 190, 0.5f);
  popIn(1.2f);
  setVisible(true);
}

void EndGameTip::clickOk() { pressAndGoHome("ok"); }
