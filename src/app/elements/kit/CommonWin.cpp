/*
 * Assembles a win screen up front and plays its show when startShow is called. build creates the
 * view, the OK button, the animal, the hidden coins and the confetti, so startShow only has to
 * reveal and animate them. The first coin pops at once and a scheduled call pops the second. The
 * OK handler works without startShow and leaves for SelScene.
 */
#include "src/app/elements/kit/CommonWin.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/elements/GoldMgr.h"
#include "src/app/elements/RunningScene.h"

CommonWin::CommonWin() { kit::darken(*this, 200); }

std::shared_ptr<CommonWin> CommonWin::create() {
  std::shared_ptr<CommonWin> layer(new CommonWin());
  layer->build();
  return layer;
}

void CommonWin::build() {
  const engine::Size win = engine::Director::instance().winSize();
  const float cx = win.width / 2, cy = win.height / 2;
  recom_ = RecomView::create(1);
  addChild(recom_);
  ok_ = zq::sprite("win/tarvolink_jm_05.png", cx, 0.4f * cy);
  addChild(ok_);
  zq::scaleToBigSmall3(ok_, 0.1f);
  std::weak_ptr<CommonWin> weak = weakSelf<CommonWin>();
  zq::touchEvent1(ok_, [weak](const engine::TouchEvent&) {
    if (auto layer = weak.lock()) layer->clickOk();
  });
  animal_ = CreateArmatureEx::create("game_animal2_win_fail");
  animal_->setPosition(0.65f * cx, 0.85f * cy);
  animal_->setScale(0.7);
  animal_->play("game_animal2_win_fail_win1");
  // At z 100 the animal and the coins are drawn over the confetti, which sits at z 10.
  addChild(animal_, 100);
  // Wider screens show bigger coins, a little nearer the centre.
  const bool wide = win.width >= 1136;
  // At width 1136 the coins stand at about x 579 and 767 with scale 1.63; at width 960 they stand
  // at 504 and 648 with scale 1.36.
  const float scale = wide ? 1.63f : 1.36f, first = wide ? 1.02f : 1.05f;
  const float xs[] = {first * cx, 1.35f * cx};
  for (size_t k = 0; k < coins_.size(); ++k) {
    coins_[k] = zq::sprite("ui/animal_jd_04.png", xs[k], cy - 20);
    coins_[k]->setVisible(false);
    coins_[k]->setScale(scale);
    addChild(coins_[k], 100);
  }
  showers_ = std::make_unique<kit::Showers>(*this);
}

void CommonWin::startShow() {
  zq::playSound("common/win.ogg");
  recom_->showIconView();
  setVisible(true);
  addRibbon();
  showCoin(coins_[0]);
  // The gold is added on each call, so startShow should run once per win.
  if (::GoldMgr != nullptr) ::GoldMgr->addWinGold(WIN_GOLD);
  std::weak_ptr<CommonWin> weak = weakSelf<CommonWin>();
  // The delay equals the pop time of the first coin, so the second starts as the first settles.
  scheduleOnce(
      [weak] {
        if (auto layer = weak.lock()) layer->showCoin(layer->coins_[1]);
      },
      DELAY_SHOW);
}

void CommonWin::showCoin(const zq::PictureNodePtr& coin) {
  // The resting scale has to be read before the coin is enlarged: a coin at 1.36 starts at 1.56
  // and shrinks back to 1.36.
  const float scale = coin->scale();
  coin->setVisible(true);
  coin->setScale(scale + 0.2f);
  coin->setOpacity(0);
  engine::NodeWeak weak = coin;
  coin->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::FadeTo::create(DELAY_SHOW, 255),
                              zq::newEasing(engine::ScaleTo::create(DELAY_SHOW, scale), "BACKIN")}),
       engine::CallFunc::create([weak] {
         // The pulse starts only after the pop has finished, so the two never drive the scale at
         // the same time.
         if (auto node = weak.lock()) zq::scaleToBigSmall3(node, 0.1f);
       })}));
}

void CommonWin::addRibbon() { showers_->start(*this); }

void CommonWin::clickOk() {
  ok_->setTouchEnabled(false);
  zq::audio().stopAll();
  zq::playBtnSound();
  zq::commonHostCall("showf", "");
  snack::enterSceneFrom(this, "SelScene", nlohmann::json::array(), "MOVEINB", 0.5f);
}
