/*
 * Asks whether to leave, with the scene held paused until the player answers. Both choices go
 * through answer first, so the scene is resumed before yes changes it or no hides the dialog.
 */
#include "src/app/tips/kit/ExitTip.h"

#include "engine/scene/Node.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/SceneMgr.h"

std::shared_ptr<ExitTip> ExitTip::create() { return makeDialog<ExitTip>(); }

void ExitTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_21.png", pw() / 2, ph() / 2);
  addButton("no", "tips/lumaq_ui_10.png", 200, 70, "tips/lumaq_ui_18.png", &ExitTip::clickno);
  addButton("yes", "tips/lumaq_ui_9.png", 450, 70, "tips/lumaq_ui_19.png", &ExitTip::clickyes);
}

void ExitTip::showView() {
  playOpenSound();
  setVisible(true);
  panel()->childByName("no")->setTouchEnabled(true);
  panel()->childByName("yes")->setTouchEnabled(true);
  if (engine::Scene* scene = snack::stageScene(this)) scene->pause();
}

void ExitTip::answer() {
  // Both buttons go off on either answer, so a second tap cannot answer again; showView turns them
  // back on.
  panel()->childByName("no")->setTouchEnabled(false);
  panel()->childByName("yes")->setTouchEnabled(false);
  zq::playBtnSound();
  if (engine::Scene* scene = snack::stageScene(this)) scene->resume();
}

void ExitTip::clickyes() {
  answer();
  // Yes does not hide the dialog; off stage, or without a scene manager, it only does what answer
  // does.
  if (snack::stageScene(this) != nullptr && ::SceneMgr != nullptr) ::SceneMgr->enterSel();
}

void ExitTip::clickno() {
  answer();
  setVisible(false);
}
