/*
 * Shows one store's fee and reward and hands the chosen index to the scene. build makes the two
 * labels once; showView fills them from the stores table, remembers the index and turns enter on.
 * clickEnter only reports that index and leaves the dialog open; closing is up to closeView, which
 * enterView also goes through. The methods find the enter button by its name, so the name given in
 * build must stay the same.
 */
#include "src/app/tips/kit/EntranceTip.h"

#include "engine/action/Actions.h"
#include "src/app/config/kit/SelConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

std::shared_ptr<EntranceTip> EntranceTip::create() { return makeDialog<EntranceTip>(); }

void EntranceTip::build() {
  initPanel("tips/lumaq_ui_1.png");
  addPicture("tips/lumaq_ui_3.png", 146, 180);
  addPicture("tips/lumaq_ui_5.png", 390, 270, 0.8f);
  addPicture("tips/lumaq_ui_4.png", 495, 270, 0.8f);
  fee_ = addLabel(0, 560, 270, 0.6f);
  addPicture("tips/lumaq_ui_6.png", 370, 190, 0.8f);
  addLabel(1, 330, 190, 0.39f);
  addPicture("tips/lumaq_ui_4.png", 495, 190, 0.8f);
  reward_ = addLabel(0, 560, 190, 0.6f);
  zq::PictureNodePtr close =
      addButton("close", "tips/lumaq_ui_01.png", 635, 280, "", &EntranceTip::closeView);
  close->addChild(zq::sprite("tips/lumaq_ui_2.png", 75, 170));
  // Enter starts untouchable because index_ names no store until showView has accepted one.
  addButton("enter", "tips/lumaq_ui_9.png", 430, 90, "tips/lumaq_ui_8.png",
            &EntranceTip::clickEnter)
      ->setTouchEnabled(false);
}

void EntranceTip::showView(int index) {
  const SelConfig::Store* row = SelConfig::store(index);
  // Leaves before anything changes, so a refused index keeps the earlier index and labels.
  if (row == nullptr) return;
  index_ = index;
  playOpenSound();
  fee_->setString(std::to_string(row->entryFee));
  // Only the first reward is shown: rewards of 30 and 50 give "30", and an empty list gives a
  // blank label.
  reward_->setString(row->rewards.empty() ? "" : std::to_string(row->rewards.front()));
  setVisible(true);
  panel()->childByName("enter")->setTouchEnabled(true);
  popIn(1.2f);
}

void EntranceTip::closeView() {
  panel()->childByName("enter")->setTouchEnabled(false);
  zq::playBtnSound();
  std::weak_ptr<EntranceTip> weak = weakSelf<EntranceTip>();
  // The dialog hides 0.1 + 0.25 = 0.35 s after the call; the weak pointer turns that last step
  // into nothing if the dialog has gone by then.
  panel()->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.2f),
                                               engine::ScaleTo::create(0.25f, 0.2f),
                                               engine::CallFunc::create([weak] {
                                                 if (auto self = weak.lock())
                                                   self->setVisible(false);
                                               })}));
}

void EntranceTip::enterView() {
  engine::NodePtr enter = panel()->childByName("enter");
  zq::btnShowAction1(enter);
  closeView();
  enter->setTouchEnabled(false);
}

void EntranceTip::clickEnter() {
  const int index = index_;
  snack::callScene<hook::EnterStore>(this,
                                     [index](hook::EnterStore& scene) { scene.enterStore(index); });
}
