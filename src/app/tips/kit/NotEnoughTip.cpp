/*
 * Builds a one-button panel whose tap runs the callback kept by the latest showView, or goes home
 * when there is none.
 */
#include "src/app/tips/kit/NotEnoughTip.h"

std::shared_ptr<NotEnoughTip> NotEnoughTip::create() { return makeDialog<NotEnoughTip>(); }

void NotEnoughTip::build() {
  initPanel("ui/lumaq_ui_1.png");
  addPicture("ui/lumaq_ui_22.png", pw() / 2, 220);
  addPicture("ui/lumaq_ui_2.png", 0.93f * pw(), 0.87f * ph());
  addButton("ok", "ui/lumaq_ui_9.png", pw() / 2, 85, "ui/lumaq_ui_15.png", &NotEnoughTip::clickOk);
}

void NotEnoughTip::showView(std::function<void()> callBack) {
  callBack_ = std::move(callBack);
  // Going home turns this button's touch off, so each showing has to turn it on again.
  panel()->childByName("ok")->setTouchEnabled(true);
  popIn(1.2f);
  setVisible(true);
}

void NotEnoughTip::backHome() { pressAndGoHome("ok"); }

void NotEnoughTip::clickOk() {
  if (callBack_)
    callBack_();
  else
    backHome();
}
