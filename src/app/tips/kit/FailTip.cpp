/*
 * Plays the fail sound, reveals the panel after a delay and turns the player's choice into a call
 * on the scene.
 */
#include "src/app/tips/kit/FailTip.h"

#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

std::shared_ptr<FailTip> FailTip::create() { return makeDialog<FailTip>(); }

void FailTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_16.png", pw() / 2, 270);
  addPicture("tips/lumaq_ui_17.png", pw() / 2 - 65, 190);
  addPicture("tips/lumaq_ui_4.png", pw() / 2 + 20, 190);
  // The buttons sit evenly about the centre: on a panel 700 wide, at 210 and 490.
  addButton("no", "tips/lumaq_ui_10.png", 0.3f * pw(), 85, "tips/lumaq_ui_18.png",
            &FailTip::clickNo);
  addButton("yes", "tips/lumaq_ui_9.png", 0.7f * pw(), 85, "tips/lumaq_ui_19.png",
            &FailTip::clickYes);
}

void FailTip::showView(long long coin) {
  zq::playSound("common/fail.ogg");
  // coin is captured by value, so the label shows the amount passed to showView, whatever changes
  // during the wait.
  later(3, [this, coin] {
    playOpenSound();
    clearLabels();
    addLabel(coin, pw() / 2 + 80, 190, 0.5f);
    popIn(1.1f);
    setVisible(true);
  });
}

void FailTip::clickNo() { pressAndGoHome("no"); }

void FailTip::clickYes() {
  engine::NodePtr yes = panel()->childByName("yes");
  // The list holds yes alone, which leaves no tappable.
  pressReaction(yes, {yes});
  snack::callScene<hook::Again>(this, [](hook::Again& scene) { scene.again(); });
}
