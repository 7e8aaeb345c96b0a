/*
 * Celebrates a won level, then offers to stop or go on. showView plays both sounds at once and
 * leaves the panel to a delayed step. Each click gives the button its press reaction and then
 * calls its own hook on the scene. The buttons are looked up by the names set in build.
 */
#include "src/app/tips/kit/GoonTip.h"

#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

std::shared_ptr<GoonTip> GoonTip::create() { return makeDialog<GoonTip>(); }

void GoonTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_11.png", pw() / 2, 330);
  addPicture("tips/lumaq_ui_12.png", pw() / 2, ph() / 2 + 15);
  addPicture("tips/lumaq_ui_4.png", 400, 145);
  addButton("end", "tips/lumaq_ui_10.png", 200, 75, "tips/lumaq_ui_13.png", &GoonTip::clickEnd);
  addButton("start", "tips/lumaq_ui_9.png", 460, 75, "tips/lumaq_ui_8.png", &GoonTip::clickStart);
}

void GoonTip::showView(long long curlevel, long long icon) {
  zq::playSound("common/py_shengliye.ogg");
  zq::playSound("common/cheers.ogg");
  later(3, [this, curlevel, icon] {
    playOpenSound();
    clearLabels();
    addLabel(curlevel, 410, 272, 0.5f);
    // The next level is derived here: a curlevel of 4 shows 4 and 5.
    addLabel(curlevel + 1, 262, 145, 0.5f);
    addLabel(icon, 468, 145, 0.5f);
    popIn(1.2f);
    setVisible(true);
  });
}

void GoonTip::clickEnd() {
  // The first argument is the pressed button, the list the ones to turn off; with both in it, end
  // rules out a later start.
  pressReaction(panel()->childByName("end"),
                {panel()->childByName("end"), panel()->childByName("start")});
  snack::callScene<hook::CancelGoon>(this, [](hook::CancelGoon& scene) { scene.cancelGoon(); });
}

void GoonTip::clickStart() {
  pressReaction(panel()->childByName("start"),
                {panel()->childByName("end"), panel()->childByName("start")});
  snack::callScene<hook::EnterNext>(this, [](hook::EnterNext& scene) { scene.enterNext(); });
}
